/*
 * Computes, for the records an output statement writes, where each field and literal begins and
 * how wide it is, by walking the layout with a tracker that places slots without writing anything.
 * The tracker keeps the current column and the record being filled: fields and literals are
 * appended there and advance the column, X and T move it, and / or reversion starts a new record
 * at column 1. finish then marks the columns each record's slots cover.
 */
#include "record/columns.hpp"

#include <algorithm>

namespace kolven::record {
namespace {

// Follows the writer through a statement: fields take the next value from the current column,
// X and T move the column, / and reversion end the record. Nothing is written.
class ColumnTracker {
 public:
  ColumnTracker(unsigned values, unsigned bare_text_width)
      : values_(values), bare_text_width_(bare_text_width) {
    records_.emplace_back();
  }

  bool more() const { return next_value_ < values_; }

  void field(const Item& it) {
    Slot s;
    s.op = it.op;
    s.decimals = it.decimals;
    // An item without a width takes bare_text_width_ columns, so a bare A with the default 4 spans
    // 4 columns.
    s.width = static_cast<std::uint16_t>(it.width != 0 ? it.width : bare_text_width_);
    s.column = static_cast<std::uint16_t>(column_);
    s.value = static_cast<std::int16_t>(next_value_++);
    place(s);
  }
  void literal(std::string_view text) {
    if (text.empty()) return;  // an empty literal places nothing
    Slot s;
    s.op = Op::Literal;
    s.width = static_cast<std::uint16_t>(text.size());
    s.column = static_cast<std::uint16_t>(column_);
    s.literal = text;
    place(s);
  }
  void skip(unsigned n) { column_ += n; }
  void column(unsigned c) { column_ = c; }
  void slash() { next_record(); }
  void dollar() {}
  void revert() { next_record(); }

  std::vector<RecordColumns> finish() {
    for (RecordColumns& r : records_) {
      // covered gets length entries; a slot at column 3 of width 4 has last() 6 and marks
      // covered[2] to covered[5].
      r.covered.assign(r.length, false);
      for (const Slot& s : r.slots)
        for (unsigned c = s.column; c <= s.last(); ++c) r.covered[c - 1] = true;
    }
    // records_ is moved out, so finish is called once, after the walk; a trailing / leaves a last
    // record with no slots and length 0.
    return std::move(records_);
  }

 private:
  void place(const Slot& s) {
    RecordColumns& r = records_.back();
    r.slots.push_back(s);
    r.length = std::max(r.length, s.last());
    column_ += s.width;
  }
  void next_record() {
    records_.emplace_back();
    column_ = 1;
  }

  unsigned values_;
  unsigned bare_text_width_;
  unsigned next_value_ = 0;
  unsigned column_ = 1;
  std::vector<RecordColumns> records_;
};

}  // namespace

std::string descriptor_name(Op op, unsigned width, unsigned decimals) {
  switch (op) {
    case Op::Int:
      return "I" + std::to_string(width);
    case Op::Real:
      return "F" + std::to_string(width) + "." + std::to_string(decimals);
    default:
      return "A" + std::to_string(width);
  }
}

std::string Slot::format() const {
  return op == Op::Literal ? "'" + std::string(literal) + "'"
                           : descriptor_name(op, width, decimals);
}

std::vector<RecordColumns> statement_columns(const Layout& layout, unsigned values,
                                             unsigned bare_text_width) {
  ColumnTracker t(values, bare_text_width);
  walk(layout, t);
  return t.finish();
}

}  // namespace kolven::record
