/*
 * Splits a stream into numbered lines with bounded memory. refill loads the next chunk of the
 * buffer, keep stores at most kKept characters of a line while counting its full length, and next
 * scans each chunk for LF, drops a CR before it and sets the ending. A line longer than kLongest
 * stops all later reading.
 */
#include "check/lines.hpp"

#include <algorithm>
#include <cstring>

namespace kolven::check {

bool LineReader::refill() {
  if (eof_) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  end_ = static_cast<std::size_t>(in_.gcount());
  pos_ = 0;
  if (in_.bad()) failed_ = true;
  // A short read also clears the stream's state, so eof_ stops any further read attempts.
  if (!in_) eof_ = true;
  return end_ > 0;
}

void LineReader::keep(Line& line, const char* start, std::size_t n) {
  if (line.text.size() < kKept) line.text.append(start, std::min(n, kKept - line.text.size()));
  line.length += static_cast<std::int64_t>(n);
}

bool LineReader::next(Line& line) {
  line.text.clear();
  line.length = 0;
  line.tab = 0;
  if (stopped_) return false;
  bool any = false;
  bool cr = false;  // the last character of the line so far is a CR
  for (;;) {
    if (pos_ == end_ && !refill()) break;
    any = true;
    const char* start = buffer_.data() + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    if (lf == nullptr) {
      keep(line, start, end_ - pos_);
      // Kept across chunks because a CR LF can be split over two reads: the LF then starts the
      // next chunk, n is 0, and this flag still holds.
      cr = start[end_ - pos_ - 1] == '\r';
      pos_ = end_;
      if (line.length > kLongest) {
        stopped_ = true;
        break;
      }
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    keep(line, start, n);
    if (n > 0) cr = start[n - 1] == '\r';
    pos_ += n + 1;
    line.number = ++number_;
    if (cr) {
      // Drops the CR from the text only if the CR was kept. For a 300-character line plus CR, the
      // text holds 256 characters and the length 301, so only the length drops, to 300.
      if (line.text.size() == static_cast<std::size_t>(line.length)) line.text.pop_back();
      --line.length;
      line.ending = Ending::CrLf;
    } else {
      line.ending = Ending::Lf;
    }
    return true;
  }
  // A stream at its end yields false, but a last line with no LF is still returned, with
  // Ending::None.
  if (!any) return false;
  line.number = ++number_;
  line.ending = Ending::None;
  return true;
}

}  // namespace kolven::check
