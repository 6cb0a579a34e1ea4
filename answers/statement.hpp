// Statements held in memory: where each field item of a record or of a typed line stands, found by
// walking its layout, and the records an output statement writes, built column by column with the
// engine's own conversions. The data-file records are compared with these, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/description.hpp"
#include "record/layout.hpp"

namespace kolven::answers {

// One value as a field item takes it: a complex counts as two reals.
struct Scalar {
  record::Op op = record::Op::Int;  // Int, Real or Text
  std::int32_t i = 0;
  double r = 0.0;
  std::string_view t;

  static Scalar of_int(std::int32_t v) { return Scalar{record::Op::Int, v, 0.0, {}}; }
  static Scalar of_real(double v) { return Scalar{record::Op::Real, 0, v, {}}; }
  static Scalar of_text(std::string_view v) { return Scalar{record::Op::Text, 0, 0.0, v}; }
};

// Where one field item of a statement goes.
struct Slot {
  std::uint8_t record = 0;   // which record of the statement, from 0
  std::uint16_t column = 1;  // first column, from 1
  std::uint16_t width = 0;
  record::Op op = record::Op::Int;
  std::uint8_t decimals = 0;
  std::uint16_t field = 0;  // the field of the description (record or line) it fills
  std::uint8_t part = 0;    // 1 for the imaginary part of a complex

  unsigned last() const { return column + width - 1u; }
  // "I3", "F10.5", "A4".
  std::string format() const;
};

// The columns of a record written with `values` field items: all of its fields, or fewer for a
// record whose last fields are written only for the generators there are.
struct RecordShape {
  const record::RecordDescription* desc = nullptr;
  unsigned values = 0;
  std::vector<Slot> slots;
  std::vector<unsigned> lengths;  // the length of each record the statement writes
  std::string label;              // what the labels place from column 1 ("dimsist"); empty when
                                  // the record has none
};

// The field items that all of the fields of `r` fill.
unsigned full_values(const record::RecordDescription& r);

// The shape of `r` with `values` field items, made once and kept.
const RecordShape& shape_of(const record::RecordDescription& r, unsigned values);
inline const RecordShape& shape_of(const record::RecordDescription& r) {
  return shape_of(r, full_values(r));
}

// The columns of the first `fields` fields of a line read by its layout, made once and kept.
struct LineShape {
  const record::LineDescription* line = nullptr;
  unsigned fields = 0;
  std::vector<Slot> slots;  // one per field item
};
const LineShape& line_shape(const record::LineDescription& line, unsigned fields);
inline const LineShape& line_shape(const record::LineDescription& line) {
  return line_shape(line, static_cast<unsigned>(line.fields.size()));
}

// The records that `layout` writes for `values`, into `records` (resized to their number).
void write_statement(const record::Layout& layout, std::span<const Scalar> values,
                     std::vector<std::string>& records);

// The characters of a slot in `line`; columns past its end read as blanks.
std::string_view slot_text(std::string_view line, const Slot& slot, std::string& scratch);

}  // namespace kolven::answers
