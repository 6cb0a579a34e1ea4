/*
 * Writes the recovered session as plain typed lines or as a form, and turns a form back into typed
 * lines. Both sinks append to a shared Output buffer and call maybe_flush after each typed line,
 * so the stream gets blocks of at least 64 KiB plus a final flush. FormSink writes its opening
 * notes first. Before each tagged typed line it puts the screen title, any note and, for screen
 * lines, header_of's names and hyphens. form_to_plain keeps only the text after each typed tag.
 */
#include "answers/form.hpp"

#include <algorithm>
#include <vector>

#include "answers/statement.hpp"
#include "datagen/disturbance_type.hpp"

namespace kolven::answers {

void Output::flush() {
  // After a failed write nothing more is written, but the buffer is still emptied below so memory
  // stays bounded.
  if (!buffer_.empty() && !failed_) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
  }
  buffer_.clear();
  // Runs even when nothing was buffered, so an error of the stream itself is also recorded in
  // failed_.
  if (std::fflush(out_) != 0) failed_ = true;
}

void PlainSink::line(const LineInfo&, std::string_view typed) {
  put_typed_line(out_.buffer(), typed);
  out_.maybe_flush();
}

Header header_of(const record::LineDescription& line, unsigned fields) {
  const LineShape& shape = line_shape(line, fields);
  // Fields of one name side by side make one span (the 20 groups of the title).
  struct Span {
    unsigned first;
    unsigned last;
    std::string_view name;
    bool text;
  };
  std::vector<Span> spans;
  for (const Slot& s : shape.slots) {
    const std::string_view name = line.fields[s.field].name;
    // Merged only when the name repeats and the slot starts right after the span: slots named X at
    // columns 1-4 and 5-8 give one span 1-8.
    if (!spans.empty() && spans.back().name == name && spans.back().last + 1 == s.column) {
      spans.back().last = s.last();
    } else {
      spans.push_back({s.column, s.last(), name, s.op == record::Op::Text});
    }
  }
  // A number's name over the end of its field, where the typed value ends; a text's, or a name
  // wider than its field, from the field's first column, cut one column short of the next name.
  std::vector<unsigned> at(spans.size());
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const Span& s = spans[k];
    const std::size_t width = s.last - s.first + 1;
    // For a number field at columns 1-10 named NB, at = 11 - 2 = 9, so the name fills columns 9-10
    // over the value's right end.
    at[k] = s.name.size() <= width && !s.text ? s.last + 1 - static_cast<unsigned>(s.name.size())
                                              : s.first;
  }
  Header h;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const Span& s = spans[k];
    std::string name(s.name);
    // A name that would reach the next name's column is cut to leave one blank: with names at 1
    // and 5, ABCDEF becomes ABC in columns 1-3. When the next name starts at the very next column
    // or earlier, one character is kept.
    if (k + 1 < spans.size() && at[k] + name.size() >= at[k + 1])
      name.resize(std::max<std::size_t>(at[k + 1] > at[k] + 1 ? at[k + 1] - at[k] - 1 : 1, 1));
    // Columns are counted from 1, so column c is index c - 1, matching the typed text after the
    // four-character tag; gaps are filled with blanks.
    if (h.names.size() < at[k] - 1 + name.size()) h.names.resize(at[k] - 1 + name.size(), ' ');
    name.copy(h.names.data() + at[k] - 1, name.size());
    if (h.markers.size() < s.last) h.markers.resize(s.last, ' ');
    // Hyphens cover every column of the span; columns between spans stay blank.
    std::fill(h.markers.begin() + (s.first - 1), h.markers.begin() + s.last, '-');
  }
  while (!h.names.empty() && h.names.back() == ' ') h.names.pop_back();
  return h;
}

FormSink::FormSink(Output& out, std::string_view data, std::string_view power_flow) : out_(out) {
  note("Sessao de kolven que escreve " + std::string(data) + " a partir de " +
       std::string(power_flow) + ", em forma de formulario.");
  note("As linhas digitadas comecam com \"" + std::string(kTypedTag) +
       "\": o texto digitado vai da quinta coluna em diante.");
  note("As outras comecam com \"" + std::string(kNoteTag) +
       "\": notas, com o titulo de cada tela, os nomes dos campos e os");
  note("hifens que marcam as suas colunas. Mude um valor sob os seus hifens, sem mover os");
  note("outros, e volte as linhas digitadas com: kolven-answers --plain ESTE_ARQUIVO > sessao.txt");
}

void FormSink::note(std::string_view text) {
  std::string& b = out_.buffer();
  b += kNoteTag;
  b.append(text);
  b += '\n';
}

void FormSink::line(const LineInfo& info, std::string_view typed) {
  // Each typed line is preceded by a blank note, its title and its note; name lines get a row of
  // hyphens instead of a field header.
  note("");
  note(screen_title(info));
  if (!info.note.empty()) note(info.note);
  if (info.kind == LineInfo::Kind::PowerFlowName || info.kind == LineInfo::Kind::DataName) {
    note("--------");
  } else if (info.kind == LineInfo::Kind::Screen) {
    if (info.fields == 0) {
      note("(linha lida e nao usada: nao ha geradores)");
    } else {
      if (info.line == &datagen::kFlagsLine)
        note("(um digito diferente de 0 sob a seta de uma opcao a marca; vale a primeira)");
      const Header h = header_of(*info.line, info.fields);
      note(h.names);
      note(h.markers);
    }
  }
  std::string& b = out_.buffer();
  b += kTypedTag;
  put_typed_line(b, typed);
  out_.maybe_flush();
}

void FormSink::cut(const LineInfo& next) {
  note("");
  note("O arquivo de dados termina aqui. A sessao seguiria com a tela:");
  note(screen_title(next));
}

void form_to_plain(LineSource& form, Output& out, Reporter& rep) {
  TextLine l;
  while (form.next(l)) {
    // The rest of such a line is not kept, so it is reported at column kKept + 1, the first byte
    // lost, and left out of the output.
    if (l.cut()) {
      rep.error(l.number, static_cast<unsigned>(LineSource::kKept) + 1,
                "linha longa demais para uma linha digitada");
      continue;
    }
    const std::string_view t = l.text;
    // A blank typed line, such as a pause, is still written with its tag, so skipping empty lines
    // here loses no typed line.
    if (t.empty() || t.starts_with(kNoteTag)) continue;
    if (t.starts_with(kTypedTag)) {
      put_typed_line(out.buffer(), t.substr(kTypedTag.size()));
      out.maybe_flush();
      continue;
    }
    // Any other line is reported and dropped; reading goes on, so every such line gets its own
    // error.
    rep.error(l.number, 1,
              "linha sem a marca \"" + std::string(kTypedTag) + "\" de uma linha digitada nem \"" +
                  std::string(kNoteTag) + "\" de uma nota");
  }
  out.flush();
}

}  // namespace kolven::answers
