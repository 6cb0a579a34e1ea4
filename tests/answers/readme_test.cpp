// The section "Fixing a value without typing the session again" of README.md, followed word by
// word on a copy of examples/: its commands run as written, with ../build the folder of the
// programs built; the data file they write again has the new TCL and nothing else changed,
// kolven-check finds it clean, and the form excerpt the section shows is the form's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"

namespace fs = std::filesystem;

namespace kolven::answers_test {
namespace {

const fs::path kSource = fs::path(KOLVEN_SOURCE_DIR);
const std::string kTitle = "## Fixing a value without typing the session again\n";

std::string section() {
  const std::string readme = testing::read_file(kSource / "README.md");
  const std::size_t begin = readme.find(kTitle);
  if (begin == std::string::npos) return {};
  const std::size_t end = readme.find("\n## ", begin + kTitle.size());
  return readme.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// The code blocks of a kind ("sh", "text"), their indentation (that of the fence) removed.
std::vector<std::string> blocks(const std::string& text, const std::string& kind) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t fence = text.find("```" + kind + "\n", at);
    if (fence == std::string::npos) break;
    const std::size_t line_start = text.rfind('\n', fence) + 1;
    const std::string indent = text.substr(line_start, fence - line_start);
    std::size_t p = fence + kind.size() + 4;
    std::string block;
    for (;;) {
      const std::size_t eol = text.find('\n', p);
      std::string line = text.substr(p, eol - p);
      p = eol + 1;
      if (line.rfind(indent, 0) == 0) line = line.substr(indent.size());
      if (line == "```") break;
      block += line + "\n";
    }
    out.push_back(block);
    at = p;
  }
  return out;
}

TEST(AnswersReadme, FixingAValueOnTheSampleCase) {
  const std::string s = section();
  ASSERT_FALSE(s.empty()) << "README.md has no section " << kTitle;
  const std::vector<std::string> commands = blocks(s, "sh");
  ASSERT_EQ(commands.size(), 1u);

  // A user's copy of the sources: examples/, and build/ where the programs are.
  testing::Scratch dir;
  fs::copy(kSource / "examples", dir.path() / "examples", fs::copy_options::recursive);
  fs::create_directory_symlink(fs::path(KOLVEN_BINARY).parent_path(), dir.path() / "build");
  testing::RunOptions sh;
  sh.binary = "/bin/sh";
  sh.args = {"-e", "-c", commands[0]};
  const testing::Result r = testing::run_kolven(dir.path(), sh);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");  // kolven-check has nothing to say
  EXPECT_EQ(r.err, "");

  // The data file of the sample case with the fault cleared at 0.100 s.
  std::string expected = testing::read_file(kSource / "examples" / "caso.dad");
  const std::string before = "locfalt  3         7         5     0.000     0.083     0.083\r\n";
  const std::size_t at = expected.find(before);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, before.size(),
                   "locfalt  3         7         5     0.000     0.100     0.100\r\n");
  testing::expect_same_bytes("caso1.dad fixed", expected,
                             testing::read_file(dir.path() / "examples" / "caso1.dad"));

  // The form excerpt is the form's, before the edit.
  const std::vector<std::string> excerpts = blocks(s, "text");
  ASSERT_EQ(excerpts.size(), 1u);
  const testing::Result form =
      run_answers(kSource / "examples", {"--form", "caso.dad", "caso.din"});
  EXPECT_NE(form.out.find(excerpts[0]), std::string::npos) << excerpts[0];
}

}  // namespace
}  // namespace kolven::answers_test
