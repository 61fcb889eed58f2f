#pragma once
// The players' bulletin: the day's news of the empire for the BBS's bulletin menu, as
// <BulletinFile>.ANS (code page 437 with ANSI colours) and <BulletinFile>.TXT (plain ASCII).
// One screen: at most 23 lines of at most 79 characters, so that no terminal wraps a line.
// It tells what players see of the empire anyway (sectors taken, planets taken or destroyed,
// who fell, who beat an empire trader); never the empire's forces, planets or home.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace empire {

class DayHistory;
struct Standing;

inline constexpr int kBulletinLines = 23;
inline constexpr int kBulletinColumns = 79;

// A piece of a line in one colour (0..15, the PC's colour numbers).
struct BulletinPiece {
  int colour = 7;
  std::string text;  // code page 437, no control bytes
};
using BulletinLine = std::vector<BulletinPiece>;

// A name from a record the players wrote, made safe to show: escape sequences and control
// bytes removed.
std::string ShownName(std::string_view cp437);

// The day's bulletin. `date` is the game's date text.
std::vector<BulletinLine> ComposeBulletin(const DayHistory& day, const Standing& standing,
                                          std::string_view date);

std::string BulletinAnsi(const std::vector<BulletinLine>& lines);
std::string BulletinText(const std::vector<BulletinLine>& lines);

// Whether a BulletinFile value can name the bulletin: a plain DOS file name of 1 to 8
// letters, digits, "_" or "-", so that it never reaches outside the module directory.
bool PlainBulletinName(std::string_view name);

// Writes name.ANS and name.TXT into workDir, each whole or not at all; empty, or what failed.
std::string WriteBulletin(const std::filesystem::path& workDir, std::string_view name,
                          const std::vector<BulletinLine>& lines);

}  // namespace empire
