// The characters of each line as read, before any record is matched: its line end (CR LF in a
// data file), the tabs it holds, and a line that never ended. A run of consecutive lines ended by
// LF alone is one diagnostic; a tab is reported at its own column and then read as a blank, so
// that the record is matched and its other fields checked as the user meant them.
#pragma once

#include <cstdint>
#include <string>

#include "check/diagnostic.hpp"
#include "check/lines.hpp"

namespace kolven::check {

class LineEnds {
 public:
  LineEnds(std::string name, Gathered& out) : name_(std::move(name)), out_(out) {}

  // Looks at `line` as read, and replaces its tabs by blanks (line.tab keeps the first one).
  void see(Line& line);
  // At the end of the file; `stopped` when a line went on without end and the reading stopped.
  void finish(bool stopped);

 private:
  void end_run();

  std::string name_;
  Gathered& out_;
  // The run of consecutive lines ended by LF alone that is being read.
  std::int64_t run_first_ = 0;
  unsigned run_column_ = 0;
  std::int64_t run_last_ = -1;
  std::int64_t run_count_ = 0;
  // The last line, when it has no line end.
  std::int64_t unended_ = 0;
  std::int64_t unended_length_ = 0;
};

}  // namespace kolven::check
