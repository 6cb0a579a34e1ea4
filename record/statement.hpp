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
  static_assert(description_fits<R>());
  static_assert(values_fit<R, V...>());
  using List = detail::ValueList<R, V...>;
  static_assert(List::run_is_last, "an array of run-time length covers the last fields only");
  const std::array<Out, sizeof...(V)> passed{Out(values)...};
  const std::array<Out, List::size> list =
      detail::value_list<R, List>(passed, std::make_index_sequence<List::size>{});
  detail::write_checked(stream, R.layout, list);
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
  static_assert(line_fits<L>());
  static_assert(targets_fit<L, V...>());
  const std::array<In, sizeof...(V)> list{In(targets)...};
  detail::read_checked(stream, L.layout, list, &L);
}

}  // namespace kolven::record
