/*
 * Builds each diagnostic the checker reports as a Message holding a code, a severity and a text.
 * Two private helpers, error and warning, fix the severity. show renders a value as its field
 * name, " = " and the text the file holds, and visible escapes file text that is quoted back. Each
 * public function assembles one text from its arguments and passes it through one helper, so every
 * F and E code comes out as an error and every W code as a warning.
 */
#include "check/messages.hpp"

namespace kolven::check::messages {
namespace {

// The severity is set by which helper is called, not by the code string, so the helper chosen has
// to agree with the code's letter.
Message error(std::string_view code, std::string text) {
  return Message{code, Severity::Error, std::move(text)};
}

Message warning(std::string_view code, std::string text) {
  return Message{code, Severity::Warning, std::move(text)};
}

// "XLD = 0.30000".
std::string show(Shown v) {
  // The value text is quoted as the file holds it, not reformatted from a parsed number, so the
  // message shows the digits exactly as typed.
  return std::string(v.name) + " = " + std::string(v.text);
}

std::string number(std::int64_t n) {
  return std::to_string(n);
}

// Text of the file quoted in a message, with every byte that is not printable ASCII shown as
// \xNN, so that a diagnostic stays one line of plain text.
std::string visible(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Cast to unsigned so that bytes above 0x7F give nibbles 8 to 15 rather than negative indices
    // into kHex.
    const auto byte = static_cast<unsigned char>(ch);
    // Only 0x20 to 0x7E pass through. A tab (0x09) becomes \x09, and each byte of a multi-byte
    // character is escaped separately, so 0xC3 0xA9 becomes \xC3\xA9.
    if (byte >= 0x20 && byte < 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace

// `following` folds a run of such lines into one diagnostic. With 0 the parenthesis is left out;
// with 3 it reads "(e nas 3 linhas seguintes)".
Message line_end_without_cr(std::int64_t following) {
  std::string text = "fim de linha sem CR";
  if (following > 0) text += " (e nas " + number(following) + " linhas seguintes)";
  return error("F01", std::move(text));
}

Message last_line_without_end() {
  return error("F02", "ultima linha sem fim de linha");
}

Message tab_in_record() {
  return error("F20", "tabulacao no registro: o simulador le colunas; use brancos");
}

// Both lengths appear in the text: a 90-character line against an 80-column record gives "linha de
// 90 caracteres, mais longa que o registro (80 colunas)".
Message line_too_long(std::int64_t length, unsigned record_length) {
  return error("F21", "linha de " + number(length) + " caracteres, mais longa que o registro (" +
                          number(record_length) + " colunas)");
}

// `read` is the count of characters taken before reading stopped; the message says that the rest
// of the file was skipped.
Message line_without_end(std::int64_t read) {
  return error(
      "F22", "linha sem fim apos " + number(read) + " caracteres: o resto do arquivo nao foi lido");
}

Message record_missing(std::string_view what) {
  return error("F03", "registro faltando: esperado " + std::string(what));
}

// Adds the count that demanded the record and its value in parentheses, so the reader can tell
// whether the record is missing or the count is wrong.
Message record_missing_by_count(std::string_view what, std::string_view count, std::int32_t value) {
  return error("F03", "registro faltando: esperado " + std::string(what) + " (" +
                          std::string(count) + " = " + number(value) + ")");
}

Message record_extra() {
  return error("F04", "registro a mais");
}

Message records_extra_to_the_end(std::int64_t more) {
  // With no further records the text is the same as record_extra; otherwise it also says how many
  // more records follow to the end of the file.
  if (more == 0) return record_extra();
  return error("F04",
               "registro a mais (e mais " + number(more) + " registros ate o fim do arquivo)");
}

// Names the count and the value the file set, the limit that this record went past.
Message record_beyond_count(std::string_view what, std::string_view count, std::int32_t value) {
  return error("F04", "registro a mais: " + std::string(what) + " alem de " + std::string(count) +
                          " = " + number(value));
}

// `second` is the record the file holds first, although it was expected after `first`.
Message records_swapped(std::string_view second, std::string_view first) {
  return error(
      "F05", "registro fora de ordem: " + std::string(second) + " antes de " + std::string(first));
}

// Only `found` is passed through visible, because it is raw file text; `expected` comes from the
// checker's own record names.
Message wrong_label(std::string_view expected, std::string_view found) {
  return error("F06", "rotulo esperado '" + std::string(expected) + "', encontrado '" +
                          visible(found) + "'");
}

// The expected index is printed as a number, and the text found is escaped because it may hold any
// bytes.
Message wrong_index(std::int32_t expected, std::string_view found) {
  return error("F07",
               "indice esperado " + number(expected) + ", encontrado '" + visible(found) + "'");
}

Message field_of_asterisks(std::string_view field) {
  return error("F08", std::string(field) + " preenchido com asteriscos");
}

Message field_blank(std::string_view field) {
  return error("F09", std::string(field) + " em branco");
}

Message comma_in_field(std::string_view field) {
  return error("F10", "virgula no " + std::string(field));
}

Message blank_inside_field(std::string_view field) {
  return error("F11", "branco dentro do " + std::string(field));
}

Message field_not_a_number(std::string_view field) {
  return error("F12", std::string(field) + " nao e um numero");
}

Message field_not_finite(std::string_view field) {
  return error("F12", std::string(field) + " nao e um numero finito");
}

Message record_ends_inside(std::string_view field) {
  return error("F13", "registro termina antes do fim do " + std::string(field));
}

Message text_outside_fields() {
  return error("F14", "texto fora dos campos do registro");
}

Message text_beyond_the_record() {
  return error("F15", "texto alem do fim do registro");
}

Message blanks_at_the_end() {
  return error("F16", "brancos no fim do registro");
}

// Missing and ExtraBlank have their own wording; any other value, in practice ExtraCharacter,
// reads "caractere a mais".
Message fields_shifted(Shift shift) {
  const char* what = shift == Shift::Missing      ? "falta um caractere"
                     : shift == Shift::ExtraBlank ? "branco a mais"
                                                  : "caractere a mais";
  return error("F17", std::string(what) + "; os campos seguintes estao deslocados");
}

Message differs_from_power_flow(std::string_view field, std::int64_t din_line,
                                std::string_view din_name, std::string_view expected) {
  // `din_line` is a line number in the power-flow file, not in the data file, and `expected` is
  // the text taken from that line.
  return error("F18", std::string(field) + " difere da linha " + number(din_line) + " de " +
                          std::string(din_name) + ": esperado '" + std::string(expected) + "'");
}

// Raised when a record points past the last line of the power-flow file.
Message power_flow_ends_before(std::string_view din_name, std::int64_t din_line) {
  return error("F19",
               "arquivo " + std::string(din_name) + " termina antes da linha " + number(din_line));
}

Message dt_not_positive(Shown dt) {
  return error("E01", show(dt) + ": o passo de integracao deve ser maior que zero");
}

Message tif_not_above_dt(Shown tif, Shown dt) {
  // Names both values, since the fault lies in how they compare, not in either one alone.
  return error("E02", show(tif) + " nao e maior que " + show(dt) +
                          ": a simulacao termina antes do primeiro passo");
}

Message model_type_unknown(Shown t) {
  // The text adds that the program treats another digit as 1 while the simulator reads the digit
  // as written.
  return error("E04", show(t) +
                          ": o tipo de modelo de maquina e 0, 1, 2 ou 3 (o KOLVEN trata outro "
                          "digito como 1, o simulador le o digito)");
}

Message inertia_not_positive(Shown h) {
  return error("E05", show(h) + ": a constante de inercia deve ser maior que zero");
}

Message reactance_not_positive(Shown x) {
  return error("E06", show(x) + ": a reatancia deve ser maior que zero");
}

Message tld0_not_positive(Shown tld0, Shown t) {
  // Shows the type T beside TLD0, because the rule depends on the model type.
  return error("E07", show(tld0) + " com " + show(t) +
                          ": a constante de tempo transitoria de eixo-d deve ser maior que zero");
}

Message model3_time_constant_not_positive(Shown x) {
  return error("E08", show(x) + ": a constante de tempo do modelo 3 deve ser maior que zero");
}

Message excitation_type_unknown(Shown k) {
  return error("E09", show(k) + ": o tipo do sistema de excitacao e 1, 2, 3, 4, 5, 6 ou 8");
}

Message te_zero(Shown te, Shown k) {
  // Carries the excitation type K beside TE, because the zero check holds only for the models
  // named in the text.
  return error("E10", show(te) + " com " + show(k) +
                          ": TE obrigatoriamente diferente de zero para modelos 1,2,5,6,8");
}

Message not_zero_for_models_3_and_4(Shown x, Shown k) {
  return error("E11", show(x) + " com " + show(k) +
                          ": KE, TE, AX e BX devem ser iguais a zero para os modelos 3 e 4");
}

Message exty_not_0_or_1(Shown exty) {
  return error("E12", show(exty) +
                          ": EXTY e 0 (VMAX e VMIN usados como limites) ou 1 (limites "
                          "funcoes da tensao terminal)");
}

Message vmax_not_above_vmin(Shown vmax, Shown vmin) {
  return error("E13", show(vmax) + " nao e maior que " + show(vmin) +
                          ": o limite superior do amplificador deve ficar acima do inferior");
}

Message stage_count_unknown(Shown n) {
  return error("E14", show(n) +
                          ": o numero de estagios e 0, 1 ou 2; com outro valor o estabilizador "
                          "fica sem registro");
}

Message zero_type_unknown(Shown z, Shown n) {
  return error("E15", show(z) + " com " + show(n) +
                          ": o tipo de numerador e 0 (zeros reais) ou 1 (zeros complexos); com "
                          "outro valor o estabilizador fica sem registro");
}

Message washout_not_positive(Shown tw) {
  return error("E16", show(tw) + ": a constante de tempo do bloco washout deve ser maior que zero");
}

Message stabiliser_denominator_not_positive(Shown t) {
  return error("E17", show(t) + ": a constante de tempo do ESP divide e deve ser maior que zero");
}

Message faulted_line_below_1(Shown lf) {
  // One of two E18 texts: this one for a line number below 1, faulted_line_above_nl for one above
  // NL.
  return error("E18", show(lf) + ": a linha sob falta e uma das linhas 1 a NL");
}

Message faulted_line_above_nl(Shown lf, Shown nl) {
  return error("E18", show(lf) + " maior que " + show(nl) + ": a linha sob falta nao existe");
}

Message too_many_generators_perturbed(Shown ng) {
  // The limit of 10 is written into the text only; the comparison is made by the caller.
  return error("E19", show(ng) + ": as perturbacoes iniciais cabem para no maximo 10 geradores");
}

Message model3_reactance_not_positive(Shown x) {
  // Adds that 2 decimals turn a reactance below 0.005 into 0.00, the usual cause of a zero here.
  return error("E20", show(x) +
                          ": a reatancia deve ser maior que zero; este registro guarda 2 casas "
                          "decimais, e uma reatancia abaixo de 0.005 (maquina grande na base de "
                          "100 MVA) sai 0.00");
}

Message counts_zero(Shown first, Shown second) {
  // An empty name in `second` leaves a single value. Two counts read as "NB = 0 e NL = 0",
  // followed by the shared explanation.
  std::string text = show(first);
  if (!second.name.empty()) text += " e " + show(second);
  return warning("W01", text + ": contagens digitadas fora de seus marcadores sao lidas como 0");
}

Message xld_not_below_xd(Shown xld, Shown xd) {
  return warning("W02", show(xld) + " nao e menor que " + show(xd) +
                            ": a reatancia transitoria deve ficar abaixo da sincrona");
}

Message xq_not_positive(Shown xq, Shown t) {
  return warning("W03",
                 show(xq) + " com " + show(t) + ": a reatancia de eixo-q deve ser maior que zero");
}

Message xlld_not_below_xld(Shown xlld, Shown xld) {
  return warning("W04", show(xlld) + " nao e menor que " + show(xld) +
                            ": a reatancia subtransitoria deve ficar abaixo da transitoria");
}

Message xl_not_below_xlld(Shown xl, Shown xlld) {
  return warning("W05", show(xl) + " nao e menor que " + show(xlld) +
                            ": a reatancia de dispersao deve ficar abaixo da subtransitoria");
}

Message xlq_not_below_xq(Shown xlq, Shown xq) {
  return warning("W06", show(xlq) + " nao e menor que " + show(xq) +
                            ": a reatancia transitoria de eixo-q deve ficar abaixo da sincrona");
}

Message subtransient_not_below_transient(Shown t2, Shown t1) {
  return warning("W07",
                 show(t2) + " nao e menor que " + show(t1) +
                     ": a constante de tempo subtransitoria deve ficar abaixo da transitoria");
}

Message negative(Shown x) {
  return warning("W08", show(x) + ": o valor deve ser maior ou igual a zero");
}

Message ka_not_positive(Shown ka) {
  return warning("W09", show(ka) + ": o ganho do amplificador deve ser maior que zero");
}

Message xvmax_not_above_xvmin(Shown xvmax, Shown xvmin) {
  return warning("W10", show(xvmax) + " nao e maior que " + show(xvmin) +
                            ": o limite maximo do bloco lead-lag deve ficar acima do minimo");
}

Message lead_lag_denominator_not_positive(Shown tm, Shown k) {
  return warning("W11", show(tm) + " com " + show(k) +
                            ": a constante de tempo do bloco lead-lag divide e deve ser maior "
                            "que zero");
}

Message tse_not_positive(Shown tse, Shown mu) {
  return warning("W12", show(tse) + " com " + show(mu) +
                            ": a constante de tempo da realimentacao derivativa deve ser maior "
                            "que zero");
}

Message yvmax_not_above_yvmin(Shown yvmax, Shown yvmin) {
  return warning("W13", show(yvmax) + " nao e maior que " + show(yvmin) +
                            ": o limite superior de saturacao do ESP deve ficar acima do inferior");
}

Message kesp_zero(Shown kesp) {
  return warning("W14", show(kesp) + ": um estabilizador de ganho zero nao atua");
}

Message time_constant_below_two_steps(Shown t, Shown dt) {
  return warning("W15", show(t) + " menor que 2 x " + show(dt) +
                            ": uma constante de tempo tao curta torna instavel a integracao");
}

Message clearing_time_outside(Shown tcl, Shown tif) {
  // An empty `tif` name selects the shorter text, which only asks for a positive clearing time;
  // otherwise the text gives the range from 0 to TIF.
  if (tif.name.empty())
    return warning("W16", show(tcl) + ": o tempo de eliminacao da falta deve ser maior que zero");
  return warning("W16", show(tcl) + " fora do intervalo entre 0 e " + show(tif) +
                            ": a falta deve ser eliminada durante a simulacao");
}

Message bus_not_in_network(Shown bus) {
  return warning("W17", show(bus) +
                            " nao e barra da rede (primeiro inteiro de um registro "
                            "'barra')");
}

// `generator` is the index of the earlier generator already on this bus, given as a plain number.
Message bus_of_another_generator(Shown bus, std::int32_t generator) {
  return warning("W18", show(bus) + " ja e a barra do gerador " + number(generator));
}

Message branch_bus_not_in_network(Shown bus) {
  return warning("W19", show(bus) +
                            " nao e barra da rede; se NB e curto, uma linha de barra "
                            "foi lida como ramo");
}

Message bus_line_read_as_branch(std::int32_t branch, unsigned last_column, Shown nb) {
  std::string text = "linha lida como 'ramo' " + number(branch) + " tem texto alem da coluna " +
                     number(last_column) +
                     ", onde as linhas de ramo terminam e as de barra continuam";
  // Suggests that NB is short only when the caller passes its value; with an empty name the
  // message stops at the column.
  if (!nb.name.empty()) text += ": " + show(nb) + " e provavelmente curto";
  return warning("W20", std::move(text));
}

Message power_flow_lines_not_read(std::int64_t lines, std::string_view din_name, Shown nb,
                                  Shown nl) {
  // The singular or plural is chosen from `lines`: 1 gives "1 linha ... nao foi lida", and 2 gives
  // "2 linhas ... nao foram lidas".
  return warning("W21", std::string(din_name) + " tem " + number(lines) +
                            (lines == 1 ? " linha" : " linhas") + " a mais que " + show(nb) +
                            " mais " + show(nl) + ": " +
                            (lines == 1 ? "nao foi lida" : "nao foram lidas"));
}

// `from` and `to` are the buses that the faulted line joins in the power-flow file, shown beside
// the JK and JKK the data file gives.
Message fault_not_on_its_line(Shown lf, Shown jk, Shown jkk, std::int32_t from, std::int32_t to) {
  return warning("W22", "a linha " + show(lf) + " liga as barras " + number(from) + " e " +
                            number(to) + ", nao " + show(jk) + " e " + show(jkk));
}

Message print_step_not_computed(Shown written, Shown dt, Shown tif, std::string_view computed) {
  // Only the text of the written step is quoted, without its field name, and `computed` is the
  // step already worked out from DT and TIF.
  return warning("W23", "passo de impressao " + std::string(written.text) + " difere do que " +
                            show(dt) + " e " + show(tif) + " dao: " + std::string(computed));
}

}  // namespace kolven::check::messages
