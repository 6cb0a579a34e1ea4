// kolven-answers on the largest files: the network of 99999 buses and 99999 branches (NB written
// as asterisks, counted from the "barra" records), and a data file whose first line is tens of
// megabytes long. The session comes back, and the memory the program takes stays small whatever
// the size of its input (its peak resident size is read from the kernel; time is left to
// answers_timing).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/check/large_network.hpp"

namespace kolven::answers_test {
namespace {

namespace ck = kolven::check_test;

struct Peak {
  int status = -1;
  long kilobytes = 0;  // peak resident size
  std::string err;
};

// kolven-answers with `args` in `dir`, its standard output to `out`: its status and peak memory.
Peak measured(const std::filesystem::path& dir, const std::vector<std::string>& args,
              const std::filesystem::path& out) {
  testing::Scratch io;
  const std::filesystem::path err = io.path() / "err";
  std::vector<std::string> words = {KOLVEN_ANSWERS_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    testing::enter_child(dir, "/dev/null", out, err);
    execv(argv[0], argv.data());
    _exit(126);
  }
  Peak p;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) p.status = WEXITSTATUS(status);
  p.kilobytes = usage.ru_maxrss;
  p.err = testing::read_file(err);
  return p;
}

// Far less than either file of the largest network (15 MB each). The sanitizers' own memory
// (shadow memory, freed blocks held back) is not the program's: a sanitized build sets no bound.
#ifdef KOLVEN_SANITIZED
constexpr long kBoundedKilobytes = 1L << 40;
#else
constexpr long kBoundedKilobytes = 12 * 1024;
#endif

TEST(AnswersLarge, LargestNetworkComesBackInLittleMemory) {
  testing::Scratch dir;
  const testing::Result made = ck::make_largest_data_file(dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  const Peak p = measured(dir.path(), {"rede.dad", "rede.din"}, dir.path() / "sessao.txt");
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
  EXPECT_LT(p.kilobytes, kBoundedKilobytes);
  // The session typed, NB included, although "dimsist" holds it as "***".
  testing::expect_same_bytes("session", ck::session_input(ck::kLargestCount, ck::kLargestCount),
                             testing::read_file(dir.path() / "sessao.txt"));
}

TEST(AnswersLarge, LongLinesAreNotHeldWhole) {
  // A first line of 40 MB, where the title's 80 columns are: kept to the columns that matter.
  // (The files are made and let go before the program starts: a child process starts with the
  // memory of the test.)
  testing::Scratch dir;
  {
    std::string data(40u << 20, 'x');
    data += "\r\ndimsist  0         0         0         0         0         0\r\n";
    testing::write_file(dir.path() / "dados.dad", data);
    data.replace(0, 40u << 20, 40u << 20, '1');
    testing::write_file(dir.path() / "fluxo.din", data);
  }
  const Peak p = measured(dir.path(), {"dados.dad", "fluxo.din"}, dir.path() / "sessao.txt");
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err.rfind("dados.dad:1:81: erro: o titulo tem 41943040 caracteres", 0), 0u) << p.err;
  EXPECT_LT(p.kilobytes, kBoundedKilobytes);
}

}  // namespace
}  // namespace kolven::answers_test
