#pragma once
// The stamps written into messages, journal entries and new records.
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace host {

// The time of day as "HH:MM:SS AM" in 12-hour form (00:05:09 AM, 12:00:00 PM, 01:07:00 PM).
std::string TimeStamp(const platform::Clock& clock);
// "MM/DD/YY" of the game day today - 365; follows the game calendar, not the computer's.
std::string DateStamp(std::int16_t today);

}  // namespace host
