// Reads a text file line by line in large blocks, keeping at most a fixed number of bytes of each
// line: every record of a data file and every field of a power-flow line lies within its first
// columns, so memory stays bounded whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kolven::answers {

enum class Ending : std::uint8_t {
  CrLf,  // CR LF
  Lf,    // LF without CR in front of it
  None,  // the last line, without line end
};

struct TextLine {
  std::int64_t number = 0;   // from 1
  std::string text;          // the line without its line end, at most kKept bytes of it
  std::uint64_t length = 0;  // the whole length of the line, without its line end
  Ending ending = Ending::CrLf;

  bool cut() const { return length > text.size(); }
};

class LineSource {
 public:
  // Bytes kept of each line; the longest record the program writes has 80.
  static constexpr std::size_t kKept = 4096;

  // Reads the open file descriptor `fd` (not closed here).
  explicit LineSource(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next line; false at the end of the file, or when reading fails (see failed()).
  bool next(TextLine& line);
  bool failed() const { return failed_; }

 private:
  bool refill();

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t number_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace kolven::answers
