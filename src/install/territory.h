#pragma once
// Choosing the empire's nebula and home sector, and converting the territory and its
// neutral zone.
#include <cstdint>
#include <string>
#include <vector>

#include "install/install_context.h"

namespace install {

// One nebula of the table with the number of sectors that carry its name. Counted in 32 bits
// so that a nebula of more than 255 sectors keeps its true size.
struct NebulaSize {
  std::string name;
  std::int32_t size = 0;
};

// Ascending by size; entries of equal size keep their order (neighbours swap only when the
// first is strictly larger).
void SortNebulae(std::vector<NebulaSize>& table);

// Runs the selection and the conversion; returns the home sector. Ends the program with exit
// code 1 (after closing the host files) when no nebula fits.
std::int32_t SelectTerritory(InstallContext& in);

}  // namespace install
