#pragma once
// The character set of the text that reports and print jobs carry. The
// catalogue writes its texts in code page 437, the DOS printer's and the
// DOS report file's; the Linux spooler, `less` and today's printers expect
// UTF-8. Only the characters change from one to the other: line ends, form
// feeds and the page layout stay as they are.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TextCharset { kCodePage437, kUtf8 };

// "utf-8" (or "utf8") and "cp437", in any letter case; nullopt for anything
// else, which counts as unset.
std::optional<TextCharset> CharsetNamed(std::string_view name);

// The setting the environment variable gives, nullopt when it is unset or
// names no charset.
std::optional<TextCharset> CharsetOfEnvironment(const char* variable);

// Text written in `from` as `to`: CP437 bytes 127-255 become the UTF-8 of
// their glyphs, and UTF-8 characters become their CP437 bytes ("?" for one
// CP437 lacks). Bytes 0-31 (line ends, form feeds) stay as they are.
std::string Reencode(std::string_view text, TextCharset from, TextCharset to);

}  // namespace platform
