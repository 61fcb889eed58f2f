// The report of a played week in a real browser: Debian's headless Chromium opens it from
// file, logs no console message, holds every sector of the neighbourhood in its DOM and no
// element or attribute that a player's name made, and draws the map and the charts.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/records.h"
#include "support/chromium.h"
#include "support/exec.h"
#include "support/temp_dir.h"
#include "support/universe.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;
using fixture::Universe;

int RunIn(const fs::path& dir, const std::string& program, const std::vector<std::string>& args,
          const std::string& clock = "2026-12-22T03:00:00") {
  return fixture::ExecBuilt(
      dir, program, args,
      {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "GRAXIANS_SEED=1", "GRAXIANS_CLOCK=" + clock},
      dir / ".out");
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr const char* kScript = "<script>console.error('ran')</script>";
constexpr const char* kSvg = "\"><svg onload=console.error(1)>";
constexpr const char* kImg = "<img src=x onerror=console.error(2)>";
constexpr const char* kAnsi = "\x1b[2J\x1b[31m<b>red</b>";

// The sectors the map must show, found from the files alone: the territory, the neutral
// zone and the home sector, and every sector within two warps of them either way.
std::set<int> Neighbourhood(const Universe& u, int home) {
  const int n = u.config.Sectors;
  std::vector<std::vector<int>> around(static_cast<std::size_t>(n) + 1);
  for (int s = 1; s <= n; ++s) {
    for (const std::int16_t t : u.sectors[static_cast<std::size_t>(s)].Warps) {
      if (t < 1 || t > n || t == s) continue;
      around[static_cast<std::size_t>(s)].push_back(t);
      around[static_cast<std::size_t>(t)].push_back(s);
    }
  }
  std::map<int, int> distance;
  std::deque<int> queue;
  for (int s = 1; s <= n; ++s) {
    const std::string nebula = u.sectors[static_cast<std::size_t>(s)].Nebula.Get();
    if (s == home || nebula == "Graxian Empire" || nebula == "Graxian Neutral Zone") {
      distance[s] = 0;
      queue.push_back(s);
    }
  }
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    if (distance[s] == 2) continue;
    for (const int t : around[static_cast<std::size_t>(s)]) {
      if (distance.emplace(t, distance[s] + 1).second) queue.push_back(t);
    }
  }
  std::set<int> out;
  for (const auto& [s, d] : distance) out.insert(s);
  return out;
}

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::size_t Count(std::uint8_t r, std::uint8_t g, std::uint8_t b, int fromRow, int toRow) const {
    std::size_t n = 0;
    for (int y = fromRow; y < std::min(toRow, height); ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        n += p[0] == r && p[1] == g && p[2] == b;
      }
    }
    return n;
  }
};

Png ReadPng(const fs::path& file) {
  Png png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return png;
  image.format = PNG_FORMAT_RGBA;
  png.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) return Png{};
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  return png;
}

class ReportBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fixture::TempDir;
    const fs::path root = dir_->Path();
    ASSERT_EQ(RunIn(root, "twgen", {"tw", "--sectors", "1000", "--seed", "7", "--quiet"}), 0);
    fs::copy_file(fs::path(GRAX_SOURCE_DIR) / "scripts/demo-GRAXIANS.INI", root / "GRAXIANS.INI");
    ASSERT_EQ(RunIn(root, "graxinst", {}), 0);
    home_ = std::stoi(ReadBytes(root / "GRAXIANS.DAT"));
    // Names with markup and escape sequences in the records the report shows.
    Universe u(1, 1, 1, 1);
    u.Read(root / "tw");
    const int corp = std::stoi(
        ReadBytes(root / "GRAXIANS.DAT").substr(ReadBytes(root / "GRAXIANS.DAT").find('\n') + 1));
    u.corps[static_cast<std::size_t>(corp)].Name.Set(kImg);
    bool renamed = false;
    for (auto& t : u.users) {
      if (!renamed && t.LoginName.Get().find("GRAXIAN") != std::string::npos) {
        t.Name.Set(kScript);
        if (t.Ship > 0) u.ships[static_cast<std::size_t>(t.Ship)].Name.Set(kSvg);
        renamed = true;
      }
    }
    for (auto& p : u.planets) {
      if (p.InUse) p.Name.Set(kAnsi);
    }
    u.Write(root / "tw");
    // A week as the nightly routine plays it.
    for (int day = 1; day <= 7; ++day) {
      const std::string clock = "2026-12-2" + std::to_string(day + 1) + "T03:00:00";
      if (day > 1) {
        std::string cfg = ReadBytes(root / "tw/TWCFIG.DAT");
        auto c = fixture::RecordAt<host::GameConfigRecord>(cfg, 0);
        ++c.Today;
        fixture::WriteBytes(root / "tw/TWCFIG.DAT",
                            fixture::Encode(c) + cfg.substr(host::GameConfigRecord::kSize));
        ASSERT_EQ(RunIn(root, "graxturn", {"-q"}, clock), 0);
      }
      const int code = RunIn(root, "graxians", {"-q"}, clock);
      ASSERT_TRUE(code == 0) << "day " << day << ": " << ReadBytes(root / ".out");
    }
    ASSERT_EQ(RunIn(root, "graxreport", {}), 0) << ReadBytes(root / ".out");
    universe_ = new Universe(1, 1, 1, 1);
    universe_->Read(root / "tw");
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete universe_;
  }
  static fs::path Page() { return dir_->Path() / "GRAXREPT.HTM"; }

  static fixture::TempDir* dir_;
  static Universe* universe_;
  static int home_;
};

fixture::TempDir* ReportBrowser::dir_ = nullptr;
Universe* ReportBrowser::universe_ = nullptr;
int ReportBrowser::home_ = 0;

TEST_F(ReportBrowser, TheDomHoldsEverySectorOfTheNeighbourhoodAndNothingANameMade) {
  const fixture::BrowserRun run = fixture::RunChromium(Page(), {"--dump-dom"});
  ASSERT_EQ(run.code, 0) << run.log;
  const std::set<int> sectors = Neighbourhood(*universe_, home_);
  ASSERT_GT(sectors.size(), 20u);
  for (const int s : sectors) {
    EXPECT_TRUE(Has(run.out, "id=\"sector-" + std::to_string(s) + "\"")) << s;
  }
  std::size_t drawn = 0;
  for (std::size_t at = 0; (at = run.out.find("id=\"sector-", at)) != std::string::npos; ++at)
    ++drawn;
  EXPECT_EQ(drawn, sectors.size());
  // The names are in the page as text; the browser made no element or attribute of them.
  EXPECT_TRUE(Has(run.out, "&lt;script&gt;console.error('ran')&lt;/script&gt;"));
  EXPECT_TRUE(Has(run.out, "&lt;img src=x onerror=console.error(2)&gt;"));
  EXPECT_TRUE(Has(run.out, "[2J[31m&lt;b&gt;red&lt;/b&gt;"));
  for (const char* made : {"<script", "<img", "<b>", "\x1b"}) {
    EXPECT_FALSE(Has(run.out, made)) << made;
  }
  // Text holds no "<" of its own, so an attribute is inside a tag.
  EXPECT_FALSE(std::regex_search(run.out, std::regex("<[^>]*\\son(load|error)\\s*=")));
  EXPECT_FALSE(Has(run.log, "CONSOLE")) << run.log;
}

TEST_F(ReportBrowser, ItLogsNoConsoleMessageWhereAPageThatRunsScriptDoes) {
  const fixture::BrowserRun report = fixture::RunChromium(Page(), {"--dump-dom"});
  ASSERT_EQ(report.code, 0);
  EXPECT_FALSE(Has(report.log, "CONSOLE")) << report.log;
  // The same check on a page whose script does log: the browser's log shows it.
  const fs::path control = dir_->Path() / "control.html";
  fixture::WriteBytes(control, std::string("<html><body>") + kScript + "</body></html>");
  const fixture::BrowserRun script = fixture::RunChromium(control, {"--dump-dom"});
  EXPECT_TRUE(Has(script.log, "CONSOLE")) << script.log;
}

TEST_F(ReportBrowser, TheScreenshotShowsTheMapAndTheCharts) {
  const fs::path shot = dir_->Path() / "shot.png";
  const fixture::BrowserRun run =
      fixture::RunChromium(Page(), {"--screenshot=" + shot.string(), "--window-size=1280,2400"});
  ASSERT_EQ(run.code, 0) << run.log;
  const Png png = ReadPng(shot);
  ASSERT_EQ(png.width, 1280);
  ASSERT_EQ(png.height, 2400);
  // The territory's red circles, the lanes' blue and the charts' green and violet lines.
  EXPECT_GT(png.Count(0xef, 0x44, 0x44, 0, 2400), 2000u);
  EXPECT_GT(png.Count(0x25, 0x63, 0xeb, 0, 2400), 200u);
  EXPECT_GT(png.Count(0x16, 0xa3, 0x4a, 0, 2400), 200u);
  EXPECT_GT(png.Count(0x7c, 0x3a, 0xed, 0, 2400), 100u);
  // Not one colour: the background is not all there is.
  const std::size_t background = png.Count(0xf9, 0xfa, 0xfb, 0, 2400);
  EXPECT_LT(background, static_cast<std::size_t>(png.width) * png.height * 9 / 10);
}

}  // namespace
