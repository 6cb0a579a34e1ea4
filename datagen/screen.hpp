// What every data-entry section does with the record engine: show screen lines on the console,
// read the typed line into the values its description names, and append records to the stability
// data file from their descriptions. Each statement is checked when the program is built.
#pragma once

#include <span>

#include "record/record.hpp"
#include "record/statement.hpp"

namespace kolven::datagen {

using namespace record::literals;

// The line that asks for the values on most screens.
inline constexpr record::Layout kEnterWith = "(/,/,1X,' ENTRE COM:')"_layout;

template <const record::Layout& L, class... V>
void show(const V&... values) {
  record::write_record<L>(record::OutStream::Console, values...);
}

// A screen line whose values are known only at run time (the headings of the perturbation
// screen): checked when it runs.
inline void show_values(const record::Layout& layout, std::span<const record::Out> values) {
  record::write_record(record::OutStream::Console, layout, values);
}

template <const record::LineDescription& L, class... V>
void ask(V&... targets) {
  record::read_record<L>(record::InStream::Console, targets...);
}

template <const record::RecordDescription& R, class... V>
void put(const V&... values) {
  record::write_record<R>(record::OutStream::DataFile, values...);
}

}  // namespace kolven::datagen
