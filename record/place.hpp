// Where the run is: the routines active and, while an input statement runs, the line it reads.
// The fatal-error path lists them after its diagnostic line, innermost first, one routine per
// line, so that a user learns which screen, field and columns a failure concerns, and how to
// recover the session typed so far.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/description.hpp"
#include "record/record.hpp"

namespace kolven::record {

// A routine of the run, for as long as the object lives: its name in the program ("GERDADOS",
// "time_data") and what it does, in the words of the screens ("dados de tempo para simulacao");
// `index`, when not 0, is the generator or record it works on.
class Routine {
 public:
  Routine(const char* name, const char* what, std::int32_t index = 0);
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // The routine works on another generator or record now.
  void at(std::int32_t index);

 private:
  int slot_;
};

// A text as the listing, and the companion programs' messages, show it: between double quotes,
// bytes that do not print as \t, \r or \xNN, so that the line stays one line of plain ASCII.
std::string quoted(std::string_view text);

namespace detail {

// The line an input statement is reading, while it reads it: the description of the line (null
// for a line read by a layout alone) and the stream.
void reading(InStream stream, const LineDescription* line);
void done_reading();

// A record taken from an input stream, for the line numbers of the power-flow file.
void record_taken(InStream stream, std::string_view record);

// The field of the record being read that does not convert: its first column (from 1), its width
// and the field item it is, counted from 0.
void field_failed(unsigned column, unsigned width, std::size_t item);

// The lines that follow the diagnostic line of failure `number`; empty when there is nothing to
// say. Called by the fatal-error path only, before it closes the streams.
std::string place_listing(int number);

}  // namespace detail
}  // namespace kolven::record
