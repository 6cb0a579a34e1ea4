// kolven's arguments. A session is started without any; --help and --version say what the program
// is and end with status 0; any other argument, or more than one, is refused with a usage line on
// standard error and status 2. None of them may start a session: each runs in a folder that holds
// the sample power-flow file, with the whole sample session waiting on standard input, and must
// leave the folder as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tty/sample.hpp"

namespace fs = std::filesystem;

namespace kolven::testing {
namespace {

// The entries of a folder, by name.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Result run_with(const SampleFolder& folder, const std::vector<std::string>& args) {
  RunOptions options;
  options.args = args;
  options.input = read_file(kExamples / "caso.txt");
  return run_kolven(folder.path(), options);
}

TEST(Flags, VersionIsTheProjectVersion) {
  SampleFolder folder;
  const Result r = run_with(folder, {"--version"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("kolven " + project_version() + "\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::vector<std::string>{"caso.din"}, entries(folder.path()));
}

TEST(Flags, HelpIsAShortUsageTextThatNamesTheManualPages) {
  SampleFolder folder;
  const Result r = run_with(folder, {"--help"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::vector<std::string>{"caso.din"}, entries(folder.path()));

  EXPECT_EQ(0u, r.out.rfind("Uso: kolven\n", 0)) << r.out;
  for (const char* text : {"--help", "--version", "kolven < SESSAO", "man kolven",
                           "man -L pt_BR kolven", "kolven-check(1)", "kolven-answers(1)"})
    EXPECT_NE(std::string::npos, r.out.find(text)) << "the usage text lacks " << text;
  // Plain ASCII lines ending in LF that fit a terminal of 80 columns without wrapping, like the
  // other tools' help.
  const std::vector<std::string> lines = lines_of(r.out);
  EXPECT_LE(lines.size(), 30u);
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 80u) << line;
    for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << visible(line);
  }
  EXPECT_EQ(std::string::npos, r.out.find('\r'));
  EXPECT_EQ('\n', r.out.back());
}

struct Refused {
  std::string name;  // the name of the case
  std::vector<std::string> args;
  std::string err;  // standard error, whole
};

void PrintTo(const Refused& c, std::ostream* os) {
  *os << c.name;
}

class RefusedArguments : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedArguments, GiveAUsageLineAndStatusTwoWithoutASession) {
  SampleFolder folder;
  const Result r = run_with(folder, GetParam().args);
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(GetParam().err, r.err);
  EXPECT_EQ(std::vector<std::string>{"caso.din"}, entries(folder.path()));
}

const char kUsage[] = "uso: kolven (sem argumentos; kolven --help para ajuda)\n";

std::string with_usage(const std::string& first) {
  return first + "\n" + kUsage;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RefusedArguments,
    ::testing::Values(
        // A data file named on the command line, as a user might try.
        Refused{"name", {"caso"}, with_usage("kolven: argumento nao reconhecido: 'caso'")},
        // Short and misspelt forms of the two options are not taken for them.
        Refused{"short_h", {"-h"}, with_usage("kolven: argumento nao reconhecido: '-h'")},
        Refused{
            "upper_case", {"--HELP"}, with_usage("kolven: argumento nao reconhecido: '--HELP'")},
        Refused{
            "abbreviation", {"--vers"}, with_usage("kolven: argumento nao reconhecido: '--vers'")},
        Refused{"with_value",
                {"--help=x"},
                with_usage("kolven: argumento nao reconhecido: '--help=x'")},
        Refused{"double_dash", {"--"}, with_usage("kolven: argumento nao reconhecido: '--'")},
        Refused{"empty", {""}, with_usage("kolven: argumento nao reconhecido: ''")},
        // More than one argument, even two that are known.
        Refused{
            "help_and_version", {"--help", "--version"}, with_usage("kolven: argumentos demais")},
        Refused{
            "version_and_name", {"--version", "caso"}, with_usage("kolven: argumentos demais")}),
    [](const auto& info) { return info.param.name; });

TEST(Flags, HelpOnAFullConsoleOutputIsAFailedWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    SampleFolder folder;
    RunOptions options;
    options.args = {flag};
    options.stdout_path = "/dev/full";
    const Result r = run_kolven(folder.path(), options);
    EXPECT_EQ(38, r.status);
    EXPECT_EQ("tavrek: severe (38): error during write, unit -1, file CONOUT$\n",
              r.err.substr(0, r.err.find('\n') + 1));
    EXPECT_EQ(std::vector<std::string>{"caso.din"}, entries(folder.path()));
  }
}

}  // namespace
}  // namespace kolven::testing
