/*
 * Draws one chart as an SVG string. ChartSvg finds the largest value over all its series, lets
 * Ticks round that up to a scale, and maps day indexes and values to coordinates with two lambdas
 * that the later elements share. It then appends legend, grid, axes, gap lines and series in that
 * order; SVG paints in document order, so the data lies over the grid. No state is kept between
 * calls.
 */
#include "season/charts.h"

#include <algorithm>
#include <cstdio>

#include "season/names.h"

namespace season {

namespace {

// The margins leave a plot of 360 by 150 units. The page's style sheet gives .chart the same 440
// by 220, so one unit is one CSS pixel there.
constexpr double kWidth = 440, kHeight = 220;
constexpr double kLeft = 56, kRight = 24, kTop = 30, kBottom = 40;

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// A comma goes in wherever the digits still to come are a multiple of three: in 1234567 before the
// 2 and the 5, giving 1,234,567.
std::string Grouped(std::int64_t v) {
  std::string s = std::to_string(v < 0 ? -v : v), out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && (s.size() - i) % 3 == 0) out += ',';
    out += s[i];
  }
  return v < 0 ? "-" + out : out;
}

// A tick's label short enough for the axis: 38M, 1.5M, 25k.
std::string Compact(std::int64_t v) {
  char b[32];
  // The decimal appears only when needed: 2000000 gives 2M, 1500000 gives 1.5M. Below 10000 the
  // number is written out with its comma.
  if (v >= 1000000) {
    std::snprintf(b, sizeof b, v % 1000000 == 0 ? "%.0fM" : "%.1fM", static_cast<double>(v) / 1e6);
    return b;
  }
  if (v >= 10000) {
    std::snprintf(b, sizeof b, v % 1000 == 0 ? "%.0fk" : "%.1fk", static_cast<double>(v) / 1e3);
    return b;
  }
  return Grouped(v);
}

}  // namespace

// Tries steps of 1, 2, 5, 10, 20, 50 and so on until five of them reach top, so there are at most
// six ticks. For 38 the step is 10 and the ticks are 0, 10, 20, 30, 40. A top below 1 counts as 1,
// so the last tick is at least 1 and can be divided by.
std::vector<std::int64_t> Ticks(std::int64_t top) {
  if (top < 1) top = 1;
  std::int64_t step = 1;
  for (;;) {
    for (const std::int64_t m : {1, 2, 5}) {
      if (top <= m * step * 5) {
        std::vector<std::int64_t> t;
        // The bound is one step beyond top, which makes the last tick the first multiple that is
        // not below top.
        for (std::int64_t v = 0; v < top + m * step; v += m * step) t.push_back(v);
        return t;
      }
    }
    step *= 10;
  }
}

std::string ChartSvg(const Chart& c) {
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  std::int64_t top = 0;
  for (const Series& s : c.series) {
    for (const std::int64_t v : s.values) top = std::max(top, v);
  }
  const std::vector<std::int64_t> ticks = Ticks(top);
  const double yMax = static_cast<double>(ticks.back());
  const std::size_t n = c.days.size();
  // Bars stand in slots of their own, so that the first and the last stay inside the axes.
  const bool hasBars =
      std::any_of(c.series.begin(), c.series.end(), [](const Series& s) { return s.bars; });
  auto x = [&](std::size_t i) {
    // A slot's centre is half a slot in: with 10 days a slot is 36 wide and the first centre lies
    // 18 right of the axis.
    if (hasBars)
      return kLeft + plotW * (static_cast<double>(i) + 0.5) /
                         static_cast<double>(std::max<std::size_t>(1, n));
    // Without bars the points run from edge to edge; a single day goes to the middle, which also
    // avoids dividing by n - 1 = 0.
    return n <= 1 ? kLeft + plotW / 2
                  : kLeft + plotW * static_cast<double>(i) / static_cast<double>(n - 1);
  };
  // SVG's y grows downwards, so 0 lies at kTop + plotH = 180 and the top tick at kTop = 30.
  auto y = [&](std::int64_t v) { return kTop + plotH - plotH * static_cast<double>(v) / yMax; };

  std::string svg = "<svg id=\"" + c.id +
                    "\" class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" "
                    "viewBox=\"0 0 " +
                    Num(kWidth) + " " + Num(kHeight) + "\" role=\"img\" aria-label=\"" +
                    EscapeXml(c.title) + "\">\n";
  svg += "<title>" + EscapeXml(c.title) + "</title>\n";
  svg += "<text class=\"chart-title\" x=\"" + Num(kLeft) + "\" y=\"18\">" + EscapeXml(c.title) +
         "</text>\n";
  // Legend at the top right.
  double lx = kWidth - kRight;
  // Placed from the right edge leftwards, so the series are taken in reverse to read in their own
  // order from left to right. The width is an estimate of 6.2 units a character, counted in code
  // points.
  for (auto it = c.series.rbegin(); it != c.series.rend(); ++it) {
    const double w = 14 + 6.2 * static_cast<double>(Width(it->name));
    lx -= w + 10;
    svg += "<rect x=\"" + Num(lx) + "\" y=\"10\" width=\"10\" height=\"10\" fill=\"" + it->colour +
           "\"/>";
    svg += "<text class=\"legend\" x=\"" + Num(lx + 14) + "\" y=\"19\">" + EscapeXml(it->name) +
           "</text>\n";
  }
  // Grid and the value axis.
  for (const std::int64_t t : ticks) {
    svg += "<line class=\"grid\" x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kLeft + plotW) +
           "\" y1=\"" + Num(y(t)) + "\" y2=\"" + Num(y(t)) + "\"/>";
    svg += "<text class=\"tick\" text-anchor=\"end\" x=\"" + Num(kLeft - 6) + "\" y=\"" +
           Num(y(t) + 4) + "\">" + Compact(t) + "</text>\n";
  }
  svg += "<line class=\"axis\" x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kLeft) + "\" y1=\"" +
         Num(kTop) + "\" y2=\"" + Num(kTop + plotH) + "\"/>";
  svg += "<line class=\"axis\" x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kLeft + plotW) + "\" y1=\"" +
         Num(kTop + plotH) + "\" y2=\"" + Num(kTop + plotH) + "\"/>\n";
  // Day axis: at most about eight labels.
  const std::size_t every = std::max<std::size_t>(1, (n + 7) / 8);
  // With 30 days every is 37 / 8 = 4, which labels indexes 0, 4 and so on to 28: eight labels.
  for (std::size_t i = 0; i < n; i += every) {
    svg += "<text class=\"tick\" text-anchor=\"middle\" x=\"" + Num(x(i)) + "\" y=\"" +
           Num(kTop + plotH + 16) + "\">" + std::to_string(c.days[i]) + "</text>";
  }
  svg += "<text class=\"axis-label\" text-anchor=\"middle\" x=\"" + Num(kLeft + plotW / 2) +
         "\" y=\"" + Num(kHeight - 6) + "\">game day</text>\n";
  for (const std::int64_t g : c.gapsBefore) {
    const auto i = static_cast<std::size_t>(g);
    // A gap needs a point on each side, as its line is drawn halfway between points i - 1 and i.
    if (i == 0 || i >= n) continue;
    const double gx = (x(i - 1) + x(i)) / 2;
    svg += "<line class=\"gap\" x1=\"" + Num(gx) + "\" x2=\"" + Num(gx) + "\" y1=\"" + Num(kTop) +
           "\" y2=\"" + Num(kTop + plotH) + "\"><title>history lost here</title></line>\n";
  }
  // Bars side by side within a day's slot; lines broken at every gap.
  std::size_t barSeries = 0;
  for (const Series& s : c.series) barSeries += s.bars;
  const double slot = plotW / static_cast<double>(std::max<std::size_t>(1, n));
  // The bars of one day share 70 percent of its slot: 10 days and two bar series give 36 * 0.7 / 2
  // = 12.6 each. Over long seasons the width stops at 1 so that bars stay visible.
  const double barW =
      std::max(1.0, slot * 0.7 / static_cast<double>(std::max<std::size_t>(1, barSeries)));
  std::size_t bar = 0;
  for (const Series& s : c.series) {
    svg += "<g class=\"series\" data-name=\"" + EscapeXml(s.name) + "\" data-values=\"";
    // The exact values go into the markup next to the shapes, whose coordinates are rounded to one
    // decimal.
    for (std::size_t i = 0; i < s.values.size(); ++i)
      svg += (i ? "," : "") + std::to_string(s.values[i]);
    svg += "\">";
    if (s.bars) {
      for (std::size_t i = 0; i < s.values.size() && i < n; ++i) {
        if (s.values[i] <= 0) continue;
        // The group of bars is centred on x(i), and bar is this series' place in it. A series
        // without a bar on some day leaves its place empty, so the others do not shift.
        const double bx =
            x(i) - barW * static_cast<double>(barSeries) / 2 + barW * static_cast<double>(bar);
        svg += "<rect x=\"" + Num(bx) + "\" y=\"" + Num(y(s.values[i])) + "\" width=\"" +
               Num(barW) + "\" height=\"" + Num(kTop + plotH - y(s.values[i])) + "\" fill=\"" +
               s.colour + "\"/>";
      }
      ++bar;
    } else {
      std::string points;
      // Ends the current line, if it has points, and starts afresh; called at each gap and once
      // after the last point.
      auto flush = [&] {
        if (points.empty()) return;
        svg += "<polyline fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"2\" points=\"" +
               points + "\"/>";
        points.clear();
      };
      for (std::size_t i = 0; i < s.values.size() && i < n; ++i) {
        // The flush comes before point i is added, so the old line ends at i - 1 and a new one
        // begins at i.
        if (std::find(c.gapsBefore.begin(), c.gapsBefore.end(), static_cast<std::int64_t>(i)) !=
            c.gapsBefore.end())
          flush();
        points += Num(x(i)) + "," + Num(y(s.values[i])) + " ";
        // Each point also gets a dot, so a day standing alone between two gaps can still be seen.
        svg += "<circle cx=\"" + Num(x(i)) + "\" cy=\"" + Num(y(s.values[i])) +
               "\" r=\"2.5\" fill=\"" + s.colour + "\"/>";
      }
      flush();
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace season
