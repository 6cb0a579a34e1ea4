// The data file and the power-flow file, read line by line with bounded memory: of a line longer
// than any record only its first columns are kept, and a line that never ends stops the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

#include "record/text_lines.hpp"

namespace kolven::check {

using record::Ending;

struct Line : record::TextLine {
  unsigned tab = 0;  // the column of its first tab, which the text holds as a blank; or 0
};

class LineReader {
 public:
  // Characters kept of a line: more than the longest record, so that text beyond a record's end
  // is still seen.
  static constexpr std::size_t kKept = 256;
  // A line longer than this is taken as one that never ends (a device, a file of zeros): the
  // reading stops there.
  static constexpr std::int64_t kLongest = std::int64_t{1} << 30;

  explicit LineReader(std::istream& in) : lines_(in, kKept, kLongest) {}

  // The next line into `line`; false at the end of the file, or after a line that did not end.
  bool next(Line& line) {
    line.tab = 0;
    return lines_.next(line);
  }
  // Whether reading failed for another reason than the end of the file.
  bool failed() const { return lines_.failed(); }
  // Whether a line went on past kLongest characters, so that the rest was not read.
  bool stopped() const { return lines_.stopped(); }

 private:
  record::TextLines lines_;
};

}  // namespace kolven::check
