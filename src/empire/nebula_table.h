#pragma once
// The nebulae a territory may be made of; the universe generator names its nebulae after them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace empire {

// The nebulae the installer will consider for the empire's territory, in table order.
// A nebula of the universe whose name is not listed here is never considered.
inline constexpr std::size_t kNebulaCount = 58;
inline constexpr std::size_t kNebulaNameMaxLength = 23;

inline constexpr std::array<std::string_view, kNebulaCount> kNebulaNames = {
    "Actacon",
    "Aegyptus",
    "Ahmat Gragn",
    "Alba Longa",
    "Andromeda",
    "Antares Nebulae",
    "Anzu-Eagle",
    "Arfderydd",
    "Aurelia",
    "Baarlaam",
    "Bagratid",
    "Barlaam",
    "Beal-deig",
    "Bellerophon",
    "Benkei",
    "Birdoswald",
    "Charlemagne",
    "Clontarf",
    "Cygnia System",
    "Cymbeline",
    "Devanarda",
    "Diomedes",
    "DragonStar",
    "Dysenni",
    "Elffin",
    "Evander",
    "Excalibur",
    "Freyfaxi",
    "Gastonbury",
    "Halos Array",
    "Honalee",
    "Inanna",
    "Lough Corrib",
    "Mul Temb",
    "Orion System",
    "Polloxian Nebulae",
    "Polyxena",
    "Prilep",
    "Seven Sages",
    "Stygian Nebulae",
    "Tarterus",
    "The Draconian Galaxy",
    "The Ghengis Empire",
    "The Gwailor Array",
    "The Lodi System",
    "The Maxentian Empire",
    "The Palembang System",
    "The Queensland Province",
    "The Rovine Nebulae",
    "The Simurgh Zone",
    "The Slogovian Estates",
    "The Ulysses Cluster",
    "The Valdemarian Limits",
    "Titus",
    "Triskelion Spur",
    "Tszarnth Spur",
    "Vedala Erandi",
    "Vesta",
};

// One entry of the working table: a name and the count of sectors that carry it.
struct NebulaEntry {
  std::string name;
  std::uint8_t size = 0;
};

// The table in its original order with every size 0.
std::array<NebulaEntry, kNebulaCount> InitialNebulaTable();

// Index of `name` in kNebulaNames (exact match: case and blanks count), or nullopt.
constexpr std::optional<std::size_t> FindNebulaName(std::string_view name) {
  for (std::size_t i = 0; i < kNebulaCount; ++i)
    if (kNebulaNames[i] == name) return i;
  return std::nullopt;
}

}  // namespace empire
