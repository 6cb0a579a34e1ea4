// The fields of one record: whether each field holds what the simulator can read (a number where
// a number stands, no asterisks, no comma, the label and the running index expected, nothing
// outside the fields), and the values it holds, for the rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record/columns.hpp"
#include "check/diagnostic.hpp"
#include "check/records.hpp"

namespace kolven::check {

// A problem of one record: where it lies in the line, and what it is.
struct Finding {
  unsigned column;
  Message message;
  bool overflow = false;  // a field of asterisks: a value that did not fit, never a shift
};

// One numeric value of a record, as the file writes it.
struct FieldValue {
  bool present = false;  // the record has this field
  bool known = false;    // its field holds a number, and nothing was found wrong with it
  bool integer = false;  // an I field (else F)
  std::uint8_t decimals = 0;
  unsigned column = 0;  // first column of the field, from 1
  double number = 0.0;
  std::string_view text;  // the characters of the field without the blanks around them; it
                          // points into the line, and lives as long as the line

  std::int32_t as_int() const { return static_cast<std::int32_t>(number); }
};

// Values of a statement: the label texts count, so value k is the k-th field item.
inline constexpr std::size_t kMaxValues = 24;
using RecordValues = std::array<FieldValue, kMaxValues>;

// "campo XLD (F10.5)": a field as the format diagnostics name it.
std::string field_name(const RecordKind& r, const Slot& s);

// The line without the blanks at its start and end.
std::string trimmed(std::string_view text);

// The problems of `line` as record `e` with these columns, and the values of its numeric fields
// (`values` may be null). When the problems come from one character too many or too few, they
// are given as one, and `repaired` is the line mended.
struct Examined {
  std::vector<Finding> findings;
  std::string repaired;  // empty when the line is not mended
  bool guessed = false;  // the mended line holds a digit made up for one that is missing
};
Examined examine(const Columns& c, std::string_view line, const Expected& e,
                 const RecordColumns& columns, RecordValues* values);

}  // namespace kolven::check
