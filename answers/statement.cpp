/*
 * Builds and caches where each field item of a record or typed line stands, writes statements
 * through the engine, and reads a slot's characters back out of a line. shape_of and line_shape
 * list each item's field and part, pass them to slots_of, and keep the result in a cache. slots_of
 * asks the engine for the statement's columns and drops literal columns. shape_of then writes the
 * opening labels with write_statement to get the text they place. Returned references stay valid
 * because cache entries are never erased.
 */
#include "answers/statement.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "record/columns.hpp"
#include "record/record.hpp"

namespace kolven::answers {
namespace {

using record::Op;

// The slots of a statement whose field items fill the fields `fields` (parts `parts`), from the
// engine's columns of the statement.
std::vector<Slot> slots_of(const record::Layout& layout, std::span<const std::uint16_t> fields,
                           std::span<const std::uint8_t> parts, std::vector<unsigned>* lengths) {
  std::vector<Slot> slots;
  const std::vector<record::RecordColumns> records =
      record::statement_columns(layout, static_cast<unsigned>(fields.size()));
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (lengths != nullptr) lengths->push_back(records[k].length);
    for (const record::Slot& c : records[k].slots) {
      if (c.op == Op::Literal) continue;
      // The column's value indexes both fields and parts, so it must be below their size.
      const auto v = static_cast<std::size_t>(c.value);
      slots.push_back(Slot{static_cast<std::uint8_t>(k), c.column, c.width, c.op, c.decimals,
                           fields[v], parts[v]});
    }
  }
  return slots;
}

struct ShapeKey {
  const void* desc;
  unsigned values;
  bool operator<(const ShapeKey& o) const {
    // std::less gives a total order on unrelated pointers, which the raw < operator does not
    // guarantee.
    return desc != o.desc ? std::less<const void*>()(desc, o.desc) : values < o.values;
  }
};

}  // namespace

std::string Slot::format() const {
  return record::descriptor_name(op, width, decimals);
}

unsigned full_values(const record::RecordDescription& r) {
  return static_cast<unsigned>(record::item_count(r.fields));
}

const RecordShape& shape_of(const record::RecordDescription& r, unsigned values) {
  // Keyed by the description's address, so the description must outlive every use of its shape,
  // and equal descriptions at different addresses get separate shapes.
  static std::map<ShapeKey, std::unique_ptr<RecordShape>> made;
  std::unique_ptr<RecordShape>& s = made[ShapeKey{&r, values}];
  // operator[] has just inserted a null entry when this pair is new, so null means not yet built.
  if (s) return *s;
  s = std::make_unique<RecordShape>();
  s->desc = &r;
  s->values = values;
  std::vector<std::uint16_t> fields;
  std::vector<std::uint8_t> parts;
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    for (unsigned p = 0; p < record::items_taken(r.fields[i].kind); ++p) {
      fields.push_back(static_cast<std::uint16_t>(i));
      parts.push_back(static_cast<std::uint8_t>(p));
    }
  // With items_taken of 1, 2 and 1, fields becomes 0,1,1,2 and parts 0,0,1,0; values 3 keeps
  // 0,1,1.
  fields.resize(std::min<std::size_t>(fields.size(), values));
  parts.resize(fields.size());
  s->slots = slots_of(r.layout, fields, parts, &s->lengths);
  // The labels that open the first record, in their columns.
  std::vector<Scalar> labels;
  for (const Slot& slot : s->slots) {
    const record::RecordField& f = r.fields[slot.field];
    // Only labels that come before every other item of the first record are collected.
    if (slot.record != 0 || f.origin != record::Origin::Label) break;
    labels.push_back(Scalar::of_text(f.label));
  }
  if (!labels.empty()) {
    std::vector<std::string> records;
    write_statement(r.layout, labels, records);
    // Only the first record written is kept as the label text.
    s->label = records.front();
  }
  return *s;
}

const LineShape& line_shape(const record::LineDescription& line, unsigned fields) {
  static std::map<ShapeKey, std::unique_ptr<LineShape>> made;
  std::unique_ptr<LineShape>& s = made[ShapeKey{&line, fields}];
  if (s) return *s;
  s = std::make_unique<LineShape>();
  s->line = &line;
  s->fields = fields;
  std::vector<std::uint16_t> field_of;
  std::vector<std::uint8_t> parts;
  for (unsigned i = 0; i < fields; ++i)
    for (unsigned p = 0; p < record::items_taken(line.fields[i].kind); ++p) {
      field_of.push_back(static_cast<std::uint16_t>(i));
      parts.push_back(static_cast<std::uint8_t>(p));
    }
  s->slots = slots_of(line.layout, field_of, parts, nullptr);
  return *s;
}

void write_statement(const record::Layout& layout, std::span<const Scalar> values,
                     std::vector<std::string>& records) {
  std::vector<record::Out> list;
  list.reserve(values.size());
  for (const Scalar& v : values) {
    // Any op other than Int or Real is written as text.
    if (v.op == Op::Int) {
      list.emplace_back(v.i);
    } else if (v.op == Op::Real) {
      list.emplace_back(v.r);
    } else {
      list.emplace_back(v.t);
    }
  }
  records = record::write_fields(layout, list);
}

std::string_view slot_text(std::string_view line, const Slot& slot, std::string& scratch) {
  const std::size_t first = slot.column - 1u;
  // For column 5 and width 3 on a 6-character line, first is 4 and 4+3 exceeds 6. The two
  // characters left are copied into a blank scratch, giving "xx ". The returned view then points
  // into scratch and is valid only until scratch changes.
  if (first + slot.width <= line.size()) return line.substr(first, slot.width);
  scratch.assign(slot.width, ' ');
  if (first < line.size()) line.substr(first).copy(scratch.data(), line.size() - first);
  return scratch;
}

}  // namespace kolven::answers
