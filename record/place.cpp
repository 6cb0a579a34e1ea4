#include "record/place.hpp"

namespace kolven::record::detail {

std::string place_listing(int) {
  return {};
}

}  // namespace kolven::record::detail
