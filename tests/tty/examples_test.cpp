// examples/ is where README.md starts kolven on the sample case, so a user's sessions write there:
// data files, and sessions kept with tee. They stay out of git. A scratch repository that holds
// the sample case as it is committed (the files examples/.gitignore lets in) shows nothing new
// after the sample sessions are replayed in it and a typed session is kept there; and no file that
// git tracks in examples/ of the source tree is one that the .gitignore leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tty/sample.hpp"

namespace fs = std::filesystem;

namespace kolven::testing {
namespace {

Result git(const fs::path& dir, std::vector<std::string> args) {
  RunOptions options;
  options.binary = "git";
  options.args = {"-c", "user.name=kolven",       "-c", "user.email=kolven@localhost",
                  "-c", "init.defaultBranch=main"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return run_kolven(dir, options);
}

bool have_git() {
  Scratch s;
  return git(s.path(), {"--version"}).status == 0;
}

// The files that examples/.gitignore lets in: its negated names.
std::vector<std::string> let_in() {
  std::vector<std::string> names;
  for (const std::string& line : lines_of(read_file(kExamples / ".gitignore")))
    if (line.size() > 1 && line[0] == '!') names.push_back(line.substr(1));
  return names;
}

TEST(ExamplesFolder, SessionsTypedThereLeaveGitStatusClean) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  Scratch repo;
  const fs::path examples = repo.path() / "examples";
  fs::create_directory(examples);
  const std::vector<std::string> names = let_in();
  for (const std::string& name : names) fs::copy_file(kExamples / name, examples / name);
  ASSERT_EQ(0, git(repo.path(), {"init", "-q"}).status);
  ASSERT_EQ(0, git(repo.path(), {"add", "."}).status);
  ASSERT_EQ(0, git(repo.path(), {"commit", "-q", "-m", "sample case"}).status);

  // Everything the .gitignore lets in was committed: the sample case and the .gitignore itself.
  std::string expected;
  for (const std::string& name : names) expected += "examples/" + name + "\n";
  const Result tracked = git(repo.path(), {"ls-files", "examples"});
  EXPECT_EQ(lines_of(expected).size(), lines_of(tracked.out).size()) << tracked.out;
  for (const char* sample : {".gitignore", "caso.din", "caso.txt", "caso.dad", "angulo.txt"})
    EXPECT_NE(std::string::npos, tracked.out.find(std::string("examples/") + sample + "\n"))
        << sample << " is not committed:\n"
        << tracked.out;

  // The two sample sessions replayed there, and a session kept as `tee sessao.txt` keeps it.
  for (const char* session : {"caso.txt", "angulo.txt"}) {
    const Result r = run_kolven(examples, read_file(examples / session));
    EXPECT_EQ(0, r.status) << session << ": " << r.err;
  }
  EXPECT_TRUE(fs::exists(examples / "caso1.dad"));
  EXPECT_TRUE(fs::exists(examples / "angulo1.dad"));
  write_file(examples / "sessao.txt", read_file(examples / "caso.txt"));

  const Result status = git(repo.path(), {"status", "--porcelain", "--untracked-files=all"});
  EXPECT_EQ(0, status.status) << status.err;
  EXPECT_EQ("", status.out);
}

TEST(ExamplesFolder, NoTrackedFileIsLeftOutByTheGitignore) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  const fs::path source(KOLVEN_SOURCE_DIR);
  if (git(source, {"rev-parse", "--is-inside-work-tree"}).status != 0)
    GTEST_SKIP() << "the source tree is not a git work tree";
  const Result r =
      git(source, {"ls-files", "--cached", "--ignored", "--exclude-standard", "--", "examples"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.out) << "tracked in examples/ but left out by examples/.gitignore (add a line "
                          "!NAME for each)";
}

}  // namespace
}  // namespace kolven::testing
