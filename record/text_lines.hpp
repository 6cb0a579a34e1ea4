// Text files read line by line, for the programs that read the files kolven writes and reads
// (kolven-check, kolven-answers): large blocks read at a time, how each line ended kept, and memory
// bounded whatever the file holds: of a line only its first columns are kept, and a line that goes
// on without end stops the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kolven::record {

enum class Ending : std::uint8_t {
  CrLf,  // CR LF
  Lf,    // LF without CR in front of it
  None,  // the last line, without line end
};

struct TextLine {
  std::int64_t number = 0;  // from 1
  std::string text;         // without its line end; at most the reader's `kept` bytes of it
  std::int64_t length = 0;  // bytes of the whole line, without its line end
  Ending ending = Ending::CrLf;

  bool cut() const { return length > static_cast<std::int64_t>(text.size()); }
};

class TextLines {
 public:
  // Reads the open file descriptor `fd` (not closed here), or the stream `in`, keeping `kept` bytes
  // of each line and stopping at a line longer than `longest`.
  TextLines(int fd, std::size_t kept, std::int64_t longest);
  TextLines(std::istream& in, std::size_t kept, std::int64_t longest);

  // The next line; false at the end of the file, when reading fails, or after a line that did not
  // end.
  bool next(TextLine& line);
  // Whether reading failed for another reason than the end of the file.
  bool failed() const { return failed_; }
  // Whether a line went on past `longest` bytes, so that the rest was not read.
  bool stopped() const { return stopped_; }

 private:
  bool refill();

  int fd_ = -1;
  std::istream* in_ = nullptr;
  std::size_t kept_;
  std::int64_t longest_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t number_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace kolven::record
