#include "answers/lines.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kolven::answers {

bool LineSource::refill() {
  if (eof_ || failed_) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

bool LineSource::next(TextLine& line) {
  line.text.clear();
  line.length = 0;
  bool any = false;
  bool cr_held = false;  // the line's last byte so far is a CR that may belong to its line end
  for (;;) {
    if (pos_ == end_ && !refill()) break;
    any = true;
    const char* start = buffer_.data() + pos_;
    const std::size_t avail = end_ - pos_;
    const void* lf = std::memchr(start, '\n', avail);
    const std::size_t n =
        lf == nullptr ? avail : static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    if (n > 0) {
      // A CR held back from the previous block is part of the line after all.
      if (cr_held) {
        if (line.text.size() < kKept) line.text.push_back('\r');
        ++line.length;
      }
      cr_held = start[n - 1] == '\r';
      const std::size_t body = n - (cr_held ? 1 : 0);
      if (line.text.size() < kKept)
        line.text.append(start, std::min(body, kKept - line.text.size()));
      line.length += body;
    }
    if (lf == nullptr) {
      pos_ = end_;
      continue;
    }
    pos_ += n + 1;
    line.number = ++number_;
    line.ending = cr_held ? Ending::CrLf : Ending::Lf;
    return true;
  }
  if (failed_ || !any) return false;
  if (cr_held) {  // a last line that ends in CR without LF keeps it
    if (line.text.size() < kKept) line.text.push_back('\r');
    ++line.length;
  }
  line.number = ++number_;
  line.ending = Ending::None;
  return true;
}

}  // namespace kolven::answers
