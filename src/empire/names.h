#pragma once
// The marks by which every program finds the empire again in a universe: its nebula names
// and beacons, the council's name and the text in its traders' login names.
#include <string_view>

namespace empire {

inline constexpr std::string_view kEmpireName = "Graxian Empire";
inline constexpr std::string_view kNeutralZoneName = "Graxian Neutral Zone";
inline constexpr std::string_view kHomeBeacon = "< WARNING - GRAXIAN HOME SECTOR >";
inline constexpr std::string_view kEmpireBeacon = "< WARNING - GRAXIAN EMPIRE >";
inline constexpr std::string_view kNeutralZoneBeacon = "< BEWARE - GRAXIAN NEUTRAL ZONE >";
inline constexpr std::string_view kCouncilName = "THE GRAXIAN HIGH COUNCIL";
inline constexpr std::string_view kModuleName = "THE GRAXIANS";
// Every trader whose login name holds this text (case as written, anywhere) is the empire's.
inline constexpr std::string_view kEmpireLoginText = "GRAXIAN";

// The roster has six rows; more empire traders than that cannot be named.
inline constexpr int kMaxEmpireTraders = 6;

}  // namespace empire
