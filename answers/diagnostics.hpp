// Diagnostics of kolven-answers: "FILE:LINE:COLUMN: erro: message" or "... aviso: ...", one per
// line on standard error, written as they are found. An error means that the session written does
// not give back the data file exactly; a warning does not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "record/place.hpp"

namespace kolven::answers {

class Reporter {
 public:
  // Diagnostics go to `out` (standard error in the program), naming the data file `file`.
  Reporter(std::FILE* out, std::string file) : out_(out), file_(std::move(file)) {}

  void error(std::int64_t line, unsigned column, std::string_view message) {
    write(line, column, "erro", message);
    ++errors_;
  }
  void warning(std::int64_t line, unsigned column, std::string_view message) {
    write(line, column, "aviso", message);
  }
  std::int64_t errors() const { return errors_; }
  const std::string& file() const { return file_; }

 private:
  void write(std::int64_t line, unsigned column, const char* kind, std::string_view message) {
    std::string s;
    s.reserve(file_.size() + message.size() + 32);
    s.append(file_);
    s += ':';
    s += std::to_string(line);
    s += ':';
    s += std::to_string(column);
    s += ": ";
    s += kind;
    s += ": ";
    s.append(message);
    s += '\n';
    std::fwrite(s.data(), 1, s.size(), out_);
  }

  std::FILE* out_;
  std::string file_;
  std::int64_t errors_ = 0;
};

// A text in double quotes for a message, with its control bytes and non-ASCII bytes written as
// \r, \t, \xNN, so that a message stays one plain line: as kolven's listing shows typed text.
using record::quoted;

}  // namespace kolven::answers
