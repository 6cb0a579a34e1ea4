// Streams: opening, reading records, handing records over, closing, and the fatal-error path;
// and the preparation of the process that keeps records whole when a signal, a full disk or a
// lack of memory ends the run.
#include "record/streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "record/place.hpp"
#include "record/process.hpp"
#include "record/record.hpp"

namespace kolven::record {
namespace detail {
namespace {

// The engine's streams. Every operation on all streams loops over these tables; the data file
// comes first, so that its records are handed over before what the console shows next.
OutputStream outputs[] = {
    {static_cast<int>(OutStream::DataFile), "", -1, false},
    {static_cast<int>(OutStream::Console), "CONOUT$", 1, true},
};
InputStream inputs[] = {
    {static_cast<int>(InStream::Console), "CONIN$", 0, true},
    {static_cast<int>(InStream::PowerFlow), "", -1, false},
};

[[noreturn]] void no_such_stream(int number) {
  std::fprintf(stderr, "kolven: internal error: no stream has the number %d\n", number);
  std::abort();
}

bool in_fatal_path = false;
int fatal_status = 0;  // the exit status of the fatal path under way

// The stream of the statement running, or of the last one: the stream a lack of memory is
// reported on.
int current_stream = static_cast<int>(OutStream::Console);

// Memory set aside at the start and given back when memory runs out, so that the fatal path finds
// some for its listing.
void* memory_reserve = nullptr;
constexpr std::size_t kMemoryReserve = std::size_t{1} << 16;

void default_exit(int status) {
  std::_Exit(status);
}
ExitHandler exit_handler = default_exit;

// Waits until a non-blocking descriptor is ready, for a console that was left in that mode.
// Async-signal-safe.
void wait_ready(int fd, short events) {
  pollfd p{fd, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Writes all of [data, data + size); `done` counts the bytes the system took. False when it
// refuses them, or takes none. Async-signal-safe.
bool write_all(int fd, const char* data, std::size_t size, std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t r = ::write(fd, data + done, size - done);
    if (r > 0) {
      done += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_ready(fd, POLLOUT);
      continue;
    }
    return false;
  }
  return true;
}

// The end of the last whole record among the first `n` bytes of `data` (right after its line
// feed), or 0. The records of the data file end with CR LF and hold no other line feed.
// Async-signal-safe.
std::size_t last_record_end(const char* data, std::size_t n) {
  while (n > 0 && data[n - 1] != '\n') --n;
  return n;
}

// Whether a read from `fd` would wait now.
bool would_wait(int fd) {
  pollfd p{fd, POLLIN, 0};
  int r;
  while ((r = poll(&p, 1, 0)) < 0 && errno == EINTR) {
  }
  return r == 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The failure number for an open that the system refused with `error`.
int open_failure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case ENXIO:
    case ENODEV:
      return kNoSuchDevice;
    default:
      return kOpenFailure;
  }
}

bool is_folder(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether two open descriptors are one file, whatever names led to it (a link, a hard link).
bool same_file(int a, int b) {
  struct stat sa;
  struct stat sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Back to blocking mode: the open used O_NONBLOCK only so that a FIFO cannot make it wait.
void make_blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

OutputStream& find_output(int number) {
  for (OutputStream& s : outputs)
    if (s.number == number) return s;
  no_such_stream(number);
}

InputStream& find_input(int number) {
  for (InputStream& s : inputs)
    if (s.number == number) return s;
  no_such_stream(number);
}

// Closes a file stream; false when the system reports that the close failed, which may mean that
// the last records never reached the file.
bool close_output(OutputStream& s) {
  if (!s.is_open || s.is_console) return true;
  s.is_open = false;
  const int r = ::close(s.fd);
  s.fd = -1;
  return r == 0;
}

void close_input(InputStream& s) {
  if (!s.is_open || s.is_console) return;
  s.is_open = false;
  ::close(s.fd);
  s.fd = -1;
  s.buffer.clear();
  s.begin = 0;
}

// The diagnostic line of the fatal path, built without taking memory: the path also ends a run
// that has run out of it. A name too long for the line is cut; no name of the program comes near.
class DiagnosticLine {
 public:
  void add(std::string_view s) {
    const std::size_t n = s.size() < sizeof text_ - size_ ? s.size() : sizeof text_ - size_;
    std::memcpy(text_ + size_, s.data(), n);
    size_ += n;
  }
  void add(int value) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    add(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[4096];
  std::size_t size_ = 0;
};

const char* message_of(int number) {
  switch (number) {
    case kEndOfFile:
      return "end-of-file during read, unit %d, file %s";
    case kConversionError:
      return "input conversion error, unit %d, file %s";
    case kReadError:
      return "error during read, unit %d, file %s";
    case kWriteError:
      return "error during write, unit %d, file %s";
    case kReadOnlyFile:
      return "write to READONLY file, unit %d, file %s";
    case kPermissionDenied:
      return "permission to access file denied, unit %d, file %s";
    case kFileNotFound:
      return "file not found, unit %d, file %s";
    case kBadFileName:
      return "file name specification error, unit %d, file %s";
    case kNoSuchDevice:
      return "no such device, unit %d, file %s";
    case kOutOfMemory:
      return "insufficient virtual memory, unit %d, file %s";
    default:
      return "open failure, unit %d, file %s";
  }
}

// The signals that end a run from outside; each hands the completed records over first.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void on_ending_signal(int number) {
  for (OutputStream& s : outputs) s.hand_over_at_signal();
  // Then the end the signal has without this handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(number, &plain, nullptr);
  raise(number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void on_allocation_failure() {
  out_of_memory();
}

}  // namespace

bool OutputStream::hand_over(std::size_t end) {
  bool ok = true;
  if (end > 0) {
    hand_over_offset = written;
    hand_over_end = end;
    handing_over.store(true, std::memory_order_release);
    std::size_t done = 0;
    ok = write_all(fd, buffer.data(), end, done);
    written += done;
    if (ok && regular && !cut) {
      // An existing file keeps nothing after the first record this run writes.
      cut = true;
      if (ftruncate(fd, static_cast<off_t>(written)) != 0) ok = false;
    } else if (!ok && regular && written > 0) {
      // Part of a record may have reached the file: it is cut back to its last whole record, and
      // the next byte would go right after it.
      written = hand_over_offset + last_record_end(buffer.data(), done);
      cut = true;
      if (ftruncate(fd, static_cast<off_t>(written)) == 0)
        lseek(fd, static_cast<off_t>(written), SEEK_SET);
    }
  }
  complete.store(0, std::memory_order_relaxed);
  buffer.clear();
  handing_over.store(false, std::memory_order_release);
  return ok;
}

void OutputStream::hand_over_at_signal() {
  if (!is_open || is_console || read_only) return;
  const char* const data = buffer.data();
  std::uint64_t offset;
  std::size_t from;
  std::size_t end;
  if (handing_over.load(std::memory_order_acquire)) {
    // A regular file's offset tells how much of the buffer it holds; what a pipe or a device took
    // is not known, and nothing is written twice.
    if (!regular) return;
    offset = hand_over_offset;
    end = hand_over_end;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) < offset) return;
    from = static_cast<std::size_t>(static_cast<std::uint64_t>(at) - offset);
    if (from >= end) return;
  } else {
    offset = written;
    from = 0;
    end = complete.load(std::memory_order_acquire);
    if (end == 0) return;
  }
  std::size_t done = 0;
  if (write_all(fd, data + from, end - from, done)) {
    if (regular && !cut) ftruncate(fd, static_cast<off_t>(offset + end));
  } else if (regular && offset + from + done > 0) {
    ftruncate(fd, static_cast<off_t>(offset + last_record_end(data, from + done)));
  }
}

bool OutputStream::flush_quietly() {
  return hand_over(complete.load(std::memory_order_relaxed));
}

void OutputStream::flush() {
  if (is_console) {
    for (OutputStream& s : outputs)
      if (!s.is_console && s.is_open) s.flush();
  }
  if (buffer.empty()) return;
  complete.store(buffer.size(), std::memory_order_release);
  if (!hand_over(buffer.size())) fatal_error(kWriteError, static_cast<OutStream>(number));
}

// Reads more bytes after what the buffer holds; false at the end of the input.
bool InputStream::fill() {
  std::size_t chunk = std::size_t{1} << 18;
  if (is_console) {
    if (seekable < 0) seekable = lseek(fd, 0, SEEK_CUR) >= 0 ? 1 : 0;
    chunk = seekable == 1 ? 4096 : 1;
  }
  const std::size_t old = buffer.size();
  buffer.reserve(old + chunk);
  // A pipe or a device may make the read wait for its writer: the records completed so far reach
  // the system first. (Console statements hand them over before every typed line.)
  if (!is_console && !regular && would_wait(fd)) hand_over_output();
  for (;;) {
    const ssize_t r = ::read(fd, buffer.data() + old, chunk);
    if (r > 0) {
      buffer.resize(old + static_cast<std::size_t>(r));
      return true;
    }
    if (r == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_ready(fd, POLLIN);
      continue;
    }
    // A console input that is not there at all reads as ended.
    if (errno == EBADF && is_console) return false;
    fatal_error(kReadError, static_cast<InStream>(number));
  }
}

bool InputStream::next(std::string_view& record) {
  if (ended) return false;
  std::size_t scanned = begin;
  for (;;) {
    const char* const base = buffer.data();
    const void* lf = scanned < buffer.size()
                         ? std::memchr(base + scanned, '\n', buffer.size() - scanned)
                         : nullptr;
    std::size_t end;
    std::size_t after;
    if (lf != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      after = end + 1;
      if (end > begin && base[end - 1] == '\r') --end;
    } else if (eof) {
      if (begin == buffer.size()) {
        ended = true;
        return false;
      }
      end = after = buffer.size();  // a last line without line feed is still a record
    } else {
      if (buffer.size() - begin > kMaxRecord) {
        // No layout reaches this far: the rest of an overlong record is read and dropped.
        buffer.resize(begin + kMaxRecord);
      }
      // Before reading more, drop what earlier records used: only the start of the current
      // record moves to the front of the buffer.
      if (begin > 0) {
        buffer.erase_front(begin);
        begin = 0;
      }
      scanned = buffer.size();
      if (!fill()) eof = true;
      continue;
    }
    record = std::string_view(base + begin, end - begin);
    begin = after;
    if (record.size() == 1 && record[0] == '\x1a') {
      ended = true;  // a record of the single byte 26 ends the stream for good
      return false;
    }
    return true;
  }
}

void InputStream::give_back() {
  const std::size_t ahead = buffer.size() - begin;
  if (ahead == 0 || ended) return;
  if (lseek(fd, -static_cast<off_t>(ahead), SEEK_CUR) >= 0) {
    buffer.clear();
    begin = 0;
    eof = false;
  }
}

void mark_whole_records() {
  for (OutputStream& s : outputs) s.complete.store(s.buffer.size(), std::memory_order_release);
}

OutputStream& output(int number) {
  OutputStream& s = find_output(number);
  mark_whole_records();
  current_stream = number;
  return s;
}

InputStream& input(int number) {
  InputStream& s = find_input(number);
  mark_whole_records();
  current_stream = number;
  return s;
}

void hand_over_output() {
  for (OutputStream& s : outputs)
    if (s.is_open) s.flush();
}

// The end of the fatal path: every stream closed, the process ended with its status.
[[noreturn]] void end_fatal() {
  for (OutputStream& s : outputs) close_output(s);
  for (InputStream& s : inputs) close_input(s);
  in_fatal_path = false;
  exit_handler(fatal_status);
  std::_Exit(fatal_status);
}

// The fatal-error path, shared by both overloads of fatal_error and the lack of memory.
[[noreturn]] void fatal(int number, int unit, const std::string& name) {
  DiagnosticLine line;
  line.add("tavrek: severe (");
  line.add(number);
  line.add("): ");
  for (const char* p = message_of(number); *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      line.add(unit);
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      line.add(name);
      ++p;
    } else {
      line.add(std::string_view(p, 1));
    }
  }
  line.add("\n");

  if (!in_fatal_path) {
    in_fatal_path = true;
    // Every completed record is handed over first; a stream that refuses is left alone.
    for (OutputStream& s : outputs)
      if (s.is_open) s.flush_quietly();
  }
  for (OutputStream& s : outputs) {
    s.complete.store(0, std::memory_order_relaxed);
    s.buffer.clear();
  }
  fatal_status = static_cast<int>(0xC0000000u + static_cast<unsigned>(number));
  // The diagnostic line, then where the run was (the listing of the active routines). Should
  // memory run out while the listing is made, the run ends without it.
  std::size_t ignored = 0;
  write_all(2, line.view().data(), line.view().size(), ignored);
  std::string listing;
  try {
    listing = place_listing(number);
  } catch (const std::bad_alloc&) {
    listing.clear();
  }
  write_all(2, listing.data(), listing.size(), ignored);
  end_fatal();
}

void out_of_memory() {
  // Within the fatal path, after its diagnostic line: the path ends here.
  if (in_fatal_path) end_fatal();
  std::free(memory_reserve);
  memory_reserve = nullptr;
  for (const OutputStream& s : outputs)
    if (s.number == current_stream) fatal(kOutOfMemory, s.number, s.name);
  for (const InputStream& s : inputs)
    if (s.number == current_stream) fatal(kOutOfMemory, s.number, s.name);
  no_such_stream(current_stream);
}

}  // namespace detail

using detail::find_input;
using detail::find_output;

void prepare_process() {
  // Standard input, output and error, where closed: /dev/null, or failing that an empty pipe (its
  // reading end for the input, its writing end with no reader for the others).
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int keep = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (keep < 0) {
      int ends[2];
      if (pipe(ends) != 0) continue;
      keep = ends[fd == 0 ? 0 : 1];
      const int other = ends[fd == 0 ? 1 : 0];
      if (other != fd) ::close(other);
    }
    if (keep != fd) {
      dup2(keep, fd);
      ::close(keep);
    }
  }

  // A write beyond the file-size limit fails with EFBIG, like one on a full disk.
  signal(SIGXFSZ, SIG_IGN);

  struct sigaction ending {};
  ending.sa_handler = detail::on_ending_signal;
  sigemptyset(&ending.sa_mask);
  for (const int number : detail::kEndingSignals) sigaddset(&ending.sa_mask, number);
  for (const int number : detail::kEndingSignals) {
    struct sigaction was {};
    if (sigaction(number, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(number, &ending, nullptr);
  }

  std::set_new_handler(detail::on_allocation_failure);
  if (detail::memory_reserve == nullptr)
    detail::memory_reserve = std::malloc(detail::kMemoryReserve);
}

void open_for_writing(OutStream stream, std::string_view name) {
  detail::OutputStream& s = find_output(static_cast<int>(stream));
  s.name = std::string(detail::trim(name));
  s.read_only = s.regular = s.cut = s.line_open = false;
  s.written = 0;
  s.complete.store(0, std::memory_order_relaxed);
  s.buffer.clear();
  // A name with a NUL byte would name another file to the system.
  if (s.name.find('\0') != std::string::npos) fatal_error(kBadFileName, stream);
  int fd = ::open(s.name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY) {
      // A write-protected file: opened for reading only; its first record ends the run.
      fd = ::open(s.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0 && detail::is_folder(fd)) {
        ::close(fd);
        fd = -1;
      }
      if (fd >= 0) s.read_only = true;
    }
    if (fd < 0) fatal_error(detail::open_failure(error), stream);
  }
  detail::make_blocking(fd);
  s.fd = fd;
  s.regular = detail::is_regular(fd);
  s.is_open = true;
  // The data file must not be the power-flow file under another name: writing it would destroy
  // the records still to be read. Nothing has been written yet.
  const detail::InputStream& power_flow = find_input(static_cast<int>(InStream::PowerFlow));
  if (power_flow.is_open && detail::same_file(fd, power_flow.fd))
    fatal_error(kOpenFailure, OutStream::DataFile);
}

void open_for_reading(InStream stream, std::string_view name) {
  detail::InputStream& s = find_input(static_cast<int>(stream));
  s.name = std::string(detail::trim(name));
  s.ended = s.eof = false;
  s.buffer.clear();
  s.begin = 0;
  if (s.name.find('\0') != std::string::npos) fatal_error(kBadFileName, stream);
  const int fd = ::open(s.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fatal_error(detail::open_failure(errno), stream);
  if (detail::is_folder(fd)) {
    ::close(fd);
    fatal_error(kPermissionDenied, stream);
  }
  detail::make_blocking(fd);
  s.fd = fd;
  s.regular = detail::is_regular(fd);
  s.is_open = true;
  // As in open_for_writing, whichever of the two files is opened second.
  const detail::OutputStream& data = find_output(static_cast<int>(OutStream::DataFile));
  if (data.is_open && detail::same_file(fd, data.fd))
    fatal_error(kOpenFailure, OutStream::DataFile);
}

void close_stream(OutStream stream) {
  detail::OutputStream& s = find_output(static_cast<int>(stream));
  if (!s.is_open) return;
  s.flush();
  // The console is never closed; a data file whose close fails may lack its last records.
  if (!detail::close_output(s)) fatal_error(kWriteError, stream);
}

void close_stream(InStream stream) {
  detail::close_input(find_input(static_cast<int>(stream)));
}

void fatal_error(int number, OutStream stream) {
  const detail::OutputStream& s = find_output(static_cast<int>(stream));
  detail::fatal(number, s.number, s.name);
}

void fatal_error(int number, InStream stream) {
  const detail::InputStream& s = find_input(static_cast<int>(stream));
  detail::fatal(number, s.number, s.name);
}

void stop() {
  for (detail::OutputStream& s : detail::outputs) close_stream(static_cast<OutStream>(s.number));
  for (detail::InputStream& s : detail::inputs) close_stream(static_cast<InStream>(s.number));
  detail::exit_handler(0);
  std::_Exit(0);
}

void reset_streams() {
  for (detail::OutputStream& s : detail::outputs) {
    s.complete.store(0, std::memory_order_relaxed);
    s.buffer.clear();
    detail::close_output(s);
    s.line_open = false;
  }
  for (detail::InputStream& s : detail::inputs) {
    detail::close_input(s);
    s.buffer.clear();
    s.begin = 0;
    s.ended = s.eof = false;
    s.seekable = -1;
  }
  detail::in_fatal_path = false;
  detail::current_stream = static_cast<int>(OutStream::Console);
}

void end_open_line() {
  detail::OutputStream& s = find_output(static_cast<int>(OutStream::Console));
  if (!s.line_open) return;
  s.buffer.append("\r\n", 2);
  s.line_open = false;
  s.flush();
}

void hand_over_console() {
  detail::hand_over_output();
  find_input(static_cast<int>(InStream::Console)).give_back();
}

void set_exit_handler(ExitHandler handler) {
  detail::exit_handler = handler != nullptr ? handler : detail::default_exit;
}

}  // namespace kolven::record
