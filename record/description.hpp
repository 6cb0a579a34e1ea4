// Descriptions of the lines the program reads and of the records it writes, and the statements
// that are checked against them when the program is built.
//
// A line description names the fields of a typed line of a screen, or of a line of the power-flow
// results file, in the order its input layout reads them. A record description gives a record of
// the stability data file once: its layout, its label constants, and each field in order with the
// name of the help text, its kind and where its value comes from. The data-entry sections write
// their records from these descriptions, and the data-file checker and the companion programs read
// them; nothing else states a record's fields again.
//
// A statement whose values or targets do not match, in kind or in number, what its description
// or layout takes does not build: the compiler stops in a template of namespace build_error whose
// arguments are the layout and the field concerned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "record/layout.hpp"
#include "record/values.hpp"

namespace kolven::record {

// The kind of a value as field items take it: an I item an integer, an F item a real, two F items
// a complex (real part first), an A item a text.
enum class ValueKind : std::uint8_t { Int, Real, Complex, Text };

// The number of field items a value of `kind` takes.
constexpr unsigned items_taken(ValueKind kind) {
  return kind == ValueKind::Complex ? 2u : 1u;
}

// The field items that the first `count` of `fields` fill (RecordField or LineField).
template <class Field>
constexpr std::size_t items_before(std::span<const Field> fields, std::size_t count) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) n += items_taken(fields[i].kind);
  return n;
}

template <class Field>
constexpr std::size_t item_count(std::span<const Field> fields) {
  return items_before(fields, fields.size());
}

// The field of `fields` that field item `item` fills, and in `part` which item of it (1 for the
// imaginary part of a complex); fields.size() when the fields fill fewer items.
template <class Field>
constexpr std::size_t field_of_item(std::span<const Field> fields, std::size_t item,
                                    unsigned* part = nullptr) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t n = items_taken(fields[i].kind);
    if (item < first + n) {
      if (part != nullptr) *part = static_cast<unsigned>(item - first);
      return i;
    }
    first += n;
  }
  return fields.size();
}

// Whether a field item of `op` takes (part of) a value of `kind`.
constexpr bool takes(Op op, ValueKind kind) {
  switch (kind) {
    case ValueKind::Int:
      return op == Op::Int;
    case ValueKind::Real:
    case ValueKind::Complex:
      return op == Op::Real;
    case ValueKind::Text:
      return op == Op::Text;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Lines read.

struct LineField {
  std::string_view name;
  ValueKind kind;
};

enum class LineSource : std::uint8_t {
  Screen,     // a typed line of a data-entry screen
  PowerFlow,  // a line of the power-flow results file
};

struct LineDescription {
  LineSource source;
  std::string_view screen;  // the heading of the screen that asks for the line; the kind of line
                            // of the power-flow file
  std::uint8_t number;      // which typed line of the screen it is, from 1
  Layout layout;            // the input layout it is read with
  std::span<const LineField> fields;
};

// ---------------------------------------------------------------------------------------------
// Records written.

// Where the value of a record field comes from.
enum class Origin : std::uint8_t {
  Label,      // a label constant of the record
  Constant,   // a constant the section writes on every run
  Typed,      // a field of a typed line of a screen
  PowerFlow,  // a field of a line of the power-flow results file
  Generator,  // the generator index
  Running,    // the running index of a bus or branch record
  Computed,   // computed by the section from typed values
};

struct RecordField {
  std::string_view name;  // the name of the help text ("NB", "TLD0"); "rotulo" for a label
  ValueKind kind = ValueKind::Int;
  Origin origin = Origin::Constant;
  const LineDescription* line = nullptr;  // Typed and PowerFlow: the line the value comes from
  std::uint8_t index = 0;                 // Typed and PowerFlow: the field of that line, from 0
  std::string_view label;                 // Label: the label constant
  double constant = 0.0;                  // Constant: its value (an integer one held exactly)

  // Whether the statement that writes the record passes the value; labels and constants come
  // from the description.
  constexpr bool passed() const { return origin != Origin::Label && origin != Origin::Constant; }
};

struct RecordDescription {
  std::string_view name;  // how messages name the record: "dimsist", "maq", "titulo"
  Layout layout;          // its output layout, quoted verbatim where it is defined
  std::span<const RecordField> fields;
  // The last fields are written only for the generators there are (the perturbation records):
  // the statement passes them as one array of at most that many values.
  bool open_ended = false;
};

// Field makers for the descriptions.

namespace detail {
// Called only when a description names a field that its line does not have: the build stops.
void no_field_of_that_name_in_the_line(std::string_view name);
}  // namespace detail

// A field of `kind` that comes from `origin`, named `name`.
constexpr RecordField field(std::string_view name, ValueKind kind, Origin origin) {
  RecordField f;
  f.name = name;
  f.kind = kind;
  f.origin = origin;
  return f;
}

constexpr RecordField label(std::string_view text) {
  RecordField f = field("rotulo", ValueKind::Text, Origin::Label);
  f.label = text;
  return f;
}

// A constant the section writes on every run; `name` where the field has one of its own (the
// parameters of an absent stabiliser, written as zeros).
constexpr RecordField constant(std::int32_t value, std::string_view name = "constante") {
  RecordField f = field(name, ValueKind::Int, Origin::Constant);
  f.constant = static_cast<double>(value);
  return f;
}

constexpr RecordField constant(double value, std::string_view name = "constante") {
  RecordField f = field(name, ValueKind::Real, Origin::Constant);
  f.constant = value;
  return f;
}

constexpr std::uint8_t field_of(const LineDescription& line, std::string_view name) {
  for (std::size_t i = 0; i < line.fields.size(); ++i)
    if (line.fields[i].name == name) return static_cast<std::uint8_t>(i);
  detail::no_field_of_that_name_in_the_line(name);
  return 0;
}

// Field `index` of a line that the record takes its value from, with its name and kind.
constexpr RecordField from_line(const LineDescription& line, std::uint8_t index) {
  RecordField f = field(line.fields[index].name, line.fields[index].kind,
                        line.source == LineSource::Screen ? Origin::Typed : Origin::PowerFlow);
  f.line = &line;
  f.index = index;
  return f;
}

// The field `name` of a typed line.
constexpr RecordField typed(const LineDescription& line, std::string_view name) {
  return from_line(line, field_of(line, name));
}

// Field `index` of a typed line, for a line whose fields share a name (the groups of the title).
constexpr RecordField typed_at(const LineDescription& line, std::uint8_t index) {
  return from_line(line, index);
}

// Field `index` of a line of the power-flow results file.
constexpr RecordField from_power_flow(const LineDescription& line, std::uint8_t index) {
  return from_line(line, index);
}

constexpr RecordField generator_index() {
  return field("gerador", ValueKind::Int, Origin::Generator);
}

constexpr RecordField running_index() {
  return field("indice", ValueKind::Int, Origin::Running);
}

constexpr RecordField computed(std::string_view name, ValueKind kind) {
  return field(name, kind, Origin::Computed);
}

// The position of the field `name` in a record description; the build stops when there is none.
constexpr std::size_t field_index(const RecordDescription& r, std::string_view name) {
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    if (r.fields[i].name == name) return i;
  detail::no_field_of_that_name_in_the_line(name);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The field items of a layout in the order a statement meets them: groups unrolled, '/' passed,
// no reversion (the program's statements never pass more values than their layouts take).

inline constexpr std::size_t kMaxFieldItems = 256;

struct FieldItems {
  std::array<Op, kMaxFieldItems> ops{};
  std::size_t count = 0;
  bool more = false;  // the layout has more field items than kMaxFieldItems
};

namespace detail {

struct FieldCollector {
  FieldItems out;
  std::size_t visits = 0;
  constexpr bool more() const { return out.count < kMaxFieldItems; }
  constexpr void field(const Item& it) { out.ops[out.count++] = it.op; }
  constexpr void literal(std::string_view) {}
  constexpr void skip(unsigned) {}
  constexpr void column(unsigned) {}
  constexpr void slash() {}
  constexpr void dollar() {}
  constexpr void revert() {}
  constexpr bool go_on() { return ++visits < 64 * kMaxFieldItems; }
};

}  // namespace detail

constexpr FieldItems field_items(const Layout& l) {
  detail::FieldCollector c;
  detail::walk_items(l, 0, l.size, c);
  c.out.more = c.out.count == kMaxFieldItems;
  return c.out;
}

// ---------------------------------------------------------------------------------------------
// What a statement passes: the kind of each value and how many field items of that kind it
// covers, from the C++ type of the value or target.

struct Shape {
  ValueKind kind = ValueKind::Int;
  std::size_t count = 1;  // values of this kind: 1, the size of an array, or 0 for a run whose
                          // length is known at run time only (a span)
};

template <class T>
struct shape_of;  // no shape: the type is not a value of the record engine

template <>
struct shape_of<std::int32_t> {
  static constexpr Shape value{ValueKind::Int, 1};
};
template <>
struct shape_of<double> {
  static constexpr Shape value{ValueKind::Real, 1};
};
template <>
struct shape_of<Complex> {
  static constexpr Shape value{ValueKind::Complex, 1};
};
template <>
struct shape_of<std::string_view> {
  static constexpr Shape value{ValueKind::Text, 1};
};
template <std::size_t N>
struct shape_of<Text<N>> {
  static constexpr Shape value{ValueKind::Text, 1};
};
template <std::size_t N>
struct shape_of<char[N]> {
  static constexpr Shape value{ValueKind::Text, 1};
};
template <std::size_t N, std::size_t M>
struct shape_of<std::array<Text<N>, M>> {
  static constexpr Shape value{ValueKind::Text, M};
};
template <>
struct shape_of<std::span<const double>> {
  static constexpr Shape value{ValueKind::Real, 0};
};
template <>
struct shape_of<std::span<double>> {
  static constexpr Shape value{ValueKind::Real, 0};
};

template <class T>
inline constexpr Shape kShape = shape_of<std::remove_cvref_t<T>>::value;

// ---------------------------------------------------------------------------------------------
// The checks, as constant expressions: what is wrong and at which field.

enum class Problem : std::uint8_t {
  None,
  AnotherKind,    // a value or field of another kind than its field item (or field)
  NoValue,        // a field of the description (or line) that the statement leaves out
  NoField,        // a value beyond the fields: the layout (or description) takes no more
  TooManyFields,  // the layout has more field items than the check can follow
  RunNotLast,     // an array whose length is known at run time only is not the last value
};

struct Verdict {
  Problem problem = Problem::None;
  std::size_t field = 0;  // the field (of the description or line, or the field item) concerned
};

// A list of kinds against the field items of a layout: each kind takes the next items; a run
// (count 0) takes any number of the items that are left, which must all be of its kind.
template <std::size_t N>
constexpr Verdict against_layout(const Layout& l, const std::array<Shape, N>& shapes) {
  const FieldItems items = field_items(l);
  if (items.more) return {Problem::TooManyFields, 0};
  std::size_t at = 0;  // the next field item
  for (std::size_t k = 0; k < N; ++k) {
    const Shape& s = shapes[k];
    if (s.count == 0) {
      if (k + 1 != N) return {Problem::RunNotLast, at};
      for (; at < items.count; ++at)
        if (!takes(items.ops[at], s.kind)) return {Problem::AnotherKind, at};
      return {};
    }
    for (std::size_t v = 0; v < s.count; ++v)
      for (unsigned part = 0; part < items_taken(s.kind); ++part) {
        if (at >= items.count) return {Problem::NoField, at};
        if (!takes(items.ops[at], s.kind)) return {Problem::AnotherKind, at};
        ++at;
      }
  }
  return {};
}

// The fields of a record description or line description against its layout: they are the
// first fields it offers. A line may read fewer fields than its layout offers (a one-stage
// stabiliser reads four of six). The verdict names the description's field that met the item.
template <const auto& D>
constexpr Verdict fields_against_layout() {
  std::array<Shape, D.fields.size()> shapes{};
  for (std::size_t i = 0; i < D.fields.size(); ++i) shapes[i] = Shape{D.fields[i].kind, 1};
  const Verdict v = against_layout(D.layout, shapes);
  if (v.problem == Problem::None) return v;
  const std::size_t i = field_of_item(D.fields, v.field);
  return {v.problem, i < D.fields.size() ? i : D.fields.size() - 1};
}

// The values of a statement against the fields a record description says it passes, or the
// targets of an input statement against the fields of a line: kinds and number. A run covers the
// fields that are left, which must all be of its kind.
template <std::size_t N>
constexpr Verdict against_fields(std::span<const ValueKind> fields,
                                 const std::array<Shape, N>& shapes) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const Shape& s = shapes[k];
    if (s.count == 0) {
      if (k + 1 != N) return {Problem::RunNotLast, at};
      for (; at < fields.size(); ++at)
        if (fields[at] != s.kind) return {Problem::AnotherKind, at};
      return {};
    }
    for (std::size_t v = 0; v < s.count; ++v, ++at) {
      if (at >= fields.size()) return {Problem::NoField, fields.size()};
      if (fields[at] != s.kind) return {Problem::AnotherKind, at};
    }
  }
  if (at < fields.size()) return {Problem::NoValue, at};
  return {};
}

template <const RecordDescription& R>
constexpr std::size_t passed_count() {
  std::size_t n = 0;
  for (const RecordField& f : R.fields) n += f.passed();
  return n;
}

template <const RecordDescription& R>
constexpr std::array<ValueKind, passed_count<R>()> passed_kinds() {
  std::array<ValueKind, passed_count<R>()> kinds{};
  std::size_t n = 0;
  for (const RecordField& f : R.fields)
    if (f.passed()) kinds[n++] = f.kind;
  return kinds;
}

// The description's field that the k-th passed field is.
template <const RecordDescription& R>
constexpr std::size_t passed_field(std::size_t k) {
  for (std::size_t i = 0; i < R.fields.size(); ++i)
    if (R.fields[i].passed() && k-- == 0) return i;
  return R.fields.size();
}

template <const LineDescription& L>
constexpr std::array<ValueKind, L.fields.size()> line_kinds() {
  std::array<ValueKind, L.fields.size()> kinds{};
  for (std::size_t i = 0; i < L.fields.size(); ++i) kinds[i] = L.fields[i].kind;
  return kinds;
}

// ---------------------------------------------------------------------------------------------
// Build errors. Each names, in its template arguments, the layout and the field concerned; the
// compiler shows them in the instantiation that fails.

namespace build_error {

// A value whose kind is not that of its field ("an integer where EXTY stands").
template <FixedText Layout, FixedText Field>
struct value_of_another_kind_than_its_field {
  static_assert(kNever<Layout, Field>,
                "a value of the statement does not have the kind of its field (layout and field "
                "above)");
};

// A field of the record or line that the statement passes no value or target for.
template <FixedText Layout, FixedText Field>
struct no_value_for_field {
  static_assert(kNever<Layout, Field>,
                "the statement passes no value for a field of its record (layout and field above)");
};

// A value beyond the last field.
template <FixedText Layout, FixedText AfterField>
struct value_without_a_field {
  static_assert(kNever<Layout, AfterField>,
                "the statement passes more values than its record has fields (layout and last "
                "field above)");
};

// A field of a description whose kind is not that of the layout's field item in its place, or
// that the layout has no item for.
template <FixedText Layout, FixedText Field>
struct field_not_in_the_layout {
  static_assert(kNever<Layout, Field>,
                "a field of the description is not the layout's field item in its place (layout "
                "and field above)");
};

// An array of run-time length that is not the last value, or a layout too long to follow.
template <FixedText Layout>
struct statement_not_checkable {
  static_assert(kNever<Layout>,
                "the statement cannot be checked: an array of run-time length must be its last "
                "value, and the layout at most 256 field items");
};

}  // namespace build_error

namespace detail {

inline constexpr std::string_view kNoName = "-";

template <FixedText Layout, FixedText Field, Problem P>
consteval bool report() {
  if constexpr (P == Problem::AnotherKind) {
    [[maybe_unused]] build_error::value_of_another_kind_than_its_field<Layout, Field> stop;
  } else if constexpr (P == Problem::NoValue) {
    [[maybe_unused]] build_error::no_value_for_field<Layout, Field> stop;
  } else if constexpr (P == Problem::NoField) {
    [[maybe_unused]] build_error::value_without_a_field<Layout, Field> stop;
  } else if constexpr (P != Problem::None) {
    [[maybe_unused]] build_error::statement_not_checkable<Layout> stop;
  }
  return P == Problem::None;
}

// The name of field `i` of a record description or line description, for a build error.
template <const auto& D, std::size_t I>
inline constexpr std::string_view kFieldName = I < D.fields.size() ? D.fields[I].name : kNoName;

// "field item 3" (counted from 1), for a build error about a layout without a description.
template <std::size_t I>
consteval auto item_name() {
  constexpr std::string_view head = "field item ";
  constexpr std::size_t digits = I + 1 < 10 ? 1 : I + 1 < 100 ? 2 : 3;
  FixedText<head.size() + digits + 1> t;
  for (std::size_t k = 0; k < head.size(); ++k) t.chars[k] = head[k];
  std::size_t n = I + 1;
  for (std::size_t k = 0; k < digits; ++k, n /= 10)
    t.chars[head.size() + digits - 1 - k] = static_cast<char>('0' + n % 10);
  return t;
}

}  // namespace detail

// Whether the fields of a record description or line description are the first field items of
// its layout.
template <const auto& D>
consteval bool fields_fit() {
  constexpr Verdict v = fields_against_layout<D>();
  if constexpr (v.problem == Problem::None) {
    return true;
  } else {
    constexpr auto layout = fixed_text<D.layout.text.size()>(D.layout.text);
    constexpr auto field =
        fixed_text<detail::kFieldName<D, v.field>.size()>(detail::kFieldName<D, v.field>);
    [[maybe_unused]] build_error::field_not_in_the_layout<layout, field> stop;
    return false;
  }
}

// Whether the values of a statement match what record R says the statement passes.
template <const RecordDescription& R, class... V>
consteval bool values_fit() {
  constexpr std::array<ValueKind, passed_count<R>()> kinds = passed_kinds<R>();
  constexpr std::array<Shape, sizeof...(V)> shapes{kShape<V>...};
  constexpr Verdict v = against_fields(std::span<const ValueKind>(kinds), shapes);
  if constexpr (v.problem == Problem::None) {
    return true;
  } else {
    // Name the description's field: the one met, or the last one for a value beyond them.
    constexpr std::size_t k = v.field < kinds.size() ? v.field : kinds.size() - 1;
    constexpr std::size_t i = kinds.size() == 0 ? R.fields.size() : passed_field<R>(k);
    constexpr auto layout = fixed_text<R.layout.text.size()>(R.layout.text);
    constexpr auto field = fixed_text<detail::kFieldName<R, i>.size()>(detail::kFieldName<R, i>);
    return detail::report<layout, field, v.problem>();
  }
}

// Whether the targets of an input statement match the fields of line L.
template <const LineDescription& L, class... V>
consteval bool targets_fit() {
  constexpr std::array<ValueKind, L.fields.size()> kinds = line_kinds<L>();
  constexpr std::array<Shape, sizeof...(V)> shapes{kShape<V>...};
  constexpr Verdict v = against_fields(std::span<const ValueKind>(kinds), shapes);
  if constexpr (v.problem == Problem::None) {
    return true;
  } else {
    constexpr std::size_t i = v.field < kinds.size() ? v.field : kinds.size() - 1;
    constexpr auto layout = fixed_text<L.layout.text.size()>(L.layout.text);
    constexpr auto field = fixed_text<detail::kFieldName<L, i>.size()>(detail::kFieldName<L, i>);
    return detail::report<layout, field, v.problem>();
  }
}

// Whether the values of a statement fit the field items of layout L, in kind, without passing
// more values than it has fields. A statement may pass fewer: the record then ends at the first
// field without a value.
template <const Layout& L, class... V>
consteval bool layout_values_fit() {
  constexpr std::array<Shape, sizeof...(V)> shapes{kShape<V>...};
  constexpr Verdict v = against_layout(L, shapes);
  if constexpr (v.problem == Problem::None) {
    return true;
  } else {
    constexpr auto layout = fixed_text<L.text.size()>(L.text);
    return detail::report<layout, detail::item_name<v.field>(), v.problem>();
  }
}

}  // namespace kolven::record
