#pragma once
// An output stream for the lines a command prints, which passes on only
// UTF-8 text: a byte that is not part of a UTF-8 character, and a control
// character other than the tab and the line end (an escape sequence, a
// bell, a carriage return), become "?". Texts from the catalogue's files
// are converted from CP437 where they are written; this stream makes sure
// that nothing else (a name read from a file, a CSV cell) reaches the
// terminal raw.

#include <ostream>
#include <streambuf>
#include <string>

namespace platform {

// The text made safe as above.
std::string PrintableUtf8(std::string_view text);

class Utf8Lines final : public std::ostream {
 public:
  explicit Utf8Lines(std::ostream& to);
  ~Utf8Lines() override;  // what is left of the last line is passed on

 private:
  // Holds the line being written; passes on each line when it ends.
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(std::ostream& to) : to_(to) {}
    // Passes on everything written, the last line even without its end.
    void Pass();

   protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    void PassWholeLines();

    std::ostream& to_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace platform
