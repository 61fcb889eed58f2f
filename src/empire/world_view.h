#pragma once
// The universe as a report sees it: the host files and the module's own files read once,
// read-only, into memory. Nothing here writes a file or takes a lock, so it can be run
// while the game or a daily run works on the same files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace empire {

enum class Owner { None, Empire, Player };

struct ViewSector {
  std::array<std::int16_t, 6> warps{};  // only numbers of the universe; 0 for the rest
  std::string nebula;                   // CP437 bytes
  bool port = false;                    // an active port
  std::int32_t fighters = 0;
  Owner fighterOwner = Owner::None;
};

struct ViewPlanet {
  std::int32_t record = 0;
  std::int32_t sector = 0;
  std::string name;  // CP437 bytes
  Owner owner = Owner::None;
  int citadel = 0;
};

struct ViewTrader {
  std::int32_t record = 0;
  std::string name;  // CP437 bytes
  std::string ship;
  std::string shipClass;
  std::int32_t sector = 0;
  std::int32_t kills = 0;
  std::int32_t timesDestroyed = 0;
};

struct WorldView {
  std::int32_t sectorCount = 0;
  std::int32_t today = 0;  // the game's day number
  bool installed = false;  // GRAXIANS.DAT names a home sector and corporation of the universe
  std::int32_t homeSector = 0;
  std::int32_t corp = 0;
  std::string corpName;             // CP437 bytes
  std::vector<ViewSector> sectors;  // [0] unused, then 1..sectorCount
  std::vector<ViewPlanet> planets;  // in use and in space
  std::vector<ViewTrader> traders;  // the empire's, in record order
  std::vector<std::int32_t> lanes;  // FEDSPACE.DAT's sectors of the universe
  std::array<std::int32_t, 3> specialPorts{};

  bool InTerritory(std::int32_t s) const;
  bool InNeutralZone(std::int32_t s) const;
};

// A host or module file that is there but cannot be read as it must be.
struct WorldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the universe of the module directory `moduleDir`: the game's directory is `gameDir`
// when given, else the one GRAXIANS.INI's PathToTW names. Throws WorldError with the file
// and the fault.
WorldView ReadWorldView(const std::filesystem::path& moduleDir,
                        const std::filesystem::path& gameDir = {});

}  // namespace empire
