/*
 * Turns the bytes of JPEG and PNG files into pixels held as 0xRRGGBB words, and shrinks, encodes
 * or hands such pixels to cairo. A file's first bytes choose its decoder, and the size in its
 * header is checked against the caller's limits before memory is taken for its pixels. JPEG work
 * runs through libjpeg inside small functions that a failure jumps out of, while their state waits
 * on the heap for the caller to release; PNG work goes through cairo's streams. Readers report a
 * failure as text in the result's problem, encoders as an empty list of bytes.
 */
#include "platform/picture.h"

#include "platform/cairo_picture.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Needs four readable bytes at b. Each is widened before its shift, so a first byte of 0x80 or
// more does not land in the sign bit of an int. 00 00 01 2C gives 300.
std::uint32_t BigEndian32(const std::uint8_t* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::string SizeText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The size checked against the limits; the problem, or "".
std::string SizeProblem(std::uint64_t width, std::uint64_t height, std::uint64_t max_pixels,
                        const PictureLimits& limits) {
  // The callers pass sides of at most 32 bits, so their product cannot wrap in 64. Both tests are
  // needed: with a side limit of 10000 and 50 million pixels, 9000 x 6000 passes on its sides and
  // is refused for its 54 million pixels.
  if (width == 0 || height == 0) return "a picture of no pixels";
  const auto side = static_cast<std::uint64_t>(limits.max_side);
  if (width > side || height > side || width * height > max_pixels) {
    return "too large: " + SizeText(width, height);
  }
  return {};
}

// libjpeg reports a failure by calling error_exit, which must not return:
// it jumps back to the call that started the work (a setjmp in a function
// that holds nothing with a destructor after it, so that nothing is
// skipped). Warnings (corrupt data the decoder passed over) are kept, and
// a picture with any is damaged.
struct JpegErrors {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and the handlers cast
  // it to the whole JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool warned = false;
};

// Formats the text before jumping, since it is made from the state of the failing call. It
// replaces the text of an earlier warning, so the caller reports what stopped the work.
[[noreturn]] void JpegFailed(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg passes -1 for a warning. The first one's text is kept, as later ones often follow from
// it; decoding goes on, and DecodeJpeg refuses the result at the end.
void JpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (!errors->warned) (*info->err->format_message)(info, errors->message);
  errors->warned = true;
}

// To be called before the jpeg_create call, which can itself fail and needs a handler by then.
// jpeg_std_error fills in the whole manager, so the two handlers are set after it.
void UseErrors(JpegErrors* errors, jpeg_common_struct* info) {
  info->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = JpegFailed;
  errors->manager.emit_message = JpegMessage;
}

// Everything the JPEG decoder's run changes lives here, on the heap, so
// that a jump back leaves it as it was last written.
struct JpegDecode {
  // The struct is released by whoever owns the JpegDecode, and only when created is set: a jump
  // out of the creation itself leaves nothing to destroy.
  jpeg_decompress_struct info{};
  JpegErrors errors;
  bool created = false;
  std::vector<std::uint8_t> row;
  Picture picture;
};

// Each part must be 0 to 255, as a larger one would spill into its neighbour. The top byte stays
// 0.
std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

// Reads the header alone; false (jumped back) when it is damaged.
bool RunJpegHeader(JpegDecode& d, std::span<const std::uint8_t> bytes) {
  // setjmp returns 0 when first called and 1 when JpegFailed jumps here. The jump is valid only
  // while this function runs, so each function that calls into libjpeg sets its own.
  if (setjmp(d.errors.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.info, TRUE);
  return true;
}

// The decoder's work, from which JpegFailed jumps back: it returns false
// then, with the problem in d.errors.message.
bool RunJpegDecoder(JpegDecode& d, std::span<const std::uint8_t> bytes, int min_width, int min_height,
                    const PictureLimits& limits, std::string* problem) {
  if (setjmp(d.errors.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  // The memory manager exists once the struct is created; the limit is set before the header is
  // read, so that it holds for what the header asks for.
  d.info.mem->max_memory_to_use = limits.max_decoder_bytes;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.info, TRUE);
  *problem = SizeProblem(d.info.image_width, d.info.image_height, limits.max_jpeg_pixels, limits);
  // True with *problem filled is a refusal by these checks; false is left for libjpeg's own
  // failures, whose text is in d.errors.
  if (!problem->empty()) return true;
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Picks the smallest of the scales 1/8, 1/4, 1/2 and 1 that still covers the wanted size, sides
  // rounded up as libjpeg does. For 1000 x 600 and a wanted 200 x 100, 1/8 gives 125 x 75, too
  // small, and 1/4 gives 250 x 150, which is taken. A picture smaller than wanted ends at full
  // size, as does a call with neither side wanted.
  unsigned denominator = min_width <= 0 && min_height <= 0 ? 1 : 8;
  const auto fits = [&](unsigned by) {
    return (d.info.image_width + by - 1) / by >= static_cast<unsigned>(min_width) &&
           (d.info.image_height + by - 1) / by >= static_cast<unsigned>(min_height);
  };
  while (denominator > 1 && !fits(denominator)) denominator /= 2;
  d.info.scale_num = 1;
  d.info.scale_denom = denominator;
  // Works out the scaled size without starting the decoder, so that a picture over the limit is
  // refused before its buffers are made.
  jpeg_calc_output_dimensions(&d.info);
  if (std::uint64_t{d.info.output_width} * d.info.output_height > limits.max_decoded_pixels) {
    *problem = "too large to decode: " + SizeText(d.info.image_width, d.info.image_height);
    return true;
  }
  jpeg_start_decompress(&d.info);
  // The pixel loop steps through the row by this count and reads three or four bytes a pixel, so
  // any other count must stop here.
  const int channels = d.info.output_components;
  if ((cmyk && channels != 4) || (!cmyk && channels != 3)) {
    *problem = "a JPEG picture in colours that cannot be shown";
    return true;
  }
  d.picture.width = static_cast<int>(d.info.output_width);
  d.picture.height = static_cast<int>(d.info.output_height);
  d.picture.pixels.resize(std::size_t{d.info.output_width} * d.info.output_height);
  d.row.resize(std::size_t{d.info.output_width} * static_cast<std::size_t>(channels));
  while (d.info.output_scanline < d.info.output_height) {
    // Taken before the read, which moves output_scanline on by one.
    const std::size_t y = d.info.output_scanline;
    JSAMPROW rows[1] = {d.row.data()};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) {
      *problem = "damaged JPEG data";
      return true;
    }
    std::uint32_t* out = d.picture.pixels.data() + y * d.info.output_width;
    const std::uint8_t* in = d.row.data();
    for (std::size_t x = 0; x < d.info.output_width; ++x, in += channels) {
      if (cmyk) {
        // Adobe's files store CMYK inverted: each byte is already 255 - ink.
        const std::uint32_t k = in[3];
        // The inverted ink is scaled by the inverted black: a byte of 200 with k at 128 gives 100,
        // and 255 with 255 gives 255, paper white.
        out[x] = Pixel(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
      } else {
        out[x] = Pixel(in[0], in[1], in[2]);
      }
    }
  }
  // Reads on to the end of the image, so a warning may still arrive here, after the last row.
  jpeg_finish_decompress(&d.info);
  return true;
}

// The struct is destroyed before the outcome is looked at, on every path; the texts live in d and
// problem, not in libjpeg's memory. A failure is reported first, then a refusal, then a warning,
// which discards a picture even when all its rows were read.
DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, int min_width, int min_height,
                          const PictureLimits& limits) {
  const auto d = std::make_unique<JpegDecode>();
  UseErrors(&d->errors, reinterpret_cast<jpeg_common_struct*>(&d->info));
  std::string problem;
  const bool ran = RunJpegDecoder(*d, bytes, min_width, min_height, limits, &problem);
  if (d->created) jpeg_destroy_decompress(&d->info);
  if (!ran) return {std::nullopt, std::string("damaged JPEG data: ") + d->errors.message};
  if (!problem.empty()) return {std::nullopt, problem};
  if (d->errors.warned) return {std::nullopt, std::string("damaged JPEG data: ") + d->errors.message};
  return {std::move(d->picture), {}};
}

// What cairo reads a PNG from: at counts the bytes already given out and never passes the end,
// which keeps the subtraction in ReadPng from wrapping.
struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<PngSource*>(closure);
  // A request for more than is left fails whole, with nothing copied. PngProblem turns this status
  // into the message about a file that ends too soon.
  if (source->bytes.size() - source->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, source->bytes.data() + source->at, length);
  source->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The PNG's size from its first chunk, which must be IHDR.
PictureInfo PngInfo(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  PictureInfo info{PictureFormat::kPng, 0, 0, {}};
  // 29 bytes: the 8 of the signature, 8 for the chunk's length and type, 13 of its data. The
  // length is at 8, the type at 12, the width at 16 and the height at 20. The signature itself is
  // left to FormatOf, which the callers go through first.
  if (bytes.size() < 8 + 8 + 13 || BigEndian32(bytes.data() + 8) != 13 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    info.problem = "damaged PNG data: no header";
    return info;
  }
  const std::uint32_t width = BigEndian32(bytes.data() + 16), height = BigEndian32(bytes.data() + 20);
  info.problem = SizeProblem(width, height, limits.max_png_pixels, limits);
  // The width and height stay 0 beside a problem. Past the check both are within max_side.
  if (info.problem.empty()) {
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
  }
  return info;
}

// What cairo's failure to read a PNG says of it: it runs out of bytes at a
// cut, and takes any fault libpng reports (a bad checksum, bad compressed
// data) for a shortage of memory, which it may also be.
std::string PngProblem(cairo_status_t status) {
  if (status == CAIRO_STATUS_READ_ERROR) return "damaged PNG data: the file ends too soon";
  if (status == CAIRO_STATUS_NO_MEMORY) return "damaged PNG data, or too little memory to read it";
  return std::string("damaged PNG data: ") + cairo_status_to_string(status);
}

// The header is checked here first, because cairo makes the whole surface from the size it finds
// and knows nothing of the limits.
DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  const PictureInfo info = PngInfo(bytes, limits);
  if (!info.problem.empty()) return {std::nullopt, info.problem};
  PngSource source{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &source);
  const cairo_status_t status = cairo_surface_status(surface);
  DecodedPicture decoded;
  if (status != CAIRO_STATUS_SUCCESS) {
    decoded.problem = PngProblem(status);
  } else if (cairo_image_surface_get_width(surface) != info.width ||
             cairo_image_surface_get_height(surface) != info.height) {
    // The loop below walks cairo's rows by the size PngInfo read, so the two must agree or it
    // would read outside the surface.
    decoded.problem = "damaged PNG data: its size changed";
  } else {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    Picture p;
    p.width = info.width;
    p.height = info.height;
    p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < p.height; ++y) {
      const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < p.width; ++x) {
        std::uint32_t shown = 0xFFFFFF;
        if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
          std::uint32_t argb;
          // cairo stores a pixel as one 32-bit word in the machine's byte order; copied as a word,
          // its alpha is on top on any machine.
          std::memcpy(&argb, row + 4 * x, 4);
          // The top byte of RGB24 is undefined, so it is made opaque, which leaves rest at 0.
          if (format == CAIRO_FORMAT_RGB24) argb |= 0xFF000000u;
          // Premultiplied: the colour over white is colour + (255 - alpha).
          const std::uint32_t rest = 255 - (argb >> 24);
          // With alpha 128 and a stored red of 100, rest is 127 and 227 is shown; alpha 0 shows
          // white. The cap keeps a colour greater than its alpha from running into the next
          // channel.
          shown = Pixel(std::min<std::uint32_t>(255, ((argb >> 16) & 0xFF) + rest),
                        std::min<std::uint32_t>(255, ((argb >> 8) & 0xFF) + rest),
                        std::min<std::uint32_t>(255, (argb & 0xFF) + rest));
        } else if (format == CAIRO_FORMAT_A8) {
          // A8 holds alpha alone, shown as black over white: 0 gives white, 255 black.
          const std::uint32_t grey = 255 - row[x];
          shown = Pixel(grey, grey, grey);
        }
        p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = shown;
      }
    }
    decoded.picture = std::move(p);
  }
  cairo_surface_destroy(surface);
  return decoded;
}

// The JPEG encoder's run, as the decoder's.
struct JpegEncode {
  jpeg_compress_struct info{};
  JpegErrors errors;
  bool created = false;
  // Null, so that jpeg_mem_dest allocates the buffer with malloc; EncodeJpeg gives it back with
  // free.
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  std::vector<std::uint8_t> row;
};

bool RunJpegEncoder(JpegEncode& e, const Picture& p, int quality) {
  if (setjmp(e.errors.jump) != 0) return false;
  jpeg_create_compress(&e.info);
  e.created = true;
  jpeg_mem_dest(&e.info, &e.out, &e.out_size);
  e.info.image_width = static_cast<JDIMENSION>(p.width);
  e.info.image_height = static_cast<JDIMENSION>(p.height);
  e.info.input_components = 3;
  e.info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set before them; they also set a quality, so
  // the caller's comes after.
  jpeg_set_defaults(&e.info);
  jpeg_set_quality(&e.info, quality, TRUE);
  jpeg_start_compress(&e.info, TRUE);
  e.row.resize(std::size_t(p.width) * 3);
  while (e.info.next_scanline < e.info.image_height) {
    const std::uint32_t* in = p.pixels.data() + std::size_t{e.info.next_scanline} * std::size_t(p.width);
    for (int x = 0; x < p.width; ++x) {
      // The casts keep the low byte of each shift: 0x336699 becomes 33, 66, 99 in hex, the order
      // JCS_RGB expects.
      e.row[3 * std::size_t(x)] = static_cast<std::uint8_t>(in[x] >> 16);
      e.row[3 * std::size_t(x) + 1] = static_cast<std::uint8_t>(in[x] >> 8);
      e.row[3 * std::size_t(x) + 2] = static_cast<std::uint8_t>(in[x]);
    }
    JSAMPROW rows[1] = {e.row.data()};
    jpeg_write_scanlines(&e.info, rows, 1);
  }
  // Writes out what is still buffered and sets out and out_size to the finished data.
  jpeg_finish_compress(&e.info);
  return true;
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Each length is tested before the bytes are looked at, so an empty or very short input is
// kUnknown.
PictureFormat FormatOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PictureFormat::kJpeg;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return PictureFormat::kPng;
  return PictureFormat::kUnknown;
}

// Reads no pixels, so damage further on in a file shows only when DecodePicture runs. A file too
// large in bytes still has its format reported.
PictureInfo ReadPictureInfo(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  if (bytes.size() > limits.max_file_bytes) {
    return {FormatOf(bytes), 0, 0, "too large: " + std::to_string(bytes.size()) + " bytes"};
  }
  switch (FormatOf(bytes)) {
    case PictureFormat::kPng: return PngInfo(bytes, limits);
    case PictureFormat::kJpeg: {
      const auto d = std::make_unique<JpegDecode>();
      UseErrors(&d->errors, reinterpret_cast<jpeg_common_struct*>(&d->info));
      PictureInfo info{PictureFormat::kJpeg, 0, 0, {}};
      if (RunJpegHeader(*d, bytes)) {
        info.problem = SizeProblem(d->info.image_width, d->info.image_height, limits.max_jpeg_pixels, limits);
        if (info.problem.empty()) {
          info.width = static_cast<int>(d->info.image_width);
          info.height = static_cast<int>(d->info.image_height);
        }
      } else {
        info.problem = std::string("damaged JPEG data: ") + d->errors.message;
      }
      if (d->created) jpeg_destroy_decompress(&d->info);
      return info;
    }
    case PictureFormat::kUnknown: break;
  }
  return {PictureFormat::kUnknown, 0, 0, "not a JPEG or PNG picture"};
}

// The wanted size lets a JPEG be decoded at a reduced scale, so the result may be larger than
// asked; a PNG comes at its full size.
DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, int min_width, int min_height,
                             const PictureLimits& limits) {
  if (bytes.size() > limits.max_file_bytes) {
    return {std::nullopt, "too large: " + std::to_string(bytes.size()) + " bytes"};
  }
  switch (FormatOf(bytes)) {
    case PictureFormat::kJpeg: return DecodeJpeg(bytes, min_width, min_height, limits);
    case PictureFormat::kPng: return DecodePng(bytes, limits);
    case PictureFormat::kUnknown: break;
  }
  return {std::nullopt, "not a JPEG or PNG picture"};
}

Picture ScalePicture(const Picture& picture, int max_width, int max_height) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  // One factor for both sides keeps the shape, and the 1.0 keeps a small picture from being
  // enlarged: 400 x 300 into 100 x 100 takes 0.25 and becomes 100 x 75.
  const double by = std::min({1.0, static_cast<double>(max_width) / picture.width,
                              static_cast<double>(max_height) / picture.height});
  if (by >= 1.0) {
    // Only the size and the pixels are copied; the result does not carry the source's jpeg bytes.
    Picture same;
    same.width = picture.width;
    same.height = picture.height;
    same.pixels = picture.pixels;
    return same;
  }
  Picture out;
  // Rounded to the nearest, but at least 1: a 1000 x 3 picture at 0.1 would otherwise have no
  // rows.
  out.width = std::max(1, static_cast<int>(picture.width * by + 0.5));
  out.height = std::max(1, static_cast<int>(picture.height * by + 0.5));
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  // The source pixels [from, to) that cover output pixel i of n.
  const auto span_of = [](int i, int n, int source) {
    // Ten source pixels over four give [0,2), [2,5), [5,7) and [7,10): each used once, with no
    // gap. The product is taken in long long, as it can pass the range of int. No span is empty,
    // so the division by the count below is never by zero.
    const int from = static_cast<int>(static_cast<long long>(i) * source / n);
    const int to = std::max(from + 1, static_cast<int>(static_cast<long long>(i + 1) * source / n));
    return std::pair{from, to};
  };
  // Red, green and blue sums for each pixel of one output row, cleared for every row.
  std::vector<std::uint32_t> sums(std::size_t(out.width) * 3);
  for (int oy = 0; oy < out.height; ++oy) {
    const auto [y0, y1] = span_of(oy, out.height, picture.height);
    std::fill(sums.begin(), sums.end(), 0);
    std::vector<std::uint32_t> counts(std::size_t(out.width), 0);
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* row = picture.pixels.data() + std::size_t(y) * std::size_t(picture.width);
      for (int ox = 0; ox < out.width; ++ox) {
        const auto [x0, x1] = span_of(ox, out.width, picture.width);
        std::uint32_t* s = sums.data() + 3 * std::size_t(ox);
        for (int x = x0; x < x1; ++x) {
          s[0] += row[x] >> 16 & 0xFF;
          s[1] += row[x] >> 8 & 0xFF;
          s[2] += row[x] & 0xFF;
        }
        counts[std::size_t(ox)] += static_cast<std::uint32_t>(x1 - x0);
      }
    }
    for (int ox = 0; ox < out.width; ++ox) {
      const std::uint32_t* s = sums.data() + 3 * std::size_t(ox);
      const std::uint32_t n = counts[std::size_t(ox)];
      // Adding n / 2 rounds the mean to the nearest: a sum of 11 over 4 pixels gives 3, where
      // plain division gives 2.
      out.pixels[std::size_t(oy) * std::size_t(out.width) + std::size_t(ox)] =
          Pixel((s[0] + n / 2) / n, (s[1] + n / 2) / n, (s[2] + n / 2) / n);
    }
  }
  return out;
}

// pixels must hold width times height entries, as the encoder reads them unchecked. An empty
// result means no pixels or a failure, without saying which.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  const auto e = std::make_unique<JpegEncode>();
  UseErrors(&e->errors, reinterpret_cast<jpeg_common_struct*>(&e->info));
  const bool done = RunJpegEncoder(*e, picture, quality);
  if (e->created) jpeg_destroy_compress(&e->info);
  std::vector<std::uint8_t> bytes;
  if (done && e->out != nullptr) bytes.assign(e->out, e->out + e->out_size);
  std::free(e->out);
  return bytes;
}

// Always returns a surface, which the caller must destroy; on failure it is one in an error state,
// so its status has to be checked before use. RGB24 has the layout of a Picture's pixels and
// ignores the top byte.
cairo_surface_t* ImageSurfaceOf(const Picture& picture) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    // Copied row by row, since the distance between rows is cairo's to choose.
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                picture.pixels.data() + std::size_t(y) * std::size_t(picture.width), std::size_t(picture.width) * 4);
  }
  // Tells cairo that the pixels were changed behind its back, so that it uses nothing it kept from
  // before.
  cairo_surface_mark_dirty(surface);
  return surface;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  std::vector<std::uint8_t> bytes;
  if (picture.width <= 0 || picture.height <= 0) return bytes;
  cairo_surface_t* surface = ImageSurfaceOf(picture);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_write_to_png_stream(surface, AppendPng, &bytes) != CAIRO_STATUS_SUCCESS) {
    // Part of the file may already have been appended when the write fails; it is dropped, so that
    // bytes returned are a whole PNG.
    bytes.clear();
  }
  cairo_surface_destroy(surface);
  return bytes;
}

}  // namespace platform
