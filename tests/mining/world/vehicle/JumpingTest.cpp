// The jumping vehicle is in the air only when nothing at all is beneath it,
// and it may rise to any height.
#include "mining/world/vehicle/Jumping.hpp"

#include <gtest/gtest.h>

#include "mining/world/vehicle/VehicleKindFixture.hpp"
#include "orvex/common/Pair.hpp"

using mining::world::vehicle::Jumping;

namespace {

class JumpingTest : public vehicle_kinds_test::VehicleKindFixture {};

TEST_F(JumpingTest, AnythingUnderAnyColumnCarriesIt) {
  // Row 1 lies under a hull two columns wide standing in row 0.
  struct Case {
    const char* below;
    int32_t x;
    bool inAir;
  };
  for (const Case& c : {Case{"  ", 0, true}, Case{"# ", 0, false}, Case{" #", 0, false}, Case{" ~", 0, false},
                        Case{". ", 0, false}, Case{"  #", 0, true}, Case{"  #", 8, false}}) {
    auto a = cells({"   ", c.below});
    auto j = make<Jumping>();
    j->_width = 32;
    EXPECT_FALSE(j->isFlying(c.x, 0));
    place(j, a, c.x, 0);
    EXPECT_EQ(j->isFlying(c.x, 0), c.inAir) << "'" << c.below << "' x " << c.x;
  }
}

TEST_F(JumpingTest, ItsCeilingIsTenThousandRowsWhateverTheDefinitionSays) {
  for (const char* attrs : {"", "flight_height='50'"}) {
    auto info = definition(attrs);
    auto j = rt::make<Jumping>(info, 0, 0);
    EXPECT_EQ(rt::Dynamic(info->flight_height).toInt(), Jumping::FLIGHT_HEIGHT) << attrs;
    auto ceiling = j->flight_height->get().as<orvex::common::Pair>();
    ASSERT_TRUE(ceiling) << attrs;
    EXPECT_TRUE(ceiling->first.isNull()) << attrs;
    EXPECT_EQ(ceiling->second.toInt(), Jumping::FLIGHT_HEIGHT) << attrs;
  }
}

}  // namespace
