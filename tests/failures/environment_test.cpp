// Runs in a hostile environment, through the real binary: the data file named as the power-flow
// file, a full disk, a file-size limit, closed standard descriptors, signals while the power-flow
// file stalls, too little memory, typed lines through a pipe. Whatever ends the run, the data file
// ends on a whole record (or is untouched where nothing was written), the status and the first
// line of standard error are those of the table, and the power-flow file is unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/failures/session.hpp"
#include "tests/support/run.hpp"

namespace fs = std::filesystem;

namespace kolven::testing {
namespace {

const fs::path kExamples = fs::path(KOLVEN_SOURCE_DIR) / "examples";

// The lines of a text, each without its LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The first bytes of `text` up to the end of its last record that lies within `limit` bytes.
std::string whole_records_within(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const std::size_t lf = text.rfind('\n', limit - 1);
  return lf == std::string::npos ? std::string() : text.substr(0, lf + 1);
}

// A network of the worked example grown to `buses` copies of its first bus line and `branches`
// copies of its branch line: its power-flow file, the typed lines of the worked session on it and
// the data file that session writes. A record's running number takes two columns, so from 100 on
// it is written as two asterisks.
struct Network {
  int buses;
  int branches;
  std::string typed_size;  // the system-size line, NB and NL in their columns, NG 1
  std::string dimsist;     // the record that line gives

  std::string din() const {
    std::string s;
    for (int k = 0; k < buses; ++k) s += kBus1;
    for (int k = 0; k < branches; ++k) s += kBranch;
    return s;
  }
  std::vector<std::string> typed() const {
    std::vector<std::string> lines = kTyped;
    lines[1] = typed_size;
    return lines;
  }
  // The records of the session, or of its first `buses_done` buses when the run stops there.
  std::string records(int buses_done = -1) const {
    const auto number = [](int k) {
      return k < 10 ? " " + std::to_string(k) : k < 100 ? std::to_string(k) : std::string("**");
    };
    std::string s = kRecords[0] + "\r\n" + dimsist + "\r\n";
    for (std::size_t i = 2; i < 6; ++i) s += kRecords[i] + "\r\n";
    const int shown = buses_done < 0 ? buses : buses_done;
    for (int k = 1; k <= shown; ++k) s += "barra" + number(k) + kRecords[6].substr(7) + "\r\n";
    if (buses_done >= 0) return s;
    for (int k = 1; k <= branches; ++k) s += "ramo" + number(k) + kRecords[8].substr(6) + "\r\n";
    for (std::size_t i = 9; i < kRecords.size(); ++i) s += kRecords[i] + "\r\n";
    return s;
  }
};

// ---------------------------------------------------------------------------------------------

TEST(Environment, DataFileThatIsThePowerFlowFileIsRefusedBeforeAnythingIsWritten) {
  const std::string din = read_file(kExamples / "caso.din");
  // The sample session, the data file named x and, as x.dad exists, overwritten.
  std::vector<std::string> typed = lines_of(read_file(kExamples / "caso.txt"));
  ASSERT_EQ("caso1", typed[3]);
  typed[3] = "x";
  typed.insert(typed.begin() + 4, "n");
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    Scratch dir;
    write_file(dir.path() / "caso.din", din);
    if (hard) {
      fs::create_hard_link(dir.path() / "caso.din", dir.path() / "x.dad");
    } else {
      fs::create_symlink("caso.din", dir.path() / "x.dad");
    }
    const Result r = run_kolven(dir.path(), joined(typed));
    EXPECT_EQ(30, r.status);
    EXPECT_EQ("tavrek: severe (30): open failure, unit 55, file x.dad\n", diagnostic_line(r.err));
    expect_same_bytes("caso.din", din, read_file(dir.path() / "caso.din"));
    EXPECT_EQ(hard, fs::is_regular_file(fs::symlink_status(dir.path() / "x.dad")));
  }
}

// Whether this machine lets a test mount a small file system of its own (a tmpfs in a mount
// namespace, as root or in a user namespace).
bool can_mount_tmpfs() {
  Scratch dir;
  const std::string command = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " +
                              dir.path().string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(Environment, FullDiskOrFileSizeLimitLeavesWholeRecords) {
  struct Row {
    const char* what;
    Network network;
    bool tmpfs;             // the data file on a 64 KiB tmpfs; otherwise under a 100 KiB limit
    const char* not_shown;  // the screen after the record that could not be written
  };
  const Network large{2000, 2000, "           2000     1  2000",
                      "dimsist***         1      2000         0         0         0"};
  // 794 buses and a branch fill the disk to 64 bytes short of full: the first generator's records
  // do not fit.
  const Network nearly_full{794, 1, "            794     1     1",
                            "dimsist794         1         1         0         0         0"};
  const Row rows[] = {
      {"disk full in the network transfer", large, true, "Dados do Gerador"},
      {"disk full at the generator screens", nearly_full, true, "LINHA DE DADOS 1/3"},
      {"file-size limit in the network transfer", large, false, "Dados do Gerador"},
  };
  const bool tmpfs = can_mount_tmpfs();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.tmpfs && !tmpfs) {
      std::cout << "skipped (no tmpfs can be mounted here): " << row.what << "\n";
      continue;
    }
    Scratch dir;
    write_file(dir.path() / "caso.din", row.network.din());
    RunOptions o;
    std::string name = "saida";
    if (row.tmpfs) {
      // The data file goes to a tmpfs mounted on "disco", copied out before the mount goes.
      name = "disco/x";
      fs::create_directory(dir.path() / "disco");
      o.prefix = {"unshare",
                  "-rm",
                  "sh",
                  "-c",
                  "mount -t tmpfs -o size=64k tmpfs disco || exit 125; \"$1\"; s=$?; "
                  "cat disco/x.dad > x.dad; exit $s",
                  "sh"};
    } else {
      o.prefix = {"prlimit", "--fsize=102400", "--"};
    }
    o.input = session(row.network.typed(), name);
    const Result r = run_kolven(dir.path(), o);
    EXPECT_EQ(38, r.status);
    EXPECT_EQ(diagnostic(38, "error during write", 55, name + ".dad"), diagnostic_line(r.err));
    const std::string dad = read_file(dir.path() / (row.tmpfs ? "x.dad" : "saida.dad"));
    expect_same_bytes("data file",
                      whole_records_within(row.network.records(), row.tmpfs ? 65536 : 102400), dad);
    EXPECT_EQ(std::string::npos, r.out.find(row.not_shown));
  }
}

TEST(Environment, ClosedStandardDescriptorsTakeNoFileOfTheRun) {
  const std::string caso_dad = read_file(kExamples / "caso.dad");
  const std::vector<std::string> typed = lines_of(read_file(kExamples / "caso.txt"));
  struct Row {
    const char* redirection;
    std::size_t typed_lines;  // of the sample session
    int status;
    std::size_t records;  // of the sample data file
  };
  const Row rows[] = {
      // The typed lines end at the disturbance details: 24, and no diagnostic anywhere.
      {"2>&-", 8, 24, 4},
      // The screens go nowhere; the run is whole.
      {">&-", typed.size(), 0, 49},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.redirection);
    Scratch dir;
    fs::copy_file(kExamples / "caso.din", dir.path() / "caso.din");
    RunOptions o;
    o.prefix = {"sh", "-c", std::string("exec \"$0\" ") + row.redirection};
    o.input = joined(std::vector<std::string>(typed.begin(), typed.begin() + row.typed_lines));
    const Result r = run_kolven(dir.path(), o);
    EXPECT_EQ(row.status, r.status);
    std::size_t end = 0;
    for (std::size_t k = 0; k < row.records; ++k) end = caso_dad.find('\n', end) + 1;
    expect_same_bytes("caso1.dad", caso_dad.substr(0, end), read_file(dir.path() / "caso1.dad"));
  }
}

// In a child just forked to run kolven in `dir` on the files "stdin", "stdout" and "stderr" of
// `io`: the four ending signals at their default actions and unblocked, and no core file.
void enter_signalled_child(const fs::path& dir, const fs::path& io) {
  enter_child(dir, io / "stdin", io / "stdout", io / "stderr");
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
}

// kolven started in the background in `dir` with the typed lines `input` (from a file), the four
// ending signals at their default actions and no core file.
class Background {
 public:
  Background(const fs::path& dir, const std::string& input) {
    write_file(io_.path() / "stdin", input);
    pid_ = fork();
    if (pid_ == 0) {
      enter_signalled_child(dir, io_.path());
      execl(KOLVEN_BINARY, KOLVEN_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Background() {
    if (!done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // Waits until the program is blocked in a read of a file other than its standard input; false
  // when it ended or the time ran out.
  bool wait_blocked_on_file() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const fs::path syscall = fs::path("/proc") / std::to_string(pid_) / "syscall";
    while (std::chrono::steady_clock::now() < deadline) {
      if (ended()) return false;
      const std::string now = read_file(syscall);
      if (now.rfind("0 0x", 0) == 0 && now.rfind("0 0x0 ", 0) != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  bool ended() {
    if (!done_ && waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
    return done_;
  }

  void send(int signal_number) { kill(pid_, signal_number); }

  Result wait() {
    if (!done_) waitpid(pid_, &status_, 0);
    done_ = true;
    return testing::ended(status_, io_.path());
  }

 private:
  Scratch io_;
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = 0;
};

TEST(Environment, SignalWhileThePowerFlowFileStallsKeepsEveryCompletedRecord) {
  // The power-flow file is a FIFO that delivers 100 bus lines of 200, then nothing.
  const Network network{200, 1, "            200     1     1",
                        "dimsist200         1         1         0         0         0"};
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    Scratch dir;
    const fs::path fifo = dir.path() / "caso.din";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // Opened for reading and writing, the FIFO always has a writer, which never ends it.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::string hundred;
    for (int k = 0; k < 100; ++k) hundred += kBus1;
    ASSERT_EQ(static_cast<ssize_t>(hundred.size()), write(writer, hundred.data(), hundred.size()));
    Background run(dir.path(), session(network.typed()));
    ASSERT_TRUE(run.wait_blocked_on_file());
    run.send(signal_number);
    const Result r = run.wait();
    close(writer);
    EXPECT_EQ(signal_number, r.signal);
    EXPECT_EQ("", r.err);
    expect_same_bytes("saida.dad", network.records(100), read_file(dir.path() / "saida.dad"));
  }
}

// What a traced run showed when it was stopped: the system call's line in /proc, and the offset
// of the descriptor it was made on.
struct Stop {
  bool reached = false;
  std::string syscall;  // "number fd address count ..."
  std::uint64_t offset = 0;
};

// kolven run under ptrace up to the entry of its `nth` system call `number` (read or write) on the
// file whose name ends in `file`; there it is sent `signal_number` and let go, so that the signal
// arrives right after that call, whatever the program holds at that moment.
Result signal_at_call(const fs::path& dir, const std::string& input, long number,
                      const std::string& file, int nth, int signal_number, Stop& stop) {
  Scratch io;
  write_file(io.path() / "stdin", input);
  const pid_t pid = fork();
  if (pid == 0) {
    enter_signalled_child(dir, io.path());
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execl(KOLVEN_BINARY, KOLVEN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the start of the program
  Result r;
  if (WIFSTOPPED(status)) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    const std::string proc = "/proc/" + std::to_string(pid);
    bool inside = false;  // between the entry and the exit of a call
    int seen = 0;
    int pass = 0;  // a signal of the program's own, passed on
    for (;;) {
      ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
      pass = 0;
      if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        pass = WSTOPSIG(status);
        continue;
      }
      inside = !inside;
      if (!inside) continue;
      const std::string call = read_file(proc + "/syscall");
      long nr = -1;
      int fd = -1;
      if (std::sscanf(call.c_str(), "%ld 0x%x", &nr, &fd) != 2 || nr != number) continue;
      std::error_code ignored;
      const std::string target = fs::read_symlink(proc + "/fd/" + std::to_string(fd), ignored);
      if (!target.ends_with(file) || ++seen < nth) continue;
      stop.reached = true;
      stop.syscall = call;
      const std::string info = read_file(proc + "/fdinfo/" + std::to_string(fd));
      std::sscanf(info.c_str(), "pos: %" SCNu64, &stop.offset);
      kill(pid, signal_number);
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      waitpid(pid, &status, 0);
      break;
    }
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = read_file(io.path() / "stdout");
  r.err = read_file(io.path() / "stderr");
  return r;
}

TEST(Environment, SignalDuringTheNetworkTransferHandsOverEveryCompletedRecordOnce) {
  const Network network{20000, 1, "          20000     1     1",
                        "dimsist***         1         1         0         0         0"};
  const long kBusLine = static_cast<long>(kBus1.size());
  struct Row {
    const char* what;
    long call;
    const char* file;
    int nth;
  };
  const Row rows[] = {
      // Records built since the last hand-over wait in memory while the next lines are read.
      {"before a read of the power-flow file", SYS_read, "caso.din", 3},
      // A hand-over under way: the records it writes reach the file once.
      {"during a hand-over to the data file", SYS_write, "saida.dad", 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Case c(network.din());
    Stop stop;
    const Result r = signal_at_call(c.dir.path(), session(network.typed()), row.call, row.file,
                                    row.nth, SIGTERM, stop);
    if (r.status == 126) GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_TRUE(stop.reached) << "status " << r.status << ", signal " << r.signal;
    EXPECT_EQ(SIGTERM, r.signal);
    EXPECT_EQ("", r.err);
    std::string expected;
    if (row.call == SYS_read) {
      // Every bus line read whole so far has given its record.
      expected = network.records(static_cast<int>(stop.offset / kBusLine));
    } else {
      // What the file held, and the records being written.
      unsigned long long count = 0;
      ASSERT_EQ(1, std::sscanf(stop.syscall.c_str(), "%*d %*x %*x 0x%llx", &count));
      expected = network.records().substr(0, stop.offset + count);
      ASSERT_TRUE(expected.ends_with("\r\n"));
    }
    expect_same_bytes("saida.dad", expected, read_file(c.dad()));
  }
}

TEST(Environment, OutOfMemoryEndsThroughTheFatalPathWithTheRecordsKept) {
#ifdef KOLVEN_SANITIZED
  GTEST_SKIP() << "the sanitizers need far more address space than the limit leaves";
#endif
  // A line of 100 MB (a sparse file: NUL bytes that take no disk) in the power-flow file, or typed
  // as the title, under an address-space limit that leaves room for the program but not for the
  // longest record it keeps.
  struct Row {
    bool typed;
    int unit;
    std::string file;
    std::size_t records;
  };
  const Row rows[] = {{false, 44, "caso.din", 6}, {true, -4, "CONIN$", 0}};
  constexpr off_t kLine = 100'000'000;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Case c;
    Scratch io;
    const fs::path input = io.path() / "typed";
    if (row.typed) {
      const std::string head = "\n\ncaso\nsaida\n";
      write_file(input, head);
      fs::resize_file(input, head.size() + kLine);
      std::string rest = "\n";
      for (std::size_t i = 1; i < kTyped.size(); ++i) rest += kTyped[i] + "\n";
      const int fd = open(input.c_str(), O_WRONLY | O_APPEND);
      ASSERT_EQ(static_cast<ssize_t>(rest.size()), write(fd, rest.data(), rest.size()));
      close(fd);
    } else {
      write_file(input, session(kTyped));
      write_file(c.dir.path() / "caso.din", "");
      fs::resize_file(c.dir.path() / "caso.din", kLine);
    }
    RunOptions o;
    o.prefix = {
        "prlimit", "--as=" + std::to_string(10 << 20), "--", "sh", "-c", "exec \"$0\" < \"$1\""};
    o.args = {input.string()};
    const Result r = run_kolven(c.dir.path(), o);
    EXPECT_EQ(41, r.status);
    EXPECT_EQ(diagnostic(41, "insufficient virtual memory", row.unit, row.file),
              diagnostic_line(r.err));
    expect_same_bytes("saida.dad", records(row.records), read_file(c.dad()));
  }
}

TEST(Environment, PauseCommandReadsTheLineAfterItsOwnFromAFileOrAPipe) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "through a pipe" : "from a file");
    Case c;
    RunOptions o;
    o.input = "read x; echo \"[$x]\" > lido\nlinha para o comando\n" + session(kTyped);
    if (pipe) o.prefix = {"sh", "-c", "cat | \"$0\""};
    const Result r = run_kolven(c.dir.path(), o);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("[linha para o comando]\n", read_file(c.dir.path() / "lido"));
    expect_same_bytes("saida.dad", records(kRecords.size()), read_file(c.dad()));
  }
}

TEST(Environment, PauseCommandTheSystemRefusesIsReportedAndThePauseComesAgain) {
  // A command line beyond the system's limit for one argument (128 KiB).
  Case c;
  const Result r =
      run_kolven(c.dir.path(), "true " + std::string(140000, 'x') + "\n" + session(kTyped));
  EXPECT_EQ(0, r.status);
  const std::string pause = "Vesker Pause - Enter command<CR> or <CR> to continue.\r\n";
  EXPECT_NE(std::string::npos,
            r.out.find(pause + " *** Comando nao executado: linha longa demais ***\r\n" + pause))
      << visible(r.out.substr(0, 2000));
  expect_same_bytes("saida.dad", records(kRecords.size()), read_file(c.dad()));
}

TEST(Environment, PowerFlowFileInAFolderThatCannotBeSearchedIsOpenedAndRefused) {
  const auto prefix = unprivileged();
  if (!prefix) GTEST_SKIP() << "no way to run as a user that file modes bind (setpriv failed)";
  Case c;
  fs::create_directory(c.dir.path() / "p");
  fs::copy_file(c.dir.path() / "caso.din", c.dir.path() / "p" / "caso.din");
  fs::permissions(c.dir.path(), fs::perms::all);
  fs::permissions(c.dir.path() / "p", fs::perms::owner_all);
  RunOptions o;
  o.input = "\n\np/caso\nsaida\n";
  o.prefix = *prefix;
  const Result r = run_kolven(c.dir.path(), o);
  EXPECT_EQ(9, r.status);
  EXPECT_EQ(diagnostic(9, "permission to access file denied", 44, "p/caso.din"),
            diagnostic_line(r.err));
  EXPECT_EQ(std::string::npos, r.out.find("nao existente"));
}

}  // namespace
}  // namespace kolven::testing
