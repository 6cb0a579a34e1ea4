// The real programs together: kolven runs the typed sessions of the end-to-end cases and
// kolven-check reads the data files it writes; hand-broken copies of one of them; the arguments,
// the exit status and the help text of kolven-check.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/check/run_check.hpp"
#include "tests/check/samples.hpp"
#include "tests/support/run.hpp"

namespace fs = std::filesystem;

namespace kolven::check_test {
namespace {

using testing::read_file;
using testing::Result;
using testing::Scratch;
using testing::write_file;

// The end-to-end cases, one subdirectory each, holding a "files" tree copied into the scratch
// directory and a "stdin" file typed as the session; KOLVEN_SOURCE_DIR comes from the build.
const fs::path kCases = fs::path(KOLVEN_SOURCE_DIR) / "tests/e2e/cases/entry";

// Runs kolven on the session of an end-to-end case in `dir`, which then holds its data file
// "saida.dad" and its power-flow results file "caso.din".
void run_session(const std::string& name, const fs::path& dir) {
  // The case's files are copied recursively before the run, so the session finds the same inputs
  // it has in its end-to-end case.
  fs::copy(kCases / name / "files", dir, fs::copy_options::recursive);
  // ASSERT_* in a void helper leaves only this function: the test is marked failed, and the
  // caller's later checks still run.
  const Result r = testing::run_kolven(dir, read_file(kCases / name / "stdin"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir / "saida.dad"));
}

// Parameter of KolvenOutput: the name is both the case directory under kCases and, with '-' turned
// to '_', the test name.
struct Session {
  const char* name;
  // What the checker says of the form of the data file: nothing, or the values that did not fit
  // their fields, which the sessions type on purpose. The sessions type odd values on purpose
  // too, which the rules for the values point at (E and W codes); those are not listed here.
  std::vector<std::string> format;
};

// GoogleTest calls this to show the parameter in test names and failure messages; only the name is
// printed, not the expected lines.
void PrintTo(const Session& s, std::ostream* os) {
  *os << s.name;
}

// The lines of the format diagnostics (code F..) in an output.
std::vector<std::string> format_lines(const std::string& out) {
  // Keeps, in their order, the lines holding " [F", the bracketed code of format diagnostics.
  // Lines with E or W codes drop out, so Session::format lists only F lines, and their order is
  // compared too.
  std::vector<std::string> lines;
  for (const std::string& l : lines_of(out))
    if (l.find(" [F") != std::string::npos) lines.push_back(l);
  return lines;
}

// "1 erro, 0 avisos": the summary of the diagnostics of an output.
std::string summary_of(const std::string& out) {
  // Rebuilds the summary the checker prints on stderr from the diagnostics on stdout, singular or
  // plural by count: one error line and two warning lines give "1 erro, 2 avisos\n".
  int errors = 0;
  int warnings = 0;
  for (const std::string& l : lines_of(out)) {
    if (l.find(": erro: ") != std::string::npos) ++errors;
    if (l.find(": aviso: ") != std::string::npos) ++warnings;
  }
  // With no diagnostic at all the expected stderr is empty.
  if (errors + warnings == 0) return "";
  return std::to_string(errors) + (errors == 1 ? " erro, " : " erros, ") +
         std::to_string(warnings) + (warnings == 1 ? " aviso\n" : " avisos\n");
}

class KolvenOutput : public ::testing::TestWithParam<Session> {};

// One kolven run, then two checks of its output, with and without the power-flow file. Both must
// give the same F lines, stderr must match the summary of stdout, and the status is 1 exactly when
// an error line appears, so warnings alone leave it 0.
TEST_P(KolvenOutput, ChecksCleanButForValuesThatDidNotFit) {
  Scratch dir;
  run_session(GetParam().name, dir.path());
  for (const bool with_din : {false, true}) {
    std::vector<std::string> args{"saida.dad"};
    if (with_din) args.push_back("caso.din");
    const Result r = run_check(dir.path(), args);
    // The streamed words tell which of the two runs failed.
    EXPECT_EQ(format_lines(r.out), GetParam().format) << (with_din ? "with" : "without") << " din";
    EXPECT_EQ(r.err, summary_of(r.out));
    EXPECT_EQ(r.status, r.out.find(": erro: ") == std::string::npos ? 0 : 1);
  }
}

// Sessions whose typed values overflow their fields get asterisk fields (F08) in saida.dad; the
// others must give no F line. The same lines are expected with and without caso.din.
const Session kSessions[] = {
    {"worked-example", {}},
    {"perturbation-no-generators", {}},
    {"time-step-100", {}},
    {"time-tif-negative", {}},
    {"generators",
     {"saida.dad:18:9: erro: campo BUS (I2) preenchido com asteriscos [F08]",
      "saida.dad:27:49: erro: campo EXTY (I2) preenchido com asteriscos [F08]"}},
    {"network",
     {"saida.dad:106:11: erro: campo C11-20 (F10.5) preenchido com asteriscos [F08]",
      "saida.dad:106:21: erro: campo C21-30 (F10.5) preenchido com asteriscos [F08]",
      "saida.dad:106:56: erro: campo C56-60 (F5.2) preenchido com asteriscos [F08]"}},
    {"stabiliser-table",
     {"saida.dad:9:7: erro: campo TLQ0 (F4.2) preenchido com asteriscos [F08]",
      "saida.dad:47:10: erro: campo NLLW (I1) preenchido com asteriscos [F08]"}},
    {"perturbation-ten-generators",
     {"saida.dad:5:6: erro: campo MAQ1 (F5.2) preenchido com asteriscos [F08]",
      "saida.dad:25:9: erro: campo BUS (I2) preenchido com asteriscos [F08]"}},
};

// GoogleTest names may hold only letters, digits and underscores, so each '-' of a case name
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(Check, KolvenOutput, ::testing::ValuesIn(kSessions), [](const auto& info) {
  std::string s = info.param.name;
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
});

// Hand edits of the data file of the worked-example session, on its bytes.
struct Edit {
  const char* name;
  // Takes the bytes by value and returns the edited copy; diagnostic is the one line expected,
  // without its newline.
  std::string (*apply)(std::string);
  const char* diagnostic;
};

// Splits on CRLF only, and text after the last CRLF is dropped: "a\r\nb\r\n" and "a\r\nb\r\nc"
// both give {"a", "b"}. kolven's data file ends its lines in CRLF, as the lf_line_ends edit shows
// by giving F01 once they are turned to LF.
std::vector<std::string> split(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  return lines;
}

// Each edit must find its text, since std::string::replace at npos throws std::out_of_range.
// Indexes into split's result are from 0; the lines of the diagnostics are from 1.
const Edit kEdits[] = {
    {"asterisks", [](std::string b) { return b.replace(b.find("   0.30000"), 10, "**********"); },
     "saida.dad:10:41: erro: campo XLD (F10.5) preenchido com asteriscos [F08]"},
    {"deleted_line",
     [](std::string b) {
       std::vector<std::string> l = split(b);
       l.erase(l.begin() + 13);
       return join(l);
     },
     "saida.dad:14:1: erro: registro faltando: esperado 'CO' do gerador 1 [F03]"},
    {"swapped_records",
     [](std::string b) {
       std::vector<std::string> l = split(b);
       std::swap(l[6], l[7]);
       return join(l);
     },
     "saida.dad:7:1: erro: registro fora de ordem: 'barra' 2 antes de 'barra' 1 [F05]"},
    {"label_typo", [](std::string b) { return b.replace(b.find("exc 1"), 3, "ecx"); },
     "saida.dad:15:1: erro: rotulo esperado 'exc', encontrado 'ecx' [F06]"},
    {"lf_line_ends", [](std::string b) { return join(split(b), "\n"); },
     "saida.dad:1:81: erro: fim de linha sem CR (e nas 19 linhas seguintes) [F01]"},
    {"extra_blank",
     [](std::string b) { return b.replace(b.find("tipfalt  1\r\n"), 12, "tipfalt  1 \r\n"); },
     "saida.dad:3:11: erro: brancos no fim do registro [F16]"},
};

void PrintTo(const Edit& e, std::ostream* os) {
  *os << e.name << " -> " << e.diagnostic;
}

class BrokenCopy : public ::testing::TestWithParam<Edit> {};

// The edit is made on the real output of kolven. Each edit must give exactly its one line on
// stdout, the summary "1 erro, 0 avisos" and status 1, with and without caso.din.
TEST_P(BrokenCopy, GivesOneDiagnosticAndStatusOne) {
  Scratch dir;
  run_session("worked-example", dir.path());
  // The edited bytes overwrite saida.dad in place, so both runs read the same broken copy.
  write_file(dir.path() / "saida.dad", GetParam().apply(read_file(dir.path() / "saida.dad")));
  for (const bool with_din : {false, true}) {
    std::vector<std::string> args{"saida.dad"};
    if (with_din) args.push_back("caso.din");
    const Result r = run_check(dir.path(), args);
    EXPECT_EQ(r.out, std::string(GetParam().diagnostic) + "\n");
    EXPECT_EQ(r.err, "1 erro, 0 avisos\n");
    EXPECT_EQ(r.status, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Check, BrokenCopy, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

const fs::path kExamples = fs::path(KOLVEN_SOURCE_DIR) / "examples";

// The shipped samples must give no output, no summary and status 0 in every combination. The
// --strict run shows that angulo.dad alone has not even a warning, since --strict turns a warning
// into an error.
TEST(CheckSamples, SampleCasesCheckClean) {
  Scratch dir;
  for (const char* name : {"caso.dad", "caso.din", "angulo.dad"})
    fs::copy(kExamples / name, dir.path() / name);
  const std::vector<std::vector<std::string>> runs{{"caso.dad", "caso.din"},
                                                   {"caso.dad"},
                                                   {"angulo.dad", "caso.din"},
                                                   {"--strict", "angulo.dad"}};
  for (const std::vector<std::string>& args : runs) {
    const Result r = run_check(dir.path(), args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args);
  }
  // With --json a clean check still prints an empty array, not nothing.
  const Result json = run_check(dir.path(), {"--json", "caso.dad", "caso.din"});
  EXPECT_EQ(json.out, "[]\n");
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 0);
}

// The slips of a new user, typed into the sample session (examples/caso.txt, which writes
// caso1.dad): each gives the data file that KOLVEN writes without complaint, and the checker
// reports it.
struct Slip {
  // The name is the test name; typed replaces the whole line typed_line of caso.txt.
  const char* name;
  std::size_t typed_line;  // from 0, in caso.txt
  const char* typed;
  const char* diagnostic;
  int status;  // 0 for a warning, 1 for an error
};

void PrintTo(const Slip& s, std::ostream* os) {
  *os << s.name << " -> " << s.diagnostic;
}

class TypedSlip : public ::testing::TestWithParam<Slip> {};

// Only caso.din is copied: the typed session writes caso1.dad itself from the edited input. kolven
// must accept the slip with status 0, so that the slip reaches the checker.
TEST_P(TypedSlip, IsReported) {
  Scratch dir;
  fs::copy(kExamples / "caso.din", dir.path() / "caso.din");
  std::vector<std::string> typed = lines_of(read_file(kExamples / "caso.txt"));
  typed[GetParam().typed_line] = GetParam().typed;
  std::string input;
  // Every line, the last too, is ended with "\n" as typed input.
  for (const std::string& l : typed) input += l + "\n";
  // In the test body a failed ASSERT ends the test, so the checker is not run when kolven fails.
  ASSERT_EQ(testing::run_kolven(dir.path(), input).status, 0);
  const Result r = run_check(dir.path(), {"caso1.dad", "caso.din"});
  EXPECT_EQ(r.out, std::string(GetParam().diagnostic) + "\n");
  EXPECT_EQ(r.status, GetParam().status);
  // The severity is read off the expected diagnostic itself, and it picks the summary line
  // expected on stderr.
  const bool warning = std::string(GetParam().diagnostic).find(": aviso: ") != std::string::npos;
  EXPECT_EQ(r.err, warning ? "0 erros, 1 aviso\n" : "1 erro, 0 avisos\n");
  // --strict makes the warning count as an error.
  EXPECT_EQ(run_check(dir.path(), {"--strict", "caso1.dad", "caso.din"}).status, 1);
}

const Slip kTypedSlips[] = {
    {"counts_before_their_markers", 5, "9 3 9",
     "caso1.dad:2:8: aviso: NB = 0 e NG = 0: contagens digitadas fora de seus marcadores sao "
     "lidas como 0 [W01]",
     0},
    {"nb_one_short", 5, "              8     3     9",
     "caso.din:9:71: aviso: linha lida como 'ramo' 1 tem texto alem da coluna 70, onde as linhas "
     "de ramo terminam e as de barra continuam: NB = 8 e provavelmente curto [W20]",
     0},
    {"exciter_without_time_constant", 10,
     " 1  20.00   0.20   5.00  -5.00   1.00   0.00 0.0039  1.555",
     "caso1.dad:30:61: erro: TE = 0.00000 com K = 1: TE obrigatoriamente diferente de zero para "
     "modelos 1,2,5,6,8 [E10]",
     1},
    {"transient_reactance_above_synchronous", 9,
     "   1 1   0.00 0.1608 0.0969 0.1460  23.64   0.00   8.96",
     "caso1.dad:25:41: aviso: XLD = 0.16080 nao e menor que XD = 0.14600: a reatancia "
     "transitoria deve ficar abaixo da sincrona [W02]",
     0},
};

INSTANTIATE_TEST_SUITE_P(Check, TypedSlip, ::testing::ValuesIn(kTypedSlips),
                         [](const auto& info) { return std::string(info.param.name); });

// Two problems in one file, named with a blank and quotes to show the escaping. In the JSON output
// each quote of the name becomes \", and the objects come in line order, one per line, separated
// by ",\n" between brackets on their own lines.
TEST(CheckJson, OneObjectPerDiagnostic) {
  Scratch dir;
  std::vector<std::string> lines = worked_example();
  lines[14].replace(60, 10, "   0.00000");  // TE
  lines[2] += "\t";
  write_file(dir.path() / "a \"b\".dad", join(lines));
  const Result r = run_check(dir.path(), {"--json", "a \"b\".dad"});
  EXPECT_EQ(r.out,
            "[\n"
            "{\"file\":\"a \\\"b\\\".dad\",\"line\":3,\"column\":11,\"severity\":\"erro\","
            "\"code\":\"F20\",\"message\":\"tabulacao no registro: o simulador le colunas; use "
            "brancos\"},\n"
            "{\"file\":\"a \\\"b\\\".dad\",\"line\":15,\"column\":61,\"severity\":\"erro\","
            "\"code\":\"E10\",\"message\":\"TE = 0.00000 com K = 1: TE obrigatoriamente diferente "
            "de zero para modelos 1,2,5,6,8\"}\n"
            "]\n");
  // Both diagnostics are errors, so the summary counts two and the status is 1.
  EXPECT_EQ(r.err, "2 erros, 0 avisos\n");
  EXPECT_EQ(r.status, 1);
}

// --help prints to stdout and exits 0. The test checks the usage line at the start, and looks
// anywhere in the text for the form of a diagnostic and the meaning of the exit statuses.
TEST(CheckArguments, HelpTellsTheUsageTheFormAndTheExitStatus) {
  Scratch dir;
  const Result r = run_check(dir.path(), {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      r.out.starts_with("Uso: kolven-check [--json] [--strict] ARQUIVO.dad [ARQUIVO.din]\n"))
      << r.out;
  EXPECT_NE(r.out.find("ARQUIVO:LINHA:COLUNA: erro|aviso: mensagem [CODIGO]"), std::string::npos);
  EXPECT_NE(r.out.find("0 nenhum erro (avisos permitidos), 1 erros encontrados"),
            std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(CheckArguments, VersionNamesTheProgram) {
  Scratch dir;
  const Result r = run_check(dir.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "kolven-check 1.0\n");
  EXPECT_EQ(r.err, "");
}

// Status 2 is for arguments that cannot be used: none, three files, an unknown short or long
// option, a data or power-flow file that does not exist, and a directory given as the data file.
// Nothing goes to stdout, and some message goes to stderr.
TEST(CheckArguments, ArgumentsThatCannotBeReadGiveStatusTwo) {
  Scratch dir;
  write_file(dir.path() / "a.dad", join(worked_example()));
  // A path that exists but is a directory, to set it apart from a missing file.
  fs::create_directory(dir.path() / "pasta.dad");
  const std::vector<std::vector<std::string>> cases{
      {},
      {"a.dad", "b.din", "c"},
      {"-x"},
      {"--jsn", "a.dad"},
      {"nao-existe.dad"},
      {"a.dad", "nao-existe.din"},
      {"pasta.dad"},
  };
  for (const std::vector<std::string>& args : cases) {
    const Result r = run_check(dir.path(), args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(r.err, "") << ::testing::PrintToString(args);
    // With --json the output is an empty array all the same.
    std::vector<std::string> json{"--json"};
    // --json is put first, before the same arguments.
    json.insert(json.end(), args.begin(), args.end());
    const Result j = run_check(dir.path(), json);
    EXPECT_EQ(j.status, 2) << ::testing::PrintToString(json);
    EXPECT_EQ(j.out, "[]\n") << ::testing::PrintToString(json);
  }
}

TEST(CheckArguments, NamesInDiagnosticsAreTheNamesGiven) {
  Scratch dir;
  fs::create_directory(dir.path() / "sub");
  std::string din = worked_example_din();
  din.replace(din.find("   0.90000"), 10, "   0.9x000");
  write_file(dir.path() / "sub/x.dad", join(worked_example()));
  write_file(dir.path() / "sub/y.din", din);
  const Result r = run_check(dir.path(), {"sub/x.dad", "sub/y.din"});
  EXPECT_EQ(r.out, "sub/y.din:1:31: erro: campo C31-40 (F10.5) nao e um numero [F12]\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace kolven::check_test
