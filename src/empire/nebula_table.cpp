/*
 * Checks at compile time that every listed name has 1 to 23 characters, and builds a fresh working
 * table with each size 0.
 */
#include "empire/nebula_table.h"

namespace empire {

static_assert([] {
  for (auto name : kNebulaNames)
    if (name.empty() || name.size() > kNebulaNameMaxLength) return false;
  return true;
}());

std::array<NebulaEntry, kNebulaCount> InitialNebulaTable() {
  std::array<NebulaEntry, kNebulaCount> table;
  for (std::size_t i = 0; i < kNebulaCount; ++i) table[i].name = std::string(kNebulaNames[i]);
  return table;
}

}  // namespace empire
