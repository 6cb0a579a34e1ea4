// The engine's four streams and how their bytes reach the operating system. Internal to the
// record engine; the rest of the program uses record.hpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "record/buffer.hpp"

namespace kolven::record::detail {

// A stream that writes records: the console output or the stability data file.
//
// Its buffer holds records not yet handed over; `complete` tells how many of its first bytes are
// whole records. A signal that ends the run hands exactly those over, so the data file never ends
// in part of a record; a refused or short write cuts a regular file back to its last whole record.
struct OutputStream {
  OutputStream(int n, std::string_view nm, int d, bool console)
      : number(n), name(nm), fd(d), is_open(console), is_console(console) {}

  int number;
  std::string name;
  int fd = -1;
  bool is_open = false;
  bool is_console = false;    // always open, never closed
  bool read_only = false;     // an existing file that could be opened for reading only
  bool regular = false;       // a regular file, which is cut after the first record written
  bool cut = false;           // the cut has been made
  bool line_open = false;     // the last record had no record end ($)
  std::uint64_t written = 0;  // bytes of this run in the file: its offset, for a regular file
  Buffer buffer;              // completed records not yet handed over
  // The first bytes of the buffer that are whole records: set at the start of every statement and
  // when the buffer is handed over; the bytes after them belong to a statement still running.
  std::atomic<std::size_t> complete{0};
  // While the buffer is being written: the offset in the file of its first byte, and the end of
  // what is being written.
  std::atomic<bool> handing_over{false};
  std::uint64_t hand_over_offset = 0;
  std::size_t hand_over_end = 0;

  // Hands every buffered byte to the operating system; a refusal ends the run (38). Called between
  // statements only, when the buffer holds whole records. On the console, the data file's records
  // go first, so that a record that cannot be written ends the run before the next screen.
  void flush();
  // Hands over the whole records only, without the fatal path: false when the system refused
  // (used by the fatal path). The buffer is empty afterwards.
  bool flush_quietly();
  // Writes the first `end` bytes of the buffer, which are whole records, and empties it. After a
  // refusal or a short write, a regular file is cut back to the end of its last whole record.
  bool hand_over(std::size_t end);
  // The same from a signal handler, which may have interrupted anything, a hand-over included:
  // only async-signal-safe calls, and a regular file's offset tells what it already holds.
  void hand_over_at_signal();
};

// A stream that reads records: the console input or the power-flow results file.
struct InputStream {
  InputStream(int n, std::string_view nm, int d, bool console)
      : number(n), name(nm), fd(d), is_open(console), is_console(console) {}

  int number;
  std::string name;
  int fd = -1;
  bool is_open = false;
  bool is_console = false;  // always open, never closed
  bool regular = false;     // a regular file, whose reads never wait
  int seekable = -1;        // the input can be repositioned: 1 yes, 0 no, -1 not yet known
  bool ended = false;       // end of stream seen (or a record of the single byte 26)
  bool eof = false;         // the operating system reported the end
  Buffer buffer;            // bytes read, not yet consumed, from `begin`
  std::size_t begin = 0;

  // The longest record kept whole; no layout reaches that far, and no command line is so long.
  static constexpr std::size_t kMaxRecord = std::size_t{1} << 22;

  // The next record, without its line end; valid until the next call. False at the end of the
  // stream; a refused read ends the run (39).
  bool next(std::string_view& record);
  // Reads more bytes after those the buffer holds; false at the end of the input. A console input
  // that cannot be repositioned (a pipe, a terminal) is read a byte at a time, as a shell reads
  // it, so that no byte after the current line is taken from a command run at the pause.
  bool fill();
  // Gives back to the operating system the bytes read ahead, where the input can be repositioned,
  // so that a command run from the console pause reads on from the right place.
  void give_back();
};

// The stream of a number, at the start of a statement on it: every output buffer holds whole
// records at that moment, and is marked so. A number that names no stream is a fault of the
// program and stops it.
OutputStream& output(int number);
InputStream& input(int number);

// Marks what every output buffer holds as whole records: called by output() and input() at the
// start of every statement, and fit to be called at the end of one.
void mark_whole_records();

// Hands every completed record of every output stream to the operating system.
void hand_over_output();

}  // namespace kolven::record::detail
