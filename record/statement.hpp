// The program's own statements, checked when it is built: a record written from its description,
// a line read into the targets its description names, and a screen line written by a layout. A
// statement whose values or targets do not fit does not build (see record/description.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "record/description.hpp"
#include "record/record.hpp"

namespace kolven::record {

namespace detail {

// The statements the templates below end in; their lists fit their layouts.
void write_checked(OutStream stream, const Layout& layout, std::span<const Out> values);
void read_checked(InStream stream, const Layout& layout, std::span<const In> targets,
                  const LineDescription* line);

// One entry of the value list of a record: a label or constant of its description, or a value
// the statement passes (an array standing for several fields).
struct Entry {
  bool from_statement;
  std::size_t index;  // the description's field, or the statement's value
};

template <const RecordDescription& R, class... V>
struct ValueList {
  static constexpr std::array<Shape, sizeof...(V)> shapes{kShape<V>...};
  // How many entries: one per label or constant, one per value passed.
  static constexpr std::size_t size = [] {
    std::size_t n = 0;
    for (const RecordField& f : R.fields) n += !f.passed();
    return n + sizeof...(V);
  }();
  static constexpr std::array<Entry, size> entries = [] {
    std::array<Entry, size> e{};
    std::size_t n = 0;
    std::size_t value = 0;  // the statement's value that covers the next passed field
    std::size_t left = 0;   // passed fields that value still covers
    for (std::size_t i = 0; i < R.fields.size(); ++i) {
      if (!R.fields[i].passed()) {
        e[n++] = Entry{false, i};
        continue;
      }
      if (left > 0) {
        --left;
        continue;
      }
      if (value >= shapes.size()) continue;  // an open-ended record: its run ended the list
      e[n++] = Entry{true, value};
      const Shape& s = shapes[value++];
      left = s.count == 0 ? R.fields.size() : s.count - 1;
    }
    return e;
  }();
  // An open-ended run is the last value, and only passed fields follow it.
  static constexpr bool run_is_last = [] {
    if (sizeof...(V) == 0 || shapes[sizeof...(V) - 1].count != 0) return true;
    return entries[size - 1].from_statement;
  }();
};

inline Out fixed_value(const RecordField& f) {
  switch (f.kind) {
    case ValueKind::Text:
      return Out(f.label);
    case ValueKind::Int:
      return Out(static_cast<std::int32_t>(f.constant));
    default:
      return Out(f.constant);
  }
}

// A record copied from a line of the power-flow file (see transfer_record below): the line its
// fields come from, where each of its field items comes from, and the list of its own values.
template <const RecordDescription& R>
struct Transfer {
  static constexpr const LineDescription* line = [] {
    const LineDescription* l = nullptr;
    for (const RecordField& f : R.fields)
      if (f.origin == Origin::PowerFlow) l = f.line;
    return l;
  }();
  // (Addresses are compared for equality only: a sanitized build cannot compare the addresses of
  // two different objects, or one with null, in a constant expression.)
  static constexpr bool one_line = [] {
    bool any = false;
    for (const RecordField& f : R.fields) {
      if (f.origin != Origin::PowerFlow) continue;
      if (any && !(f.line == line)) return false;
      any = true;
    }
    return any;
  }();
  static constexpr std::size_t items = item_count(R.fields);
  // For each field item of the record: the field item of the line it comes from, or, when
  // negative, -1 - k for value k of the record's own list.
  static constexpr std::array<std::int16_t, items> sources = [] {
    std::array<std::int16_t, items> s{};
    std::size_t item = 0;
    std::int16_t own = 0;
    for (const RecordField& f : R.fields)
      for (unsigned part = 0; part < items_taken(f.kind); ++part, ++item)
        s[item] = f.origin == Origin::PowerFlow
                      ? static_cast<std::int16_t>(items_before(line->fields, f.index) + part)
                      : static_cast<std::int16_t>(-1 - own++);
    return s;
  }();
  // The kinds of the values the statement passes: the record's passed fields that are not read.
  static constexpr std::size_t passed = [] {
    std::size_t n = 0;
    for (const RecordField& f : R.fields) n += f.passed() && f.origin != Origin::PowerFlow;
    return n;
  }();
  static constexpr std::array<ValueKind, passed> passed_kinds = [] {
    std::array<ValueKind, passed> k{};
    std::size_t n = 0;
    for (const RecordField& f : R.fields)
      if (f.passed() && f.origin != Origin::PowerFlow) k[n++] = f.kind;
    return k;
  }();
  // The record's own fields (labels, constants, values passed), in order.
  static constexpr std::size_t own = [] {
    std::size_t n = 0;
    for (const RecordField& f : R.fields) n += f.origin != Origin::PowerFlow;
    return n;
  }();
  // Whether each of them is the same on every line: a label or constant, not a value passed.
  static constexpr std::array<bool, own> fixed = [] {
    std::array<bool, own> f{};
    std::size_t n = 0;
    for (const RecordField& r : R.fields)
      if (r.origin != Origin::PowerFlow) f[n++] = !r.passed();
    return f;
  }();
  static constexpr std::array<Entry, own> entries = [] {
    std::array<Entry, own> e{};
    std::size_t n = 0;
    std::size_t value = 0;
    for (std::size_t i = 0; i < R.fields.size(); ++i) {
      const RecordField& f = R.fields[i];
      if (f.origin == Origin::PowerFlow) continue;
      e[n++] = f.passed() ? Entry{true, value++} : Entry{false, i};
    }
    return e;
  }();
};

// What a transfer does with each line, worked out at its first line.
struct TransferProgram;

void transfer_checked(InStream in, const LineDescription& line, OutStream out, const Layout& layout,
                      std::span<const Out> own, std::span<const bool> fixed,
                      std::span<const std::int16_t> sources, TransferProgram*& program);

template <const RecordDescription& R, class... V>
consteval bool transfer_values_fit() {
  using T = Transfer<R>;
  constexpr std::array<Shape, sizeof...(V)> shapes{kShape<V>...};
  constexpr Verdict v = against_fields(std::span<const ValueKind>(T::passed_kinds), shapes);
  if constexpr (v.problem == Problem::None) {
    return true;
  } else {
    constexpr auto layout = fixed_text<R.layout.text.size()>(R.layout.text);
    return report<layout, fixed_text<0>(""), v.problem>();
  }
}

template <const RecordDescription& R, class List, std::size_t... I>
std::array<Out, sizeof...(I)> value_list(std::span<const Out> passed, std::index_sequence<I...>) {
  return {(List::entries[I].from_statement ? passed[List::entries[I].index]
                                           : fixed_value(R.fields[List::entries[I].index]))...};
}

}  // namespace detail

// Writes record R of the stability data file: its labels and constants from the description,
// and the values that the statement passes, in the description's order.
template <const RecordDescription& R, class... V>
void write_record(OutStream stream, const V&... values) {
  static_assert(fields_fit<R>());
  static_assert(values_fit<R, V...>());
  using List = detail::ValueList<R, V...>;
  static_assert(List::run_is_last, "an array of run-time length covers the last fields only");
  const std::array<Out, sizeof...(V)> passed{Out(values)...};
  const std::array<Out, List::size> list =
      detail::value_list<R, List>(passed, std::make_index_sequence<List::size>{});
  detail::write_checked(stream, R.layout, list);
}

// Reads one line of the power-flow file and writes it as record R, as reading the line into its
// values and writing the record from them would: the fields of R that come from the line take
// its values, the others are R's labels and constants and the values the statement passes (the
// running index). A field already in the form in which the record writes it is passed on as it
// stands; every other field is read and written again.
template <const RecordDescription& R, class... V>
void transfer_record(InStream in, OutStream out, const V&... values) {
  using T = detail::Transfer<R>;
  static_assert(fields_fit<R>());
  static_assert(T::one_line, "a transferred record takes its values from one line");
  static_assert(fields_fit<*T::line>());
  static_assert(detail::transfer_values_fit<R, V...>());
  const std::array<Out, sizeof...(V)> passed{Out(values)...};
  const std::array<Out, T::own> own = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Out, T::own>{(T::entries[I].from_statement
                                        ? passed[T::entries[I].index]
                                        : detail::fixed_value(R.fields[T::entries[I].index]))...};
  }
  (std::make_index_sequence<T::own>{});
  static detail::TransferProgram* program = nullptr;
  detail::transfer_checked(in, *T::line, out, R.layout, own, T::fixed, T::sources, program);
}

// Writes a screen line, or a record without description, by layout L.
template <const Layout& L, class... V>
void write_record(OutStream stream, const V&... values) {
  static_assert(layout_values_fit<L, V...>());
  const std::array<Out, sizeof...(V)> list{Out(values)...};
  detail::write_checked(stream, L, list);
}

// Reads line L into the targets that its description names, in their order.
template <const LineDescription& L, class... V>
void read_record(InStream stream, V&... targets) {
  static_assert(fields_fit<L>());
  static_assert(targets_fit<L, V...>());
  const std::array<In, sizeof...(V)> list{In(targets)...};
  detail::read_checked(stream, L.layout, list, &L);
}

}  // namespace kolven::record
