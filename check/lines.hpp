// Reads a text file line by line, in large blocks, keeping how each line ended. Memory stays
// bounded whatever the file holds: of a line longer than any record only its first columns are
// kept, and a line that never ends stops the reading.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kolven::check {

enum class Ending : std::uint8_t {
  CrLf,  // CR LF
  Lf,    // LF without CR in front of it
  None,  // the last line, without line end
};

struct Line {
  std::int64_t number = 0;  // from 1
  std::string text;         // without its line end; at most LineReader::kKept characters
  Ending ending = Ending::CrLf;
  std::int64_t length = 0;  // characters of the whole line, without its line end
  unsigned tab = 0;         // the column of its first tab, which the text holds as a blank; or 0

  bool cut() const { return length > static_cast<std::int64_t>(text.size()); }
};

class LineReader {
 public:
  // Characters kept of a line: more than the longest record, so that text beyond a record's end
  // is still seen.
  static constexpr std::size_t kKept = 256;
  // A line longer than this is taken as one that never ends (a device, a file of zeros): the
  // reading stops there.
  static constexpr std::int64_t kLongest = std::int64_t{1} << 30;

  explicit LineReader(std::istream& in) : in_(in), buffer_(1 << 16) {}

  // The next line into `line`; false at the end of the file, or after a line that did not end.
  bool next(Line& line);
  // Whether reading failed for another reason than the end of the file.
  bool failed() const { return failed_; }
  // Whether a line went on past kLongest characters, so that the rest was not read.
  bool stopped() const { return stopped_; }

 private:
  bool refill();
  void keep(Line& line, const char* start, std::size_t n);

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t number_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace kolven::check
