/*
 * Copies every bus line and then every branch line of the power-flow file into the data file, as
 * "barra" and "ramo" records numbered from 1.
 */
#include "datagen/network.hpp"

#include <cstdint>

#include "datagen/gerdados.hpp"
#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {

void network_transfer() {
  // Each line is written as its record before the next line is read.
  {
    const std::int32_t buses = NB;
    // The braces end the bus Routine before the branch Routine is built, so only one is alive at a
    // time.
    record::Routine here("network_transfer", "transferencia das barras, barra");
    for (std::int32_t bus = 1; bus <= buses; ++bus) {
      here.at(bus);
      record::transfer_record<kBarra>(record::InStream::PowerFlow, record::OutStream::DataFile,
                                      bus);
    }
  }
  const std::int32_t branches = NL;
  record::Routine here("network_transfer", "transferencia dos ramos, ramo");
  for (std::int32_t branch = 1; branch <= branches; ++branch) {
    here.at(branch);
    record::transfer_record<kRamo>(record::InStream::PowerFlow, record::OutStream::DataFile,
                                   branch);
  }
}

}  // namespace kolven::datagen
