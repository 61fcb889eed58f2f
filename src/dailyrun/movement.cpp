// How the empire's traders move: one hop, the way home, the chase of ships that carry the
// empire's Limpets, and random hunting through the warp map.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "dailyrun/day.h"
#include "empire/course_report.h"
#include "empire/names.h"
#include "host/host_files.h"
#include "host/record_helpers.h"
#include "host/tables.h"

namespace dailyrun {

namespace {

// Neighbour draws before a trader gives up on his neighbourhood and jumps anywhere.
constexpr int kNeighbourDraws = 50;
// Random draws of that jump before the open sectors are counted out instead, so that a
// universe where almost nothing is open still ends the search.
constexpr int kJumpDraws = 1000;
// Choices of a warp that lead nowhere new (a sector whose one warp leads back into it)
// before the trader gives up his random warps.
constexpr int kWarpChoices = 100;

std::string Name(const DayContext& day) {
  return base::TrimRight(day.user.Name.Get());
}

bool InUniverse(const DayContext& day, std::int32_t s) {
  return s >= 1 && s <= day.Config().Sectors;
}

bool IsProtected(const DayContext& day, std::int32_t s) {
  return host::IsSpecialPortSector(day.Config(), s);
}

// With AllowFedSpace off the traders keep out of the special port sectors and the major
// space lanes.
bool Forbidden(const DayContext& day, std::int32_t s) {
  return !day.Settings().AllowFedSpace && (IsProtected(day, s) || day.lanes.IsSpaceLane(s));
}

bool Explored(const DayContext& day, std::int32_t s) {
  return host::IsExplored(s, day.user, day.Config().Sectors);
}

// A plotted course as the movement loops use it. A direct hop (path calculations off) may
// name a sector outside the universe; such a course cannot be flown.
struct Course {
  navigation::CourseArray path{};
  int hops = 0;
  bool valid = false;
};

// Shows the course to the operator (with the turns the ship in the buffer pays for it) and
// hands it to the movement loops.
Course ShowCourse(DayContext& day, SectorNo from, SectorNo to) {
  const navigation::PlottedCourse plot = empire::ShowCourse(
      day.navigator, from, to, day.ship.ShipClass, day.Settings(), day.Console());
  Course c;
  c.path = plot.Course;
  c.hops = plot.CourseHops;
  c.valid = plot.HasCourse() && c.hops >= 0 && c.hops < navigation::kCourseSize;
  for (int i = 2; c.valid && i <= c.hops + 1; ++i) {
    c.valid = InUniverse(day, c.path[static_cast<std::size_t>(i)]);
  }
  return c;
}

// From where he is to his home sector.
Course CourseHome(DayContext& day) {
  return ShowCourse(day, SectorNo{day.user.Sector}, SectorNo{day.empire.HomeSector});
}

SectorNo Hop(const Course& c, int i) {
  return SectorNo{c.path[static_cast<std::size_t>(i)]};
}

void SpendTurns(DayContext& day) {
  day.user.Turns = static_cast<std::int16_t>(std::max(0, day.user.Turns - WarpCost(day)));
}

void WarpLine(DayContext& day, SectorNo s) {
  day.Status(
      "{green}    \xAF {lightcyan}{}{green} warps to sector {yellow}{}{green}, "
      "{lightblue}{}{green} turns left...",
      Name(day), s, day.user.Turns);
}

void NoWayHomeLine(DayContext& day) {
  day.Status("{green}  \xAF {lightcyan}{}{green} did not have enough turns to get home...",
             Name(day));
}

void AttemptHomeLine(DayContext& day, std::string_view indent) {
  day.Status(
      "{green}{}\xAF {lightcyan}{}{green} has {yellow}{}{green} turns left;  Attempting to get "
      "home...",
      indent, Name(day), day.user.Turns);
}

// Flies the plotted way home hop by hop while each hop can be paid.
void FlyHome(DayContext& day, TraderNo u, const Course& home) {
  for (int i = 2; i <= home.hops + 1; ++i) {
    day.Slice();
    if (WarpCost(day) > day.user.Turns || !home.valid) {
      NoWayHomeLine(day);
      return;
    }
    MakeWarp(day, u, Hop(home, i));
  }
}

bool IsPursuitTarget(const DayContext& day, TraderNo u) {
  const host::ShipRecord& ship = day.ship;
  const std::int16_t corp = host::CorpOwnerCode(day.user.Corp);
  const bool ours = ship.LimpetOwner == u || ship.LimpetOwner == corp;
  const bool theirs = ship.Owner != u && ship.Owner != corp;
  return ours && theirs && ship.InUse == 1;
}

// Chases the ship whose Limpet was found in sector `target`; false when he has no turns left.
bool Pursue(DayContext& day, TraderNo u, SectorNo target) {
  day.Status("{green}    \xAF {lightcyan}{}{green} plots a course to sector {yellow}{}{green}...",
             Name(day), target);
  // His own ship first: the course shows what it costs him.
  ReadOwnShip(day);
  const Course chase = ShowCourse(day, SectorNo{day.user.Sector}, target);
  if (day.user.Turns < WarpCost(day) * (chase.hops + 1) || !chase.valid) {
    day.Status(
        "{green}  \xAF {lightcyan}{}{green} does not have enough turns left to reach sector "
        "{yellow}{}{green}...",
        Name(day), target);
    return true;
  }
  for (int i = 2; i <= chase.hops + 1; ++i) {
    day.Slice();
    if (WarpCost(day) > day.user.Turns) {
      day.Status("{green}    \xAF not enough turns to complete this warp...");
      break;
    }
    MakeWarp(day, u, Hop(chase, i));
  }
  if (day.user.Turns <= 0) return false;
  AttemptHomeLine(day, "");
  FlyHome(day, u, CourseHome(day));
  return true;
}

// Every sector the random jump may land on, counted out: the same even chance as the draws.
SectorNo PickOpenSector(DayContext& day) {
  const std::int32_t sectors = day.Config().Sectors;
  std::int32_t open = 0;
  for (std::int32_t s = 1; s <= sectors; ++s) {
    if (!Forbidden(day, s)) ++open;
  }
  if (open == 0) return SectorNo{0};
  std::int32_t pick = day.Random(open);
  for (std::int32_t s = 1; s <= sectors; ++s) {
    if (Forbidden(day, s)) continue;
    if (pick-- == 0) return SectorNo{s};
  }
  return SectorNo{0};
}

// A jump to any sector of the universe; 0 when none is open to him.
SectorNo JumpAnywhere(DayContext& day) {
  for (int draw = 0; draw < kJumpDraws; ++draw) {
    const SectorNo c{day.Random(day.Config().Sectors) + 1};
    if (InUniverse(day, c) && !Forbidden(day, c)) return c;
  }
  return PickOpenSector(day);
}

}  // namespace

int WarpCost(const DayContext& day) {
  return host::ShipClassOrPod(day.ship.ShipClass).TurnsPerWarp;
}

bool ReadOwnShip(DayContext& day) {
  const std::int32_t n = day.user.Ship;
  if (n < 1 || n > day.Config().Ships) {
    day.ship = host::ShipRecord{};
    return false;
  }
  day.Files().ReadShip(n, day.ship);
  return true;
}

void MakeWarp(DayContext& day, TraderNo u, SectorNo s) {
  day.user.Sector = static_cast<std::int16_t>(s);
  host::MarkExplored(s, day.user, day.Config().Sectors);
  if (ReadOwnShip(day)) {
    day.ship.Sector = static_cast<std::int16_t>(s);
    day.Files().WriteShip(day.user.Ship, day.ship);
  }
  SpendTurns(day);
  day.Files().WriteUser(u, day.user);
  WarpLine(day, s);
  ArriveInSector(day, u, s);
}

void ReturnHome(DayContext& day, TraderNo u) {
  day.Status("{green}  \xAF {lightcyan}{}{green} returns to his home sector...", Name(day));
  const Course home = CourseHome(day);
  // Each hop is made only while the turns would still pay for the whole course and one more.
  for (int i = 2; i <= home.hops + 1; ++i) {
    day.Slice();
    if (day.user.Turns < WarpCost(day) * (home.hops + 1) || !home.valid) {
      NoWayHomeLine(day);
      return;
    }
    MakeWarp(day, u, Hop(home, i));
  }
}

void PursueLimpets(DayContext& day, TraderNo u) {
  day.Status("{green}\xAF Scanning for Activated Limpets belonging to {lightcyan}{}",
             empire::kCouncilName);
  for (std::int32_t j = 1; j <= day.Config().Ships; ++j) {
    day.Slice();
    day.Files().ReadShip(j, day.ship);
    if (!IsPursuitTarget(day, u)) continue;
    const SectorNo target{day.ship.Sector};
    day.Status(
        "{green}  \xAF Activated Limpet found in Sector {yellow}{}{green}, on Ship "
        "[{yellow}{}{green}]...",
        target, j);
    if (IsProtected(day, target) && !day.Settings().AllowFedSpace) {
      day.Status(
          "{green}    \xAF Lucky for him he's hiding in Fedspace, {lightcyan}{}{green} thinks to "
          "himself...",
          Name(day));
      continue;
    }
    if (!Pursue(day, u, target)) return;
  }
}

void Hunt(DayContext& day, TraderNo u) {
  day.Status("{green}\xAF {lightcyan}{}{green} goes hunting...", Name(day));
  // Six warps' worth of turns stay for the way home.
  const int warps = day.user.Turns / WarpCost(day) - 6;
  for (int k = 1; k <= warps; ++k) {
    if (WarpCost(day) > day.user.Turns) continue;
    day.Slice();
    if (!SelectWarp(day, u)) break;
    ArriveInSector(day, u, SectorNo{day.user.Sector});
  }
  if (day.user.Turns < 1 || day.user.Sector == day.empire.HomeSector) return;
  AttemptHomeLine(day, "  ");
  FlyHome(day, u, CourseHome(day));
}

bool SelectWarp(DayContext& day, TraderNo u) {
  const SectorNo from{day.user.Sector};
  // A trader outside the universe (a damaged record) sees no warps and jumps back into it.
  if (InUniverse(day, from)) {
    day.Files().ReadSector(from, day.sector);
  } else {
    day.sector = host::SectorRecord{};
  }
  day.StatusPart("{green}  \xAF {lightcyan}{}{green} selects a warp: ", Name(day));
  for (std::int16_t w : day.sector.Warps) {
    if (w == 0) continue;
    if (Explored(day, w)) {
      day.StatusPart(" {yellow}{}", w);
    } else {
      day.StatusPart(" {lightred}({})", w);
    }
  }
  day.Status("");

  SectorNo c{0};
  for (int choice = 0; choice < kWarpChoices && c == 0; ++choice) {
    const SectorNo pick = ChooseWarp(day);
    if (pick == 0) break;  // nothing in the universe is open to him
    if (InUniverse(day, pick) && pick != from) c = pick;
  }
  if (c == 0) {
    day.Status(
        "{green}    \xAF {lightcyan}{}{green} finds no warp out of sector {yellow}{}{green}...",
        Name(day), from);
    return false;
  }

  day.user.Sector = static_cast<std::int16_t>(c);
  host::MarkExplored(c, day.user, day.Config().Sectors);
  SpendTurns(day);
  day.Files().WriteUser(u, day.user);
  // The buffer goes out as it stands, with what the last arrival did to it.
  day.ship.Sector = static_cast<std::int16_t>(c);
  if (day.user.Ship >= 1 && day.user.Ship <= day.Config().Ships) {
    day.Files().WriteShip(day.user.Ship, day.ship);
  }
  WarpLine(day, c);
  return true;
}

SectorNo ChooseWarp(DayContext& day) {
  const auto& warps = day.sector.Warps;
  const auto count = static_cast<std::int32_t>(
      std::count_if(warps.begin(), warps.end(), [](std::int16_t w) { return w != 0; }));
  std::int32_t candidate = 0;
  int attempts = 0;
  do {
    day.Slice();
    ++attempts;
    if (count == 1) {
      // The one way out is taken, explored or protected.
      candidate = warps[0];
    } else {
      candidate = warps[static_cast<std::size_t>(day.Random(count))];
      if (Explored(day, candidate) || Forbidden(day, candidate)) candidate = 0;
    }
    // A warp outside the universe (a damaged sector record) is no way out.
    if (!InUniverse(day, candidate)) candidate = 0;
  } while (candidate == 0 && attempts <= kNeighbourDraws);
  if (attempts > kNeighbourDraws) return JumpAnywhere(day);
  return SectorNo{candidate};
}

}  // namespace dailyrun
