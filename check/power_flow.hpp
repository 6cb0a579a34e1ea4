// The comparison with the power-flow results file: every "barra" and "ramo" record carries the
// values of its line, read as the data-entry run reads it, and the file has no line more than NB
// bus lines and NL branch lines.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "record/columns.hpp"
#include "check/diagnostic.hpp"
#include "check/fields.hpp"
#include "check/lines.hpp"
#include "check/records.hpp"

namespace kolven::check {

// What the line of a "barra" or "ramo" record showed besides its values.
struct SourceLine {
  std::int64_t number = 0;          // its line in the power-flow file; 0 when there is none
  bool beyond_branch = false;       // text beyond the last column of a branch line
  unsigned branch_end = 0;          // that column
  std::optional<std::int32_t> bus;  // read as a bus line: its bus number, when it converts
};

class PowerFlow {
 public:
  // `dad_name` is the name the diagnostics give the data file.
  PowerFlow(std::istream& in, std::string name, std::string dad_name);

  // Compares record `e` (line `number` of the data file, `text` as it is read) with its line:
  // the branch lines follow the `buses` bus lines. A field that differs is reported and its value
  // is no longer known; a field that has a finding already is not compared.
  SourceLine compare(std::int64_t number, const std::string& text, const Expected& e,
                     const RecordColumns& columns, const std::vector<Finding>& findings,
                     std::int32_t buses, RecordValues& values, Gathered& out);

  // Lines that hold anything after line `n`, to the end of the file (a line of the byte 26 alone
  // ends it, as it ends it for the data-entry run).
  std::int64_t lines_after(std::int64_t n);

  const std::string& name() const { return name_; }
  bool failed() const { return reader_.failed(); }
  bool stopped() const { return reader_.stopped(); }

 private:
  // Line n, from 1; null when the file ends before it, or when it has been passed already.
  const Line* line(std::int64_t n);

  LineReader reader_;
  std::string name_;
  std::string dad_name_;
  Line current_;
  bool ended_ = false;
  bool reported_end_ = false;
  RecordColumns bus_line_;
  RecordColumns branch_line_;
};

}  // namespace kolven::check
