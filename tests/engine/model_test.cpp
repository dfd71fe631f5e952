#include <gtest/gtest.h>

#include "engine.h"

namespace kelvora {
namespace {

TEST(Smoke, FiveSpinsLightEighteen) {
  VirtualScheduler clock(1'700'000'000'000);
  Engine e(clock);
  for (int n : {1, 2, 3, 4, 5}) ASSERT_TRUE(e.userClickNumber(n));
  EXPECT_TRUE(e.inputLocked());
  clock.advanceBy(10'000);
  EXPECT_FALSE(e.inputLocked());
  EXPECT_EQ(e.Prediction_List.count(), 18);
  int lit = 0;
  for (auto& m : e.Act_Number) lit += m->visible();
  EXPECT_EQ(lit, 18);
}

}  // namespace
}  // namespace kelvora
