/*
 * Wraps the record engine's streams for tests. Each file object puts its file in its own scratch
 * folder and opens the matching stream. The stream is closed on destruction or, for the data file,
 * when bytes() is first called. Format texts are parsed once and cached. The remaining helpers
 * build a regular expression for a severe diagnostic and redirect standard input and output at the
 * descriptor level.
 */
#include "tests/engine/helpers.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace kolven::engine_test {

using record::OwnedLayout;

// std::less<> lets find take the string_view without building a string. std::map nodes never move,
// so the returned view stays valid. A bad text is reported as a test failure and yields the empty
// layout "()".
Layout layout(std::string_view text) {
  static std::map<std::string, OwnedLayout, std::less<>> parsed;
  auto it = parsed.find(text);
  if (it == parsed.end()) {
    std::string error;
    std::optional<OwnedLayout> l = OwnedLayout::parse(text, &error);
    if (!l) {
      ADD_FAILURE() << "layout " << text << ": " << error;
      return layout("()");
    }
    it = parsed.emplace(std::string(text), std::move(*l)).first;
  }
  return it->second.view();
}

DataFile::DataFile() : path_(scratch_.path() / "caso.dad") {
  record::open_for_writing(record::OutStream::DataFile, path_.string());
  open_ = true;
}

DataFile::~DataFile() {
  if (open_) record::close_stream(record::OutStream::DataFile);
}

void DataFile::write(std::string_view layout_text, std::initializer_list<Out> values) {
  record::write_record(record::OutStream::DataFile, layout(layout_text), values);
}

void DataFile::write_values(std::string_view layout_text, const std::vector<Out>& values) {
  record::write_record(record::OutStream::DataFile, layout(layout_text),
                       std::span<const Out>(values.data(), values.size()));
}

// Closing first flushes what write_record has buffered. A second call only rereads the file.
std::string DataFile::bytes() {
  if (open_) record::close_stream(record::OutStream::DataFile);
  open_ = false;
  return testing::read_file(path_);
}

std::string written(std::string_view layout_text, std::initializer_list<Out> values) {
  DataFile file;
  file.write(layout_text, values);
  return file.bytes();
}

std::string written_values(std::string_view layout_text, const std::vector<Out>& values) {
  DataFile file;
  file.write_values(layout_text, values);
  return file.bytes();
}

PowerFlowFile::PowerFlowFile(const std::string& content) : path_(scratch_.path() / "rede.din") {
  testing::write_file(path_, content);
  record::open_for_reading(record::InStream::PowerFlow, path_.string());
}

PowerFlowFile::~PowerFlowFile() {
  record::close_stream(record::InStream::PowerFlow);
}

void PowerFlowFile::read(std::string_view layout_text, std::initializer_list<In> targets) {
  record::read_record(record::InStream::PowerFlow, layout(layout_text), targets);
}

void read_from(const std::string& content, std::string_view layout_text,
               std::initializer_list<In> targets) {
  PowerFlowFile file(content);
  file.read(layout_text, targets);
}

std::string diagnostic(int number, std::string_view message) {
  // For example, number 39 with message "a.b" yields ^tavrek: severe \(39\): a\.b, followed by the
  // optional indented lines and $.
  std::string re = "^tavrek: severe \\(" + std::to_string(number) + "\\): ";
  for (const char c : message) {
    // The text after a NUL byte cannot be matched: the expression ends there, unanchored.
    if (c == '\0') return re;
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
    re += c;
  }
  // The listing of where the run was may follow, each of its lines indented by two blanks.
  re += "\n(  [^\n]*\n)*$";
  return re;
}

void stdin_from(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // Once dup2 has made descriptor 0 read the file, the extra descriptor is closed.
  if (fd < 0 || dup2(fd, 0) < 0) std::abort();
  ::close(fd);
}

void drop_privileges() {
  if (geteuid() != 0) return;
  // Only root changes identity. The group is set before the user, because after setuid the process
  // may no longer change its group.
  if (setgid(65534) != 0 || setuid(65534) != 0) std::abort();
}

CapturedStdout::CapturedStdout(const fs::path& path) : path_(path) {
  std::fflush(stdout);
  // The duplicate of descriptor 1 lets the destructor restore it. The flush sends earlier buffered
  // output to the old target.
  saved_ = dup(1);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (saved_ < 0 || fd < 0 || dup2(fd, 1) < 0) std::abort();
  ::close(fd);
}

CapturedStdout::~CapturedStdout() {
  // Flushing before the restore keeps buffered captured output in the file.
  std::fflush(stdout);
  dup2(saved_, 1);
  ::close(saved_);
}

std::string CapturedStdout::bytes() const {
  return testing::read_file(path_);
}

}  // namespace kolven::engine_test
