#include "base/markup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/colours.h"

namespace base {
namespace {

TEST(Markup, TagsArgumentsAndBraces) {
  const std::string name = "Andromeda";
  const std::int16_t sectors = 37;
  // The same bytes as the colour shortcuts concatenated by hand.
  EXPECT_EQ(Paint("{green}  \xAF {lightgreen}{}{green} is comprised of {lightgreen}{}{green} "
                  "sectors...",
                  name, sectors),
            Green() + "  \xAF " + LightGreen() + name + Green() + " is comprised of " +
                LightGreen() + "37" + Green() + " sectors...");
  EXPECT_EQ(Paint("{lightred}{}{red} deployed in sector {lightred}{}", std::uint8_t{250}, -12),
            LightRed() + "250" + Red() + " deployed in sector " + LightRed() + "-12");
  // Arguments are never read as markup; "{{" is a brace.
  EXPECT_EQ(Paint("{{}{}", std::string_view("{red}")), "{}{red}");
  EXPECT_EQ(Paint(""), "");
  for (const markup::Tag& tag : markup::kTags) {
    EXPECT_EQ(markup::Paint("{" + std::string(tag.name) + "}", nullptr, 0),
              ColourCode(tag.colour, 0))
        << tag.name;
  }
  EXPECT_EQ(Paint("{blinklightred}{white}x"), BlinkLightRed() + White() + "x");
}

// What the compile-time check counts; -1 does not build.
static_assert(markup::Placeholders("{green}a{}b{}{{}") == 2);
static_assert(markup::Placeholders("{gren}") == -1);
static_assert(markup::Placeholders("{green") == -1);
static_assert(markup::Placeholders("no markup }") == 0);

}  // namespace
}  // namespace base
