#pragma once
// Charts over the season as inline SVG: a line per series, or bars, against the game day,
// with axes, ticks and labels. A missing day breaks the line rather than bridging it.
#include <cstdint>
#include <string>
#include <vector>

namespace season {

struct Series {
  std::string name;
  std::string colour;                // CSS colour
  std::vector<std::int64_t> values;  // one per point of the chart's days
  bool bars = false;
};

struct Chart {
  std::string id;                  // the element id
  std::string title;               // plain text
  std::vector<std::int64_t> days;  // game day of each point, ascending
  std::vector<Series> series;
  std::vector<std::int64_t> gapsBefore;  // points before which history was lost
};

std::string ChartSvg(const Chart& chart);

// "Nice" tick values from 0 to at least top: 0, step, 2*step, ...
std::vector<std::int64_t> Ticks(std::int64_t top);

}  // namespace season
