/*
 * Helpers for replaying recorded console sessions on the sample case: split text into lines, join
 * typed lines with LF, split a data file into CR LF records, and read the project version.
 * SampleFolder copies caso.din into a scratch folder, runs kolven there on typed input and reads
 * back what it wrote.
 */
#include "tests/tty/sample.hpp"

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace kolven::testing {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    // A trailing CR is dropped so CR LF and LF files give the same lines; a final newline adds no
    // empty line, since the loop stops at the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

std::string project_version() {
  const std::string text = read_file(fs::path(KOLVEN_SOURCE_DIR) / "CMakeLists.txt");
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(R"(project\(kolven VERSION ([0-9.]+))")))
    return "(no version in CMakeLists.txt)";
  return m[1];
}

std::string typed(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) {
      // A last record without CR LF is kept, with a marker that makes the missing line end show in
      // comparisons.
      records.push_back(bytes.substr(from) + "  <no CR LF at the end>");
      break;
    }
    records.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return records;
}

SampleFolder::SampleFolder() {
  fs::copy_file(kExamples / "caso.din", scratch_.path() / "caso.din");
}

Result SampleFolder::run(const std::vector<std::string>& lines) const {
  return run_kolven(scratch_.path(), typed(lines));
}

std::string SampleFolder::file(const std::string& name) const {
  const fs::path p = scratch_.path() / name;
  // A missing file reads as "", the same as an empty one.
  return fs::exists(p) ? read_file(p) : "";
}

}  // namespace kolven::testing
