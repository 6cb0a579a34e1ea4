#include "answers/statement.hpp"

#include <map>
#include <memory>
#include <utility>

#include "record/convert.hpp"

namespace kolven::answers {
namespace {

using record::Op;

// Follows a statement through its layout without writing: each field item takes the next value
// from the current column; X and T move the column; '/' and reversion begin the next record.
class SlotWalker {
 public:
  SlotWalker(unsigned values, std::span<const std::uint16_t> fields,
             std::span<const std::uint8_t> parts, std::span<const std::uint16_t> bare_widths)
      : values_(values), fields_(fields), parts_(parts), bare_widths_(bare_widths) {
    lengths_.push_back(0);
  }

  bool more() const { return next_ < values_; }
  void field(const record::Item& it) {
    Slot s;
    s.record = static_cast<std::uint8_t>(lengths_.size() - 1);
    s.column = static_cast<std::uint16_t>(column_);
    s.width = it.width != 0 ? it.width : bare_widths_[next_];
    s.op = it.op;
    s.decimals = it.decimals;
    s.field = fields_[next_];
    s.part = parts_[next_];
    ++next_;
    slots_.push_back(s);
    column_ += s.width;
    if (column_ - 1 > lengths_.back()) lengths_.back() = column_ - 1;
  }
  void literal(std::string_view text) {
    column_ += static_cast<unsigned>(text.size());
    if (!text.empty() && column_ - 1 > lengths_.back()) lengths_.back() = column_ - 1;
  }
  void skip(unsigned n) { column_ += n; }
  void column(unsigned c) { column_ = c; }
  void slash() { next_record(); }
  void dollar() {}
  void revert() { next_record(); }

  std::vector<Slot> slots() { return std::move(slots_); }
  std::vector<unsigned> lengths() { return std::move(lengths_); }

 private:
  void next_record() {
    lengths_.push_back(0);
    column_ = 1;
  }

  unsigned values_;
  std::span<const std::uint16_t> fields_;
  std::span<const std::uint8_t> parts_;
  std::span<const std::uint16_t> bare_widths_;
  unsigned next_ = 0;
  unsigned column_ = 1;
  std::vector<Slot> slots_;
  std::vector<unsigned> lengths_;
};

// Builds the records of a statement column by column, with the engine's conversions.
class Writer {
 public:
  Writer(std::span<const Scalar> values, std::vector<std::string>& records)
      : values_(values), records_(records) {
    records_.resize(1);
    records_[0].clear();
  }

  bool more() const { return next_ < values_.size(); }
  void field(const record::Item& it) {
    const Scalar& v = values_[next_++];
    const unsigned width = it.width != 0 ? it.width : static_cast<unsigned>(v.t.size());
    char* out = room(width);
    switch (it.op) {
      case Op::Int:
        record::format_int(out, width, v.i);
        break;
      case Op::Real:
        record::format_real(out, width, it.decimals, v.r);
        break;
      default:
        record::format_text(out, width, v.t);
        break;
    }
    column_ += width;
  }
  void literal(std::string_view text) {
    if (text.empty()) return;
    char* out = room(static_cast<unsigned>(text.size()));
    text.copy(out, text.size());
    column_ += static_cast<unsigned>(text.size());
  }
  void skip(unsigned n) { column_ += n; }
  void column(unsigned c) { column_ = c; }
  void slash() { next_record(); }
  void dollar() {}
  void revert() { next_record(); }

 private:
  // The columns from the current one on, `width` of them, inside the record: columns passed over
  // by X or T and never written become blanks.
  char* room(unsigned width) {
    std::string& r = records_.back();
    const std::size_t end = column_ - 1 + width;
    if (r.size() < end) r.resize(end, ' ');
    return r.data() + (column_ - 1);
  }
  void next_record() {
    records_.emplace_back();
    column_ = 1;
  }

  std::span<const Scalar> values_;
  std::vector<std::string>& records_;
  std::size_t next_ = 0;
  unsigned column_ = 1;
};

struct ShapeKey {
  const void* desc;
  unsigned values;
  bool operator<(const ShapeKey& o) const {
    return desc != o.desc ? std::less<const void*>()(desc, o.desc) : values < o.values;
  }
};

}  // namespace

std::string Slot::format() const {
  switch (op) {
    case Op::Int:
      return "I" + std::to_string(width);
    case Op::Real:
      return "F" + std::to_string(width) + "." + std::to_string(decimals);
    default:
      return "A" + std::to_string(width);
  }
}

unsigned full_values(const record::RecordDescription& r) {
  unsigned n = 0;
  for (const record::RecordField& f : r.fields) n += record::items_taken(f.kind);
  return n;
}

const RecordShape& shape_of(const record::RecordDescription& r, unsigned values) {
  static std::map<ShapeKey, std::unique_ptr<RecordShape>> made;
  std::unique_ptr<RecordShape>& s = made[ShapeKey{&r, values}];
  if (s) return *s;
  s = std::make_unique<RecordShape>();
  s->desc = &r;
  s->values = values;
  std::vector<std::uint16_t> fields;
  std::vector<std::uint8_t> parts;
  std::vector<std::uint16_t> bare;
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    for (unsigned p = 0; p < record::items_taken(r.fields[i].kind); ++p) {
      fields.push_back(static_cast<std::uint16_t>(i));
      parts.push_back(static_cast<std::uint8_t>(p));
      bare.push_back(static_cast<std::uint16_t>(r.fields[i].label.size()));
    }
  SlotWalker w(values, fields, parts, bare);
  record::walk(r.layout, w);
  s->slots = w.slots();
  s->lengths = w.lengths();
  // The labels that open the first record, in their columns.
  std::vector<Scalar> labels;
  for (const Slot& slot : s->slots) {
    const record::RecordField& f = r.fields[slot.field];
    if (slot.record != 0 || f.origin != record::Origin::Label) break;
    labels.push_back(Scalar::of_text(f.label));
  }
  if (!labels.empty()) {
    std::vector<std::string> records;
    write_statement(r.layout, labels, records);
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
  const std::vector<std::uint16_t> bare(field_of.size(), 0);
  SlotWalker w(static_cast<unsigned>(field_of.size()), field_of, parts, bare);
  record::walk(line.layout, w);
  s->slots = w.slots();
  return *s;
}

void write_statement(const record::Layout& layout, std::span<const Scalar> values,
                     std::vector<std::string>& records) {
  Writer w(values, records);
  record::walk(layout, w);
}

std::string_view slot_text(std::string_view line, const Slot& slot, std::string& scratch) {
  const std::size_t first = slot.column - 1u;
  if (first + slot.width <= line.size()) return line.substr(first, slot.width);
  scratch.assign(slot.width, ' ');
  if (first < line.size()) line.substr(first).copy(scratch.data(), line.size() - first);
  return scratch;
}

}  // namespace kolven::answers
