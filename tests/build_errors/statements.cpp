// Statements of the program that must not build. Each case is compiled on its own with one of the
// macros below defined; the test expects the compiler to stop and to name what its comment says.
// With no macro defined the file builds, which shows that the failures come from the cases alone.
#include <cstdint>

#include "datagen/excitation.hpp"
#include "record/statement.hpp"

namespace kolven::build_errors {

using namespace record::literals;

double TM3 = 0, TM4 = 0, XVMAX = 0, XVMIN = 0;
std::int32_t EXTY = 0;

void third_excitation_record() {
#if defined(REAL_WHERE_EXTY_STANDS)
  // value_of_another_kind_than_its_field, the layout "(4F10.5,8X,I2)" and the field "EXTY".
  record::write_record<datagen::kExc3>(record::OutStream::DataFile, TM3, TM4, XVMAX, XVMIN, XVMIN);
#elif defined(VALUE_LEFT_OUT)
  // no_value_for_field, "(4F10.5,8X,I2)" and "EXTY".
  record::write_record<datagen::kExc3>(record::OutStream::DataFile, TM3, TM4, XVMAX, XVMIN);
#elif defined(VALUE_TOO_MANY)
  // value_without_a_field, "(4F10.5,8X,I2)" and its last field "EXTY".
  record::write_record<datagen::kExc3>(record::OutStream::DataFile, TM3, TM4, XVMAX, XVMIN, EXTY,
                                       EXTY);
#elif defined(TARGET_OF_ANOTHER_KIND)
  // value_of_another_kind_than_its_field, the typed line "(2(F6.2,1X),I6)" and "EXTY".
  record::read_record<datagen::kExcitationLine3>(record::InStream::Console, XVMAX, XVMIN, TM3);
#else
  record::write_record<datagen::kExc3>(record::OutStream::DataFile, TM3, TM4, XVMAX, XVMIN, EXTY);
  record::read_record<datagen::kExcitationLine3>(record::InStream::Console, XVMAX, XVMIN, EXTY);
#endif
}

#if defined(MALFORMED_LAYOUT)
// malformed_layout, the layout "(A3,F10)", the problem "F needs '.d'" and its offset 4.
constexpr record::Layout kBroken = "(A3,F10)"_layout;
#endif

#if defined(DESCRIPTION_NOT_IN_ITS_LAYOUT)
// field_not_in_the_layout, "(A3,I2,4X,F1.0,7F10.5)" and "K": the description says K is an integer.
inline constexpr record::RecordDescription kWrongLayout{"'exc'", "(A3,I2,4X,F1.0,7F10.5)"_layout,
                                                        datagen::kExc1Fields};
void wrong_layout(std::int32_t index, std::int32_t K, double KA) {
  record::write_record<kWrongLayout>(record::OutStream::DataFile, index, K, KA, KA, KA, KA, KA,
                                     KA, KA);
}
#endif

#if defined(SCREEN_LINE_OF_ANOTHER_KIND)
// value_of_another_kind_than_its_field, "(/,/,10X,'Dados do Gerador',I3)" and "field item 1".
constexpr record::Layout kHeading = "(/,/,10X,'Dados do Gerador',I3)"_layout;
void heading() { record::write_record<kHeading>(record::OutStream::Console, 1.0); }
#endif

}  // namespace kolven::build_errors
