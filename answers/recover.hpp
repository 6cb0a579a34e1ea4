// The way back from a stability data file to the typed session that makes it: the screens of the
// data-entry run in their order, with the gates that decide which screens and records follow
// (the disturbance code, NB, NG and NL, the machine model type T, NLLW, NLLP, IZW and IZP), each
// screen's typed line chosen from the records its values reach, and every record written again
// from the values the chosen line reads to and compared with the data file, byte for byte. The
// bus and branch records are compared with the lines of the power-flow results file they copy.
//
// The data file and the power-flow file are read once, line by line, a few lines ahead at most;
// the typed lines go out as they are found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "answers/diagnostics.hpp"
#include "answers/lines.hpp"
#include "record/description.hpp"

namespace kolven::answers {

// What a typed line of the session is.
struct LineInfo {
  enum class Kind : std::uint8_t {
    Pause,          // an empty line that ends a console pause
    PowerFlowName,  // the name of the power-flow results file, without extension
    DataName,       // the name of the data file to create, without extension
    Screen,         // the typed line of a data-entry screen
  };
  Kind kind = Kind::Screen;
  const record::LineDescription* line = nullptr;  // Screen: the line typed
  unsigned fields = 0;                            // Screen: how many of its fields are read
  std::int32_t generator = 0;                     // the generator it belongs to, or 0
  std::string note;  // what a person should know about the values typed, or empty
};

// Where the typed lines go: as plain lines, or as a form for people.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void line(const LineInfo& info, std::string_view typed) = 0;
  // The data file ends before the records of this screen: the session stops here.
  virtual void cut(const LineInfo& next) { (void)next; }
  virtual void finish() {}
};

// The typed line of `typed`, as a console line: followed by LF, or by CR LF when it ends in a CR
// (the CR right before a LF is not part of a typed line).
void put_typed_line(std::string& out, std::string_view typed);

struct Names {
  std::string power_flow;  // typed for the power-flow results file
  std::string data;        // typed for the data file
  std::string din_file;    // how messages name the power-flow results file
};

// Writes to `sink` the session that gives back the data file read from `dad`, whose bus and
// branch records come from the power-flow results file read from `din`, and reports on `rep`
// every place where no session can give back the file as it is (the session written is then the
// nearest one). Reading failures are left to the caller (LineSource::failed()).
void recover(LineSource& dad, LineSource& din, const Names& names, Sink& sink, Reporter& rep);

// How the form and the messages name a screen line: its heading, which of its lines it is, and
// the generator.
std::string screen_title(const LineInfo& info);

}  // namespace kolven::answers
