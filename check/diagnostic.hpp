// What the checker reports: one diagnostic per problem, in the form compilers use, and the
// bounded list that gathers them while a file is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolven::check {

enum class Severity : std::uint8_t {
  Error,    // the simulator cannot use the file as it stands
  Warning,  // almost surely a slip
};

// A problem found: what it is, its code ("E10", "W02", "F08") and its severity. The texts are
// written once each, by the functions of messages.hpp.
struct Message {
  std::string_view code;
  Severity severity = Severity::Error;
  std::string text;
};

struct Diagnostic {
  std::string file;
  std::int64_t line = 0;  // from 1
  unsigned column = 0;    // from 1
  Severity severity = Severity::Error;
  std::string_view code;
  std::string message;
};

// "erro" or "aviso".
std::string_view severity_name(Severity s);

// "FILE:LINE:COLUMN: erro: mensagem [E10]".
std::string to_text(const Diagnostic& d);

// {"file":"...","line":N,"column":N,"severity":"erro","code":"E10","message":"..."}: bytes that
// are not printable ASCII are written as \u00XX escapes, so that the text is valid JSON whatever
// the files hold.
std::string to_json(const Diagnostic& d);

// Diagnostics listed at most; the others are counted.
inline constexpr std::size_t kListed = 1000;

// What a check found.
struct Outcome {
  std::vector<Diagnostic> diagnostics;  // the first kListed, in the order of the data file's lines
  std::int64_t errors = 0;              // all of them, listed or not
  std::int64_t warnings = 0;
  bool read_failed = false;  // a file could not be read to its end
  std::string read_failure;  // which, and why

  std::int64_t unlisted() const {
    return errors + warnings - static_cast<std::int64_t>(diagnostics.size());
  }
};

// Gathers diagnostics in any order and keeps the kListed that come first in the order of the
// data file's lines (the order a diagnostic "belongs to", which for the power-flow file is the
// line of the record compared with it). Memory stays bounded however many there are.
class Gathered {
 public:
  void add(std::int64_t order, Diagnostic d);
  // A diagnostic at line `line` and column `column` of `file`.
  void add(std::int64_t order, std::string_view file, std::int64_t line, unsigned column,
           Message m) {
    add(order, Diagnostic{std::string(file), line, column, m.severity, m.code, std::move(m.text)});
  }
  std::int64_t errors() const { return errors_; }
  std::int64_t warnings() const { return warnings_; }
  // The kept diagnostics, in order; the list is emptied.
  std::vector<Diagnostic> take();

 private:
  struct Entry {
    std::int64_t order;
    std::int64_t arrival;
    Diagnostic diagnostic;
  };
  // In the order of the lines, and of the columns within a line.
  static bool before(const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.diagnostic.column != b.diagnostic.column)
      return a.diagnostic.column < b.diagnostic.column;
    return a.arrival < b.arrival;
  }
  std::vector<Entry> heap_;  // a heap whose top is the last kept in order
  std::int64_t arrivals_ = 0;
  std::int64_t errors_ = 0;
  std::int64_t warnings_ = 0;
};

}  // namespace kolven::check
