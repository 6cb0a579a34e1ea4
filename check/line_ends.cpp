/*
 * Checks the line end and the tabs of each line in reading order. LineEnds::see must be called for
 * every line in turn, and LineEnds::finish once after the last, because lines ended by LF alone
 * are reported only when their run ends, and a line without an end is reported only at finish.
 */
#include "check/line_ends.hpp"

#include <algorithm>
#include <cstring>

#include "check/messages.hpp"

namespace kolven::check {

namespace msg = messages;

namespace {

// The column after `length` characters, where a line end stands.
unsigned column_after(std::int64_t length) {
  // Clamped so that the column fits an unsigned; a line of 80 characters gives column 81.
  return static_cast<unsigned>(std::min<std::int64_t>(length + 1, 0xffffffff));
}

}  // namespace

void LineEnds::end_run() {
  if (run_count_ > 0)
    out_.add(run_first_, name_, run_first_, run_column_, msg::line_end_without_cr(run_count_ - 1));
  run_count_ = 0;
}

void LineEnds::see(Line& line) {
  if (const void* tab = std::memchr(line.text.data(), '\t', line.text.size())) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(tab) - line.text.data());
    line.tab = static_cast<unsigned>(at + 1);
    for (std::size_t i = at; i < line.text.size(); ++i)
      if (line.text[i] == '\t') line.text[i] = ' ';
  }
  const unsigned end_column = column_after(line.length);
  if (line.ending == Ending::Lf) {
    if (run_count_ > 0 && line.number == run_last_ + 1) {
      ++run_count_;
    } else {
      end_run();
      run_first_ = line.number;
      run_column_ = end_column;
      run_count_ = 1;
    }
    run_last_ = line.number;
  } else {
    end_run();
  }
  if (line.ending == Ending::None) {
    unended_ = line.number;
    unended_length_ = line.length;
  }
}

void LineEnds::finish(bool stopped) {
  end_run();
  if (unended_ == 0) return;
  // A line cut off when the reading stopped is reported at column 1 with its length; an unended
  // last line is reported at the column after its text.
  if (stopped) {
    out_.add(unended_, name_, unended_, 1, msg::line_without_end(unended_length_));
  } else {
    out_.add(unended_, name_, unended_, column_after(unended_length_),
             msg::last_line_without_end());
  }
}

}  // namespace kolven::check
