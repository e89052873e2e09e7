#pragma once
// The characters of a CSV file as the import reads them. Users' files come
// in several character sets: UTF-8 (with or without a byte-order mark),
// UTF-16 with a byte-order mark (what a spreadsheet saves as "Unicode
// text"), and the single-byte sets of older programs: Windows-1252,
// Latin-1 and code page 437. The text is decoded to UTF-8 a block at a
// time, so that a file of any size takes the same memory.
//
// A byte-order mark decides the set whatever was asked; without one the
// text is UTF-8 unless a single-byte set is asked for. When the bytes are
// not what the reader expects, the fault says what the file looks like
// ("the file looks like UTF-16 text without a byte-order mark", "it looks
// like Windows-1252 text") and which set would read it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_names.h"

namespace utility {

enum class TextEncoding { kAuto, kUtf8, kUtf16Le, kUtf16Be, kCp1252, kLatin1, kCp437 };

// "UTF-8", "UTF-16 LE", "Windows-1252" ...
std::string_view EncodingName(TextEncoding encoding);

// Where a file's bytes come from, from the start, a block at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to into.size() bytes; 0 at the end. Throws DosError.
  virtual std::size_t Read(std::span<char> into) = 0;
};

// Bytes in memory (tests, fuzzing, a file read before).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::size_t Read(std::span<char> into) override;

 private:
  std::string_view rest_;
};

// A host file the user names (a link is followed), read from its start.
// Throws DosError when it cannot be opened.
class FileSource : public ByteSource {
 public:
  FileSource(const platform::DosNames& names, const std::string& host);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::size_t Read(std::span<char> into) override;

 private:
  platform::FileSystem* fs_;
  std::string host_;
  platform::FileId id_ = 0;
  std::uint64_t offset_ = 0;
};

// What stopped the decoding, and the set that would read the file when
// the fault suggests one.
struct TextFault {
  std::string reason;
  std::optional<TextEncoding> suggested;
};

class TextDecoder {
 public:
  TextDecoder(ByteSource& source, TextEncoding asked);

  // Appends the UTF-8 text of the next block of the file to *out; false at
  // the end of the file or at a fault, with the text before the fault
  // appended.
  bool Decode(std::string* out);

  // The set in use, once the first block is read.
  TextEncoding encoding() const { return encoding_; }
  const std::optional<TextFault>& fault() const { return fault_; }
  // A digest of every byte read so far, to tell whether a second reading
  // of the file read the same bytes.
  std::uint64_t digest() const { return digest_; }

 private:
  // Takes the set from the file's start; gives the length of its mark.
  std::size_t Start(std::string_view block);
  void DecodeUtf8(std::string_view bytes, std::string* out);
  void DecodeUtf16(std::string_view bytes, std::string* out);
  void DecodeSingleBytes(std::string_view bytes, std::string* out);
  void NotUtf8(std::string_view block, std::uint64_t at);

  ByteSource& source_;
  TextEncoding encoding_;
  bool started_ = false;
  bool ended_ = false;
  std::optional<TextFault> fault_;
  std::uint64_t digest_ = 14695981039346656037u;  // FNV-1a
  std::uint64_t offset_ = 0;                       // of the block being decoded
  std::string carry_;                              // a sequence cut by the block's end
  char32_t high_surrogate_ = 0;
};

}  // namespace utility
