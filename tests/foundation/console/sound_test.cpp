/*
 * Plays each sound effect on a speaker that records what it is told and checks the list of events.
 * An event is a text: T with a frequency in Hz, W with a wait in milliseconds, or S for silence.
 * The helpers pick the tones or add up the waits, so long effects are checked by count, total and
 * extremes.
 */
#include "foundation/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/speaker.h"

namespace {

using Events = std::vector<std::string>;

Events Play(int effect, int pitch, int count) {
  platform::RecordingSpeaker speaker;
  // A fixed seed, so the effects that use random numbers give the same events in every run.
  platform::Random random(1);
  foundation::PlayEffect(speaker, random, static_cast<std::uint8_t>(effect),
                         static_cast<std::int8_t>(pitch), static_cast<std::uint16_t>(count));
  return speaker.events;
}

int TotalWait(const Events& e) {
  int ms = 0;
  for (const auto& s : e) {
    if (s[0] == 'W') ms += std::stoi(s.substr(1));
  }
  return ms;
}

std::vector<int> Tones(const Events& e) {
  std::vector<int> hz;
  for (const auto& s : e) {
    if (s[0] == 'T') hz.push_back(std::stoi(s.substr(1)));
  }
  return hz;
}

TEST(PlayEffect, EffectZeroAndTheCountRule) {
  Events once = {"T1000", "W300", "T500", "W300", "T1000", "W300", "T500", "W300", "S"};
  EXPECT_EQ(Play(0, 1, 1), once);
  EXPECT_EQ(Play(0, 1, 0), once);  // count 0 plays once
  Events twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Play(0, 1, 2), twice);
  // Pitch 0 plays half of each tone, pitch 3 twice each.
  EXPECT_EQ(Play(0, 0, 1)[0], "T500");
  // A tone is its base times pitch + 1, divided by 2: 1000 * 4 / 2 = 2000. Pitch 1 therefore
  // leaves the base unchanged.
  EXPECT_EQ(Play(0, 3, 1)[0], "T2000");
}

TEST(PlayEffect, SweepAtPitchZeroSkipsTonesOf18HzAndLess) {
  std::vector<int> hz = Tones(Play(8, 0, 1));
  ASSERT_FALSE(hz.empty());
  EXPECT_EQ(hz.front(), 19);  // base 38: the first above 18 Hz
  EXPECT_EQ(hz.back(), 19);
  EXPECT_EQ(*std::max_element(hz.begin(), hz.end()), 3500);
  EXPECT_EQ(*std::min_element(hz.begin(), hz.end()), 19);
  // Up 38..7000 and down 7000..38.
  EXPECT_EQ(hz.size(), 2u * (7000 - 38 + 1));
  EXPECT_EQ(Play(8, 0, 1).back(), "S");
  // At pitch 1 the sweep starts at base 19, because nothing is halved.
  EXPECT_EQ(Tones(Play(8, 1, 1)).size(), 2u * (7000 - 19 + 1));
}

TEST(PlayEffect, EffectAbove8OnlySilences) {
  EXPECT_EQ(Play(9, 1, 3), (Events{"S", "S", "S"}));
  // Count 0 still plays once here, giving a single S.
  EXPECT_EQ(Play(255, 1, 0), (Events{"S"}));
}

TEST(PlayEffect, TimingsAndTonesOfTheTable) {
  struct Case {
    int effect, tones, waitMs;
  } cases[] = {
      {1, 18 * 201, 30 * (17 * 18 / 2)},
      {2, 20, 20 * 40 + 5 * (20 * 21 / 2)},
      {3, 480, 480 * 5},
      {4, 50, 50 * 150},
      {5, 2101, 100},
      {7, 10 * (28 + 26 + 24), 10 * (2 * 78 + 15)},
  };
  // The expected values are written as products to show the loops. Effect 7 has 10 rounds of 28 +
  // 26 + 24 = 78 tones, 780 in all, and waits 10 * (2 * 78 + 15) = 1710 ms.
  for (const Case& c : cases) {
    Events e = Play(c.effect, 1, 1);
    EXPECT_EQ(static_cast<int>(Tones(e).size()), c.tones) << c.effect;
    EXPECT_EQ(TotalWait(e), c.waitMs) << c.effect;
    EXPECT_EQ(e.back(), "S") << c.effect;
  }
  // Effect 3: random tones from 2500 to 3499; effect 4 falls from 1500 to 30.
  for (int hz : Tones(Play(3, 1, 1))) {
    EXPECT_GE(hz, 2500);
    EXPECT_LE(hz, 3499);
  }
  std::vector<int> four = Tones(Play(4, 1, 1));
  EXPECT_EQ(four.front(), 1500);
  EXPECT_EQ(four.back(), 30);
  // Effect 6: ten 600 Hz tones, pauses of 30 to 229 ms.
  Events six = Play(6, 1, 1);
  EXPECT_EQ(Tones(six), std::vector<int>(10, 600));
  // Takes off the 100 ms that each of the ten tones lasts. The pauses remain, from 10 * 30 to 10 *
  // 229 ms.
  int wait = TotalWait(six) - 10 * 100;
  EXPECT_GE(wait, 300);
  EXPECT_LE(wait, 2290);
  // Effect 7 starts at 25 + 250 + 1 + 2.
  EXPECT_EQ(Tones(Play(7, 1, 1)).front(), 278);
}

TEST(PlayEffect, PitchProductIsSixteenBits) {
  // 7000 x 10 = 70000 wraps to 4464; half of it sounds.
  std::vector<int> hz = Tones(Play(8, 9, 1));
  // 6553 * 10 = 65530 is the largest product that fits in 16 bits. Base 6554 already wraps to 4.
  EXPECT_EQ(*std::max_element(hz.begin(), hz.end()), 65530 / 2);  // base 6553
  // 4464 is no multiple of 10, so 2232 Hz can come only from the wrapped product.
  EXPECT_NE(std::find(hz.begin(), hz.end(), 4464 / 2), hz.end());
}

}  // namespace
