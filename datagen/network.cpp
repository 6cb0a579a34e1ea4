#include "datagen/network.hpp"

#include <cstdint>

#include "datagen/gerdados.hpp"
#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

// The values of the one bus line held, in the order of the line, named by their columns.
std::int32_t bus_number = 0;
double bus_11_20 = 0.0;
double bus_21_30 = 0.0;
double bus_31_40 = 0.0;
double bus_41_50 = 0.0;
std::int32_t bus_51_55 = 0;
double bus_56_60 = 0.0;
double bus_61_70 = 0.0;
double bus_71_80 = 0.0;

// The values of the one branch line held: its number, the two buses it joins, two complex values.
std::int32_t branch_number = 0;
std::int32_t branch_from = 0;
std::int32_t branch_to = 0;
record::Complex branch_31_50;
record::Complex branch_51_70;

}  // namespace

void network_transfer() {
  // Each line is written as its record before the next line is read.
  {
    const std::int32_t buses = NB;
    record::Routine here("network_transfer", "transferencia das barras, barra");
    for (std::int32_t bus = 1; bus <= buses; ++bus) {
      here.at(bus);
      record::read_record<kBusLine>(record::InStream::PowerFlow, bus_number, bus_11_20, bus_21_30,
                                    bus_31_40, bus_41_50, bus_51_55, bus_56_60, bus_61_70,
                                    bus_71_80);
      put<kBarra>(bus, bus_number, bus_11_20, bus_21_30, bus_31_40, bus_41_50, bus_51_55, bus_56_60,
                  bus_61_70, bus_71_80);
    }
  }
  const std::int32_t branches = NL;
  record::Routine here("network_transfer", "transferencia dos ramos, ramo");
  for (std::int32_t branch = 1; branch <= branches; ++branch) {
    here.at(branch);
    record::read_record<kBranchLine>(record::InStream::PowerFlow, branch_number, branch_from,
                                     branch_to, branch_31_50, branch_51_70);
    put<kRamo>(branch, branch_number, branch_from, branch_to, branch_31_50, branch_51_70);
  }
}

}  // namespace kolven::datagen
