// The session as plain typed lines, or as a form for people: each typed line under its screen's
// heading, its fields' names and hyphen markers over the columns it is read in. Every line of the
// form begins with a tag of four characters: "   |" for a typed line, whose text follows from the
// fifth character on, "#  |" for a note. The typed lines can begin with any character, so only
// the tag tells them apart; the names and markers stand after the same tag, so that their columns
// line up with the typed text. The form goes back to the plain lines exactly.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "answers/diagnostics.hpp"
#include "answers/lines.hpp"
#include "answers/recover.hpp"

namespace kolven::answers {

inline constexpr std::string_view kTypedTag = "   |";
inline constexpr std::string_view kNoteTag = "#  |";

// Writes to a stream in large blocks.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& buffer() { return buffer_; }
  // Hands the buffer over when it has grown large.
  void maybe_flush() {
    if (buffer_.size() >= (1u << 16)) flush();
  }
  void flush();
  bool failed() const { return failed_; }

 private:
  std::FILE* out_;
  std::string buffer_;
  bool failed_ = false;
};

// The typed lines, each with its line end.
class PlainSink : public Sink {
 public:
  explicit PlainSink(Output& out) : out_(out) {}
  void line(const LineInfo& info, std::string_view typed) override;
  void finish() override { out_.flush(); }

 private:
  Output& out_;
};

// The form; `data` and `power_flow` name the files it was recovered from.
class FormSink : public Sink {
 public:
  FormSink(Output& out, std::string_view data, std::string_view power_flow);
  void line(const LineInfo& info, std::string_view typed) override;
  void cut(const LineInfo& next) override;
  void finish() override { out_.flush(); }

 private:
  void note(std::string_view text);
  Output& out_;
};

// The field names and the hyphen markers of a screen line, each over the columns of its field.
struct Header {
  std::string names;
  std::string markers;
};
Header header_of(const record::LineDescription& line, unsigned fields);

// Writes the typed lines of the form read from `form` to `out`; a line that is neither a typed
// line nor a note is reported on `rep`. Blank lines are passed over.
void form_to_plain(LineSource& form, Output& out, Reporter& rep);

}  // namespace kolven::answers
