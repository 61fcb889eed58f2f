/*
 * Checks that a freshly opened day's context exposes the owner code, warps and configuration.
 */
#include <gtest/gtest.h>

#include "support/day.h"

namespace {

TEST(DayContextTest, EmpireOwnerCodeFollowsTheCorporation) {
  fixture::Universe u(10, 3, 3, 3);
  u.Link(1, {2, 3});
  fixture::Day day(u, 5, 7);
  // Corporation 7 gives -10 - 7 = -17.
  EXPECT_EQ(day.ctx().EmpireOwner(), -17);
  EXPECT_EQ(day.ctx().navigator.Warps(1)[0], 2);
  EXPECT_EQ(day.ctx().Config().Sectors, 10);
}

}  // namespace
