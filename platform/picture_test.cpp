// The picture reader on pictures the encoders make, on damaged and hostile
// ones (a header that claims a huge size, bytes cut short, bytes that are
// no picture), and on bounded random mutations of small pictures: each
// gives a picture within the limits or a named problem, never a crash.

#include "platform/picture.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

// A picture whose left half is red and right half blue, with a grey row.
Picture TestPicture(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          y == height / 2 ? 0x808080u : x < width / 2 ? 0xFF0000u : 0x0000FFu;
    }
  }
  return p;
}

int Red(std::uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

TEST(Picture, JpegAndPngReadBackAsWritten) {
  const Picture made = TestPicture(64, 48);
  for (const auto& [format, bytes] : {std::pair{PictureFormat::kJpeg, EncodeJpeg(made, 90)},
                                      std::pair{PictureFormat::kPng, EncodePng(made)}}) {
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(FormatOf(bytes), format);
    const PictureInfo info = ReadPictureInfo(bytes);
    EXPECT_EQ(info.problem, "");
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    const DecodedPicture d = DecodePicture(bytes);
    ASSERT_TRUE(d.picture) << d.problem;
    EXPECT_EQ(d.picture->width, 64);
    EXPECT_EQ(d.picture->height, 48);
    const std::uint32_t left = d.picture->pixels[10 * 64 + 5], right = d.picture->pixels[10 * 64 + 60];
    EXPECT_GT(Red(left), 200);
    EXPECT_LT(Blue(left), 60);
    EXPECT_GT(Blue(right), 200);
    EXPECT_LT(Red(right), 60);
  }
}

TEST(Picture, ALargeJpegIsDecodedScaledDownAndThenScaledToFit) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(TestPicture(1600, 1200), 80);
  const DecodedPicture d = DecodePicture(jpeg, 300, 200);
  ASSERT_TRUE(d.picture) << d.problem;
  // 1/4 is the smallest scale at least 300 x 200.
  EXPECT_EQ(d.picture->width, 400);
  EXPECT_EQ(d.picture->height, 300);
  const Picture fitted = ScalePicture(*d.picture, 300, 200);
  EXPECT_EQ(fitted.width, 267);
  EXPECT_EQ(fitted.height, 200);
  EXPECT_GT(Red(fitted.pixels[20 * 267 + 10]), 200);
  EXPECT_GT(Blue(fitted.pixels[20 * 267 + 250]), 200);
  // Never made larger.
  EXPECT_EQ(ScalePicture(fitted, 1000, 1000).width, 267);
}

// A JPEG whose frame header claims 60000 x 60000 pixels, and a PNG whose
// header claims 50000 x 50000: refused before any picture memory is taken.
std::vector<std::uint8_t> WithJpegSize(std::vector<std::uint8_t> jpeg, std::uint16_t w, std::uint16_t h) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(h >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(h);
      jpeg[i + 7] = static_cast<std::uint8_t>(w >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(w);
      break;
    }
  }
  return jpeg;
}

TEST(Picture, HostileAndDamagedPicturesAreNamedProblems) {
  const Picture small = TestPicture(32, 24);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(small, 90);
  std::vector<std::uint8_t> png = EncodePng(small);
  std::vector<std::uint8_t> huge_png = png;
  for (std::size_t at : {16u, 20u}) {
    huge_png[at] = 0x00, huge_png[at + 1] = 0x00, huge_png[at + 2] = 0xC3, huge_png[at + 3] = 0x50;  // 50000
  }
  std::vector<std::uint8_t> bad_checksum_png = png;
  bad_checksum_png[8 + 8 + 13] ^= 0xFF;  // the header's checksum
  const std::vector<std::uint8_t> text = {'N', 'O', 'T', ' ', 'A', ' ', 'P', 'I', 'C'};
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string problem_starts;
  } cases[] = {
      {"huge JPEG header", WithJpegSize(jpeg, 60000, 60000), "too large: 60000 x 60000 pixels"},
      {"huge PNG header", huge_png, "too large: 50000 x 50000 pixels"},
      {"JPEG cut short", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
       "damaged JPEG data"},
      {"JPEG header only", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 3), "damaged JPEG data"},
      {"PNG cut short", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() - 20),
       "damaged PNG data: the file ends too soon"},
      {"PNG with a bad checksum", bad_checksum_png, "damaged PNG data, or too little memory to read it"},
      {"PNG signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), "damaged PNG data"},
      {"not a picture", text, "not a JPEG or PNG picture"},
      {"empty", {}, "not a JPEG or PNG picture"},
  };
  for (const auto& c : cases) {
    const DecodedPicture d = DecodePicture(c.bytes);
    EXPECT_FALSE(d.picture) << c.name;
    EXPECT_TRUE(d.problem.starts_with(c.problem_starts)) << c.name << ": " << d.problem;
  }
  EXPECT_EQ(ReadPictureInfo(WithJpegSize(jpeg, 60000, 60000)).problem, "too large: 60000 x 60000 pixels");
  PictureLimits tight;
  tight.max_file_bytes = 100;
  EXPECT_TRUE(DecodePicture(jpeg, 0, 0, tight).problem.starts_with("too large: "));
}

// Bounded random damage: bytes changed, cut, repeated. Run under the
// sanitizers in CI, this is where a reader that trusts its input fails.
TEST(Picture, MutatedPicturesNeverCrashTheReader) {
  const Picture p = TestPicture(40, 30);
  const Picture small = TestPicture(24, 16);
  const std::vector<std::vector<std::uint8_t>> seeds = {EncodeJpeg(p, 75), EncodePng(p),
                                                        EncodeJpeg(small, 30)};
  std::mt19937 random(20270104);
  PictureLimits limits;
  limits.max_png_pixels = 1'000'000;
  limits.max_jpeg_pixels = 4'000'000;
  limits.max_decoded_pixels = 1'000'000;
  limits.max_decoder_bytes = 16l << 20;
  int decoded = 0;
  for (int run = 0; run < 3000; ++run) {
    std::vector<std::uint8_t> bytes = seeds[static_cast<std::size_t>(run) % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes && !bytes.empty(); ++c) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
        case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes[at]); break;
      }
    }
    const DecodedPicture d = DecodePicture(bytes, static_cast<int>(random() % 50), 0, limits);
    const PictureInfo info = ReadPictureInfo(bytes, limits);
    if (d.picture) {
      ++decoded;
      EXPECT_GT(d.picture->width, 0);
      EXPECT_LE(static_cast<std::uint64_t>(d.picture->width) * static_cast<std::uint64_t>(d.picture->height),
                limits.max_decoded_pixels);
      EXPECT_EQ(d.picture->pixels.size(), std::size_t(d.picture->width) * std::size_t(d.picture->height));
    } else {
      EXPECT_FALSE(d.problem.empty());
    }
    (void)info;
  }
  // Some damage leaves a readable picture (a changed colour), most does not.
  EXPECT_GT(decoded, 0);
  EXPECT_LT(decoded, 3000);
}

}  // namespace
}  // namespace platform
