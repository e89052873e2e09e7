#pragma once
// Pictures of the catalogue's entries: JPEG (read and written by
// libjpeg-turbo) and PNG (read and written by cairo), from bytes that
// nobody in this program wrote. Nothing a file says is trusted: the bytes
// are bounded before they are read, the size a header gives is checked
// against the limits before any picture memory is taken, the decoder's own
// memory is bounded, and a damaged or hostile file is a problem named in a
// short text ("damaged JPEG data: Premature end of JPEG file"), never a
// crash. Every reader takes a byte buffer, so that it can be fed anything.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Picture {
  int width = 0, height = 0;
  // Rows top to bottom, each pixel 0x00RRGGBB (cairo's RGB24 in the
  // host's order); transparent pixels of a PNG are shown on white.
  std::vector<std::uint32_t> pixels;
  // The same picture as JPEG bytes, for a document to take as they are;
  // empty when it has none.
  std::vector<std::uint8_t> jpeg;
};

enum class PictureFormat { kUnknown, kJpeg, kPng };

struct PictureLimits {
  std::size_t max_file_bytes = 64u << 20;
  int max_side = 30000;
  // Pixels a JPEG may have (it is decoded scaled down, see DecodePicture),
  // and pixels a PNG may have (decoded whole).
  std::uint64_t max_jpeg_pixels = 120'000'000;
  std::uint64_t max_png_pixels = 40'000'000;
  // What the JPEG decoder may take besides the decoded rows (a progressive
  // file keeps its coefficients), and the decoded picture at most.
  long max_decoder_bytes = 192l << 20;
  std::uint64_t max_decoded_pixels = 40'000'000;
};

// A picture's format and size as its header gives them, checked against
// the limits; `problem` is empty when it passes.
struct PictureInfo {
  PictureFormat format = PictureFormat::kUnknown;
  int width = 0, height = 0;
  std::string problem;
};
PictureFormat FormatOf(std::span<const std::uint8_t> bytes);
PictureInfo ReadPictureInfo(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});

struct DecodedPicture {
  std::optional<Picture> picture;
  std::string problem;  // when there is no picture
};
// Decodes the whole picture. Given a size it is wanted at, a JPEG is
// decoded by the decoder scaled down by 2, 4 or 8 where it stays at least
// min_width x min_height, so that a large photograph wanted small costs a
// fraction of its memory and time; 0 x 0 decodes it at its full size.
DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, int min_width = 0, int min_height = 0,
                             const PictureLimits& limits = {});

// The picture made smaller (each pixel the mean of those it covers) to fit
// within max_width x max_height with its shape kept; never made larger.
Picture ScalePicture(const Picture& picture, int max_width, int max_height);

// The picture's pixels encoded; empty when the encoder fails.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality);
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace platform
