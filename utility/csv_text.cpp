/*
 * Turns the bytes of a file in one of several character sets into UTF-8, a block at a time. A
 * source hands over raw bytes until it gives none; the decoder settles the encoding on the first
 * block, then sends each block to the routine for that encoding. A character cut by the end of a
 * block is kept as state for the next call, so blocks must be decoded in file order. After Decode
 * returns false, the fault tells a bad text from a plain end.
 */
#include "utility/csv_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"

namespace utility {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined read as
// the C1 control of that number, as Windows reads them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the UTF-8 sequence at the start of text: 0 when it is not
// one (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF), or -1 when text ends before the sequence does and
// the rest may follow.
int Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must hold at least one byte, as the lead is read without a check.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could begin only overlong forms, and F5 and above only code points past the limit,
  // so they are refused by the lead byte alone.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return -1;
    // A wrong byte gives 0 even when the sequence is also short: E2 82 at the end gives -1, but E2
    // 41 gives 0.
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The range is checked on the finished number: E2 82 AC gives 0x20AC and passes, E0 80 80 gives
  // 0, below 0x800, and ED A0 80 gives the surrogate 0xD800.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return static_cast<int>(length);
}

// Whether the block's zero bytes fall on one side of its byte pairs, as the
// high halves of UTF-16 text in Latin letters do.
bool LooksLikeUtf16(std::string_view block) {
  const std::size_t n = std::min<std::size_t>(block.size(), 4096) & ~std::size_t{1};
  if (n < 4) return false;
  std::size_t even = 0, odd = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (block[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  const std::size_t pairs = n / 2;
  // One side must be zero in at least two fifths of the pairs and the other in fewer than a tenth.
  // For 61 00 2C 00 62 00 0A 00 there are 4 pairs, with odd 4 and even 0: 20 >= 8 and 0 < 4, so it
  // passes.
  return std::max(even, odd) * 5 >= pairs * 2 && std::min(even, odd) * 10 < pairs;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kAuto:
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUtf16Le: return "UTF-16 LE";
    case TextEncoding::kUtf16Be: return "UTF-16 BE";
    case TextEncoding::kCp1252: return "Windows-1252";
    case TextEncoding::kLatin1: return "Latin-1";
    case TextEncoding::kCp437: return "code page 437";
  }
  return {};
}

std::size_t MemorySource::Read(std::span<char> into) {
  const std::size_t n = std::min(into.size(), rest_.size());
  std::memcpy(into.data(), rest_.data(), n);
  rest_.remove_prefix(n);
  return n;
}

FileSource::FileSource(const platform::DosNames& names, const std::string& host)
    : fs_(&names.fs()), host_(host) {
  const int err = fs_->Open(host, platform::OpenHow::kExisting, false, &id_, platform::Links::kFollowed);
  // The destructor does not run for an object whose constructor throws, so Close is called only
  // after an Open that succeeded.
  if (err != 0) throw platform::ErrorFromErrno(err, false, host);
}

FileSource::~FileSource() {
  if (id_ != 0) fs_->Close(id_);
}

std::size_t FileSource::Read(std::span<char> into) {
  std::size_t got = 0;
  const int err = fs_->Read(id_, offset_, into.data(), into.size(), &got);
  if (err != 0) throw platform::ErrorFromErrno(err, false, host_);
  offset_ += got;
  return got;
}

TextDecoder::TextDecoder(ByteSource& source, TextEncoding asked) : source_(source), encoding_(asked) {}

bool TextDecoder::Decode(std::string* out) {
  if (ended_) return false;
  std::string block(kBlock, '\0');
  block.resize(source_.Read(block));
  // The digest takes in the raw bytes, mark included, before any decoding, so a file read to its
  // end has the same digest whatever encoding was asked for.
  for (const char c : block) digest_ = (digest_ ^ static_cast<unsigned char>(c)) * 1099511628211u;
  std::string_view bytes = block;
  if (!started_) {
    started_ = true;
    const std::size_t mark = Start(bytes);
    if (fault_) {
      ended_ = true;
      return false;
    }
    bytes.remove_prefix(mark);
    // The mark counts in the offset, so the byte numbers in fault messages are places in the file.
    offset_ += mark;
  }
  if (bytes.empty()) {
    ended_ = true;
    // Only the UTF-8 and UTF-16 routines leave anything over between blocks, so the message needs
    // no other names.
    if (!carry_.empty() || high_surrogate_ != 0) {
      fault_ = TextFault{std::string("the file is not ") + (encoding_ == TextEncoding::kUtf8 ? "UTF-8" : "UTF-16") +
                             " text (it ends in the middle of a character)",
                         std::nullopt};
    }
    return false;
  }
  switch (encoding_) {
    case TextEncoding::kAuto:
    case TextEncoding::kUtf8: DecodeUtf8(bytes, out); break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: DecodeUtf16(bytes, out); break;
    case TextEncoding::kCp1252:
    case TextEncoding::kLatin1:
    case TextEncoding::kCp437: DecodeSingleBytes(bytes, out); break;
  }
  offset_ += bytes.size();
  // A fault ends the decoding, but the text before it is already in *out. CsvReader::Fill goes by
  // the growth of the text, so records ahead of the fault are still read. A true result may also
  // come with no new text, when the block held only part of a character.
  if (fault_) ended_ = true;
  return !ended_;
}

std::size_t TextDecoder::Start(std::string_view block) {
  // A mark overrides the encoding asked for, even a single-byte one. The result is the mark's
  // length, which the caller skips.
  if (block.starts_with("\xEF\xBB\xBF")) {
    encoding_ = TextEncoding::kUtf8;
    return 3;
  }
  if (block.starts_with("\xFF\xFE") || block.starts_with("\xFE\xFF")) {
    encoding_ = block[0] == '\xFF' ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
    return 2;
  }
  // The encoding is settled before the test, so a fault found here still leaves a definite
  // encoding. A caller who asked for UTF-8 by name does not get the UTF-16 test.
  if (encoding_ == TextEncoding::kAuto) {
    encoding_ = TextEncoding::kUtf8;
    if (LooksLikeUtf16(block)) {
      fault_ = TextFault{"the file looks like UTF-16 text without a byte-order mark; save it as UTF-8, or as "
                         "UTF-16 with its mark (a spreadsheet's \"Unicode text\")",
                         std::nullopt};
    }
  }
  return 0;
}

void TextDecoder::DecodeUtf8(std::string_view block, std::string* out) {
  // A sequence the last block cut is completed with this one's first bytes.
  const std::string pending = carry_ + std::string(block);
  // The place in the file of pending's first byte. The carried bytes were counted with their own
  // block: with offset_ at 65536 and 2 bytes carried, pending starts at 65534.
  const std::uint64_t start = offset_ - carry_.size();
  carry_.clear();
  std::size_t i = 0;
  while (i < pending.size()) {
    if (static_cast<unsigned char>(pending[i]) < 0x80) {
      ++i;
      continue;
    }
    const int length = Utf8Length(std::string_view(pending).substr(i));
    if (length == -1) {
      // At most three bytes are kept, since the longest sequence has four.
      carry_ = pending.substr(i);
      break;
    }
    if (length == 0) {
      // The valid text before the bad byte is handed on first, then the fault is set.
      out->append(pending, 0, i);
      return NotUtf8(pending, start + i);
    }
    i += static_cast<std::size_t>(length);
  }
  out->append(pending, 0, i);
}

void TextDecoder::NotUtf8(std::string_view block, std::uint64_t at) {
  // The other bytes above 127 tell which single-byte set the text is in:
  // code page 437 keeps its common accented letters at 128 to 159, where
  // Latin-1 has control characters and Windows-1252 quotes and dashes;
  // both keep theirs at 224 to 255, where code page 437 has Greek letters
  // and signs.
  std::size_t c1 = 0, letters = 0;
  for (const char c : block) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x9F) ++c1;
    if (b >= 0xE0) ++letters;
  }
  // A tie goes to Windows-1252. A lone 0x82 counts 1 against 0 and gives code page 437; a lone
  // 0xE9 counts 0 against 1 and gives Windows-1252, with Latin-1 named too because no byte fell in
  // 0x80 to 0x9F.
  const TextEncoding guess = c1 > letters ? TextEncoding::kCp437 : TextEncoding::kCp1252;
  const std::string looks = guess == TextEncoding::kCp437 ? "code page 437 (DOS) text"
                            : c1 == 0                     ? "Windows-1252 or Latin-1 text"
                                                          : "Windows-1252 text";
  fault_ = TextFault{"the file is not UTF-8 text (byte " + std::to_string(at + 1) + " of the file); it looks like " +
                         looks,
                     guess};
}

void TextDecoder::DecodeUtf16(std::string_view block, std::string* out) {
  const std::string bytes = carry_ + std::string(block);
  const std::uint64_t start = offset_ - carry_.size();
  carry_.clear();
  const bool little = encoding_ == TextEncoding::kUtf16Le;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    const char32_t unit = static_cast<char32_t>(hi << 8 | lo);
    // The first half of a pair waits in a member, so the second may come in the next block. D83D
    // then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (high_surrogate_ != 0) {
      if (unit < 0xDC00 || unit > 0xDFFF) {
        fault_ = TextFault{"the file is not UTF-16 text (byte " + std::to_string(start + i + 1) +
                               " of the file: half a character)",
                           std::nullopt};
        return;
      }
      platform::AppendUtf8(0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00), out);
      high_surrogate_ = 0;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_surrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      fault_ = TextFault{"the file is not UTF-16 text (byte " + std::to_string(start + i + 1) +
                             " of the file: half a character)",
                         std::nullopt};
      return;
    } else {
      platform::AppendUtf8(unit, out);
    }
  }
  // Empty, or the one byte left when the length is odd; it becomes the first byte of the next
  // block's first unit.
  carry_ = bytes.substr(i);
}

void TextDecoder::DecodeSingleBytes(std::string_view block, std::string* out) {
  for (const char c : block) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out->push_back(c);
    } else if (encoding_ == TextEncoding::kCp437) {
      platform::AppendUtf8(platform::kCp437[b], out);
    } else if (encoding_ == TextEncoding::kCp1252 && b < 0xA0) {
      platform::AppendUtf8(kCp1252High[b - 0x80], out);
    } else {
      // Latin-1 bytes, and those of Windows-1252 from 0xA0 up, equal their code points: 0xE9 is
      // U+00E9.
      platform::AppendUtf8(b, out);
    }
  }
}

}  // namespace utility
