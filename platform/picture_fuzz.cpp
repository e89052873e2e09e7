// Any bytes as a picture of an entry. The header's reading and the decoding
// must end with a picture or a problem, and agree on which; a picture must
// keep within the limits, hold one pixel for each of its width by height,
// and scale and encode again to a picture that decodes.

#include <cstdint>
#include <span>

#include "platform/fuzz_input.h"
#include "platform/picture.h"

namespace {

using platform::FuzzCheck;

// Smaller than the programs' limits, so that each input decodes fast;
// what is checked is that every limit holds, whatever it is.
constexpr platform::PictureLimits kLimits{.max_file_bytes = 1u << 20,
                                          .max_side = 4000,
                                          .max_jpeg_pixels = 4'000'000,
                                          .max_png_pixels = 1'000'000,
                                          .max_decoder_bytes = 32l << 20,
                                          .max_decoded_pixels = 1'000'000};

void CheckPicture(const platform::Picture& p, const platform::PictureInfo& info) {
  FuzzCheck(p.width >= 1 && p.height >= 1 && p.width <= info.width && p.height <= info.height,
            "a picture larger than its header says");
  FuzzCheck(p.pixels.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height),
            "a picture without a pixel for each place");
  FuzzCheck(p.pixels.size() <= kLimits.max_decoded_pixels, "a picture past the limit of pixels");
}

void CheckDecodes(const std::vector<std::uint8_t>& bytes, const char* what) {
  const platform::DecodedPicture again = platform::DecodePicture(bytes, 0, 0, kLimits);
  FuzzCheck(again.picture.has_value(), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const platform::PictureInfo info = platform::ReadPictureInfo(bytes, kLimits);
  FuzzCheck(info.format == platform::FormatOf(bytes), "two readings of a picture's format");
  FuzzCheck(info.problem.empty() == (info.width >= 1 && info.height >= 1 &&
                                     info.width <= kLimits.max_side && info.height <= kLimits.max_side),
            "a picture's size passed that the limits refuse");
  // Scaled down where the format allows it, and whole.
  for (const int least : {48, 0}) {
    const platform::DecodedPicture decoded = platform::DecodePicture(bytes, least, least, kLimits);
    FuzzCheck(decoded.picture.has_value() != !decoded.problem.empty(), "neither a picture nor a problem");
    if (!decoded.picture) continue;
    FuzzCheck(info.problem.empty(), "a picture decoded whose header was refused");
    const platform::Picture& picture = *decoded.picture;
    CheckPicture(picture, info);
    const platform::Picture small = platform::ScalePicture(picture, 40, 30);
    FuzzCheck(small.width >= 1 && small.height >= 1 && small.width <= 40 && small.height <= 30 &&
                  small.pixels.size() == static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height),
              "a picture scaled out of its box");
    CheckDecodes(platform::EncodeJpeg(small, 75), "a scaled picture's JPEG does not decode");
    CheckDecodes(platform::EncodePng(small), "a scaled picture's PNG does not decode");
  }
  return 0;
}
