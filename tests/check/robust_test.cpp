// kolven-check on input meant to exhaust it: a device that never ends a line, a 1 GiB file of
// zeros, five million bad line ends, thousands of problems. Memory is limited to 200 MB and time
// to a minute; the checker ends with status 1 and says what it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/check/run_check.hpp"
#include "tests/check/samples.hpp"
#include "tests/support/run.hpp"

namespace fs = std::filesystem;

namespace kolven::check_test {
namespace {

using testing::Result;
using testing::Scratch;
using testing::write_file;

// kolven-check with `args` in `dir`, its address space limited to 200 MB (not in a sanitized
// build, whose shadow memory alone takes more).
Result run_limited(const fs::path& dir, const std::vector<std::string>& args) {
  testing::RunOptions options;
  options.binary = KOLVEN_CHECK_BINARY;
  options.args = args;
#ifndef KOLVEN_SANITIZED
  options.prefix = {"/bin/sh", "-c", "ulimit -v 200000 && exec \"$@\"", "sh"};
#endif
  return testing::run_kolven(dir, options);
}

TEST(CheckBounded, DeviceThatNeverEndsALine) {
  Scratch dir;
  const Result r = run_limited(dir.path(), {"/dev/zero"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_of(r.out),
            (std::vector<std::string>{
                "/dev/zero:1:1: erro: linha sem fim apos 1073807360 caracteres: o resto do arquivo "
                "nao foi lido [F22]",
                "/dev/zero:1:81: erro: linha de 1073807360 caracteres, mais longa que o registro "
                "(80 colunas) [F21]",
                "/dev/zero:2:1: erro: registro faltando: esperado 'dimsist' [F03]"}));
  EXPECT_EQ(r.err, "3 erros, 0 avisos\n");
}

TEST(CheckBounded, SparseFileOfOneGibibyte) {
  Scratch dir;
  write_file(dir.path() / "zeros.dad", "");
  fs::resize_file(dir.path() / "zeros.dad", std::uintmax_t{1} << 30);
  const Result r = run_limited(dir.path(), {"zeros.dad", "zeros.dad"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_of(r.out),
            (std::vector<std::string>{
                "zeros.dad:1:81: erro: linha de 1073741824 caracteres, mais longa que o registro "
                "(80 colunas) [F21]",
                "zeros.dad:1:1073741825: erro: ultima linha sem fim de linha [F02]",
                "zeros.dad:2:1: erro: registro faltando: esperado 'dimsist' [F03]"}));
}

TEST(CheckBounded, FiveMillionLineEndsWithoutCr) {
  Scratch dir;
  write_file(dir.path() / "lf.dad", std::string(5000000, '\n'));
  const Result r = run_limited(dir.path(), {"lf.dad"});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> out = lines_of(r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(),
            "lf.dad:1:1: erro: fim de linha sem CR (e nas 4999999 linhas seguintes) [F01]");
  EXPECT_EQ(
      out.back(),
      "lf.dad:7:1: erro: registro a mais (e mais 4999993 registros ate o fim do arquivo) [F04]");
}

TEST(CheckBounded, AfterAThousandProblemsTheRestAreCounted) {
  // 1500 buses counted by their labels (NB of asterisks), each with a decimal comma.
  std::vector<std::string> lines = worked_example();
  lines.resize(6);
  lines[1] = "dimsist***         1         1         0         0         0";
  for (int b = 1; b <= 1500; ++b) {
    char index[8];
    std::snprintf(index, sizeof index, "%2d", b);
    lines.push_back(std::string("barra") + (b < 100 ? index : "**") +
                    "  1   1,00000   0.00000   0.00000   0.00000    0 0.00   0.00000   0.00000");
  }
  const std::vector<std::string> example = worked_example();
  lines.insert(lines.end(), example.begin() + 8, example.end());
  Scratch dir;
  write_file(dir.path() / "muitos.dad", join(lines));
  const Result r = run_limited(dir.path(), {"muitos.dad"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> out = lines_of(r.out);
  ASSERT_EQ(out.size(), 1000u);
  EXPECT_EQ(out[0], "muitos.dad:2:8: erro: campo NB (I3) preenchido com asteriscos [F08]");
  EXPECT_EQ(out[1], "muitos.dad:7:15: erro: virgula no campo C11-20 (F10.5) [F10]");
  EXPECT_EQ(out[999], "muitos.dad:1005:15: erro: virgula no campo C11-20 (F10.5) [F10]");
  EXPECT_EQ(r.err,
            "kolven-check: mais 501 problemas nao listados (so os primeiros 1000 sao listados)\n"
            "1501 erros, 0 avisos\n");
}

}  // namespace
}  // namespace kolven::check_test
