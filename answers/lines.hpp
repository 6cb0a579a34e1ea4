// The data file, the power-flow file and a form, read line by line with bounded memory: every
// record of a data file and every field of a power-flow line lies within a line's first columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "record/text_lines.hpp"

namespace kolven::answers {

using record::Ending;
using record::TextLine;

class LineSource : public record::TextLines {
 public:
  // Bytes kept of each line; the longest record the program writes has 80.
  static constexpr std::size_t kKept = 4096;

  // Reads the open file descriptor `fd` (not closed here).
  explicit LineSource(int fd) : TextLines(fd, kKept, std::numeric_limits<std::int64_t>::max()) {}
};

}  // namespace kolven::answers
