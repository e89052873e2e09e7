// make_bench_photos FOLDER FIRST LAST [WIDTH HEIGHT]: writes FOLDER/N.jpg
// for the entries FIRST to LAST, each a JPEG of WIDTH x HEIGHT pixels
// (4000 x 3000, 12 megapixels, unless told) that compresses as a
// photograph does: smooth shades with fine grain, about 3 MB each. For
// timing the PDF report's schedule with a picture per entry.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "platform/picture.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::cerr << "usage: make_bench_photos FOLDER FIRST LAST [WIDTH HEIGHT]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int first = std::stoi(argv[2]), last = std::stoi(argv[3]);
  platform::Picture p;
  p.width = argc == 6 ? std::stoi(argv[4]) : 4000;
  p.height = argc == 6 ? std::stoi(argv[5]) : 3000;
  p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
  std::mt19937 random(12);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const auto grain = static_cast<std::uint32_t>(random() % 24);
      const std::uint32_t r = (x * 200 / p.width + grain) & 0xFF, g = (y * 180 / p.height + grain) & 0xFF,
                          b = (120 + grain * 2) & 0xFF;
      p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = r << 16 | g << 8 | b;
    }
  }
  const std::vector<std::uint8_t> jpeg = platform::EncodeJpeg(p, 92);
  std::filesystem::create_directories(folder);
  for (int n = first; n <= last; ++n) {
    std::ofstream(folder / (std::to_string(n) + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  std::cout << last - first + 1 << " pictures of " << jpeg.size() << " bytes in " << folder.string() << "\n";
  return jpeg.empty() ? 1 : 0;
}
