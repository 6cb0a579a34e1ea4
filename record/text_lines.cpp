/*
 * Splits bytes from a file descriptor or an istream into lines: refill() reads 64 KiB blocks, and
 * next() scans each block for LF. next() keeps only the first kept_ bytes of a line but counts its
 * full length, and holds back a trailing CR until it knows whether LF follows. Once refill() sets
 * eof_ or failed_, every later refill() returns false.
 */
#include "record/text_lines.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kolven::record {

TextLines::TextLines(int fd, std::size_t kept, std::int64_t longest)
    : fd_(fd), kept_(kept), longest_(longest), buffer_(1 << 16) {}

TextLines::TextLines(std::istream& in, std::size_t kept, std::int64_t longest)
    : in_(&in), kept_(kept), longest_(longest), buffer_(1 << 16) {}

bool TextLines::refill() {
  if (eof_ || failed_) return false;
  pos_ = 0;
  if (in_ != nullptr) {
    in_->read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_->gcount());
    if (in_->bad()) failed_ = true;
    // A short last read also sets failbit, so eof_ is set even when some bytes came back, and
    // those bytes are still returned.
    if (!*in_) eof_ = true;
    return end_ > 0;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed_ = true;
      return false;
    }
    end_ = static_cast<std::size_t>(n);
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

bool TextLines::next(TextLine& line) {
  line.text.clear();
  line.length = 0;
  if (stopped_) return false;
  const auto keep = [&](const char* p, std::size_t n) {
    // Every byte counts in length, but only kept_ are stored: with kept_ 80, a 200-byte line keeps
    // 80 bytes and has length 200.
    if (line.text.size() < kept_) line.text.append(p, std::min(n, kept_ - line.text.size()));
    line.length += static_cast<std::int64_t>(n);
  };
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
      if (cr_held) keep("\r", 1);
      // A CR is held back because LF may follow it right here or at the start of the next block.
      cr_held = start[n - 1] == '\r';
      keep(start, n - (cr_held ? 1 : 0));
    }
    if (lf == nullptr) {
      pos_ = end_;
      // Checked only when a block holds no LF, so the line stops once it has grown past longest_
      // without ending.
      if (line.length > longest_) {
        stopped_ = true;
        break;
      }
      continue;
    }
    pos_ += n + 1;
    line.number = ++number_;
    line.ending = cr_held ? Ending::CrLf : Ending::Lf;
    return true;
  }
  // A read failure, or the end of the file at the start of a line, yields no line.
  if (failed_ || !any) return false;
  if (cr_held) keep("\r", 1);  // a last line that ends in CR without LF keeps it
  line.number = ++number_;
  line.ending = Ending::None;
  return true;
}

}  // namespace kolven::record
