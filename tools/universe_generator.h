#pragma once
// A stand-in for the host game's universe generator: a complete, consistent set of host
// files for a universe of up to 5000 sectors, the same bytes for the same options and seed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/records.h"
#include "platform/random.h"
#include "tools/universe_map.h"

namespace tools {

// -1 marks a count that is chosen from the number of sectors (ResolveOptions).
struct GeneratorOptions {
  int sectors = 1000;
  int nebulae = -1;
  int users = -1;         // trader records (TWUSER.DAT)
  int traders = -1;       // human traders among them
  int ships = -1;         // ship records (TWSHIP.DAT)
  int planets = -1;       // planet records (TWPLAN.DAT)
  int planetsInUse = -1;  // planets among them
  int ports = -1;         // port records (TWPORT.DAT)
  int portSectors = -1;   // sectors with a port (the three special ports included)
  int corps = -1;         // corporations in use among the 50 records
  int messages = -1;      // messages in TWSMF.DAT besides the header
  int journal = -1;       // daily journal entries
  int dailyTurns = 250;
  int maxCorpMembers = 5;
  int maxPlanetsPerSector = 5;
  int daysOutWhenKilled = 1;
};

// Fills every -1 with its default and checks the whole set; the error text, or nullopt.
std::optional<std::string> ResolveOptions(GeneratorOptions& options);

// Every file as records; index n holds record n (record 0 of the numbered files is left
// zero, as the host game leaves it alone).
struct Universe {
  host::GameConfigRecord config;
  std::vector<host::UserRecord> users;        // 0..Users
  std::vector<host::ShipRecord> ships;        // 0..Ships
  std::vector<host::SectorRecord> sectors;    // 0..Sectors
  std::vector<host::PlanetRecord> planets;    // 0..Planets
  std::vector<host::PortRecord> ports;        // 0..Ports
  std::vector<host::CorpRecord> corps;        // 0..50
  std::vector<host::MessageRecord> messages;  // 0 is the header
  std::vector<host::JournalRecord> journal;
  UniverseMap map;
};

// `options` must have gone through ResolveOptions.
Universe GenerateUniverse(const GeneratorOptions& options, platform::Random& random);

// Writes the nine host files into `dir` (created when missing), replacing what is there.
// The error text, or nullopt.
std::optional<std::string> WriteUniverse(const std::filesystem::path& dir,
                                         const Universe& universe);

}  // namespace tools
