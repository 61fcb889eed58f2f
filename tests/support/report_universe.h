#pragma once
// A small installed universe for the report: home sector 1 and territory 2 and 3, neutral
// zone 4, sectors 5 and 6 one warp out (6 only warps in), 7 two warps out, 8 three warps out
// (off the map), 9 to 12 apart. Lanes through 5, 7 and 8. Planets: the empire's in 2, a
// player's in 5, no one's in 7, one in 8. Trader 1 is the empire's, trader 2 a player.
#include <string>
#include <string_view>

#include "host/record_helpers.h"
#include "support/universe.h"

namespace fixture {

struct ReportNames {
  std::string empireTrader = "Tarvek";
  std::string empireShip = "Dal'kesh-1";
  std::string planet = "Graxia Prime";
  std::string corp = "THE GRAXIAN HIGH COUNCIL";
};

inline void WriteReportUniverse(const WorkingDir& dir, const ReportNames& names = {}) {
  Universe u(12, 2, 2, 4, 2);
  u.Nebula({1, 2, 3}, "Graxian Empire");
  u.Nebula({4}, "Graxian Neutral Zone");
  u.Link(1, {2, 3});
  u.Link(2, {3});
  u.Link(3, {4});
  u.Link(4, {5});
  u.AddWarp(6, 2);  // one-way into the territory
  u.Link(5, {7});
  u.Link(7, {8});
  u.Link(9, {10, 11, 12});
  u.sectors[5].Port = 1;
  u.ports[1].Active = 1;
  const std::int16_t empire = host::CorpOwnerCode(1);
  auto planet = [&](int n, int sector, std::string_view name, std::int16_t owner) {
    auto& p = u.planets[static_cast<std::size_t>(n)];
    p.Name.Set(name);
    p.Sector = static_cast<std::int16_t>(sector);
    p.InUse = 1;
    p.Owner = owner;
  };
  planet(1, 2, names.planet, empire);
  planet(2, 5, "Haven", 2);
  planet(3, 7, "Rock", 0);
  planet(4, 8, "Far", 0);
  auto& t = u.Trader(1, names.empireTrader, "GRAXIAN1", 1);
  t.Sector = 3;
  t.Ship = 1;
  t.TimesDestroyed = 2;
  u.ships[1].Name.Set(names.empireShip);
  u.ships[1].InUse = 1;
  u.ships[1].ShipClass = 3;
  u.ships[1].Kills = 5;
  u.ships[1].Sector = 3;
  u.Trader(2, "Han", "han", 0).Sector = 9;
  u.corps[1].Name.Set(names.corp);
  u.Write(dir.Game());
  dir.WriteSettings();
  WriteBytes(dir.Root() / "GRAXIANS.DAT", "1\r\n1\r\n");
  WriteBytes(dir.Root() / "FEDSPACE.DAT", "5\r\n7\r\n8\r\n");
}

}  // namespace fixture
