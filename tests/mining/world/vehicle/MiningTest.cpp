// The mining vehicle operates what is marked for it, and its hint follows it.
#include "mining/world/vehicle/Mining.hpp"

#include <gtest/gtest.h>

#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"

using mining::world::vehicle::Mining;

namespace {

// A mining vehicle that counts how often its hint is worked out again.
class CountingDigger : public Mining {
 public:
  using Mining::Mining;
  int checks = 0;
  // Counts without calling the base class, so a hint that disappears during the test was not
  // removed by this check.
  void checkTooltip() override { ++checks; }
};

class MiningTest : public vehicle_kinds_test::VehicleKindFixture {};

TEST_F(MiningTest, ObjectsAndStructuresMarkedForMiningVehiclesAreOperable) {
  // No collect bounds and no rider: nothing is operable by the collect test.
  auto m = make<Mining>();
  // The mark must be exactly 'true': other spellings such as 'TRUE', '1' and 'yes' leave the thing
  // inoperable. The structure below is built from the same attributes, so both paths are held to
  // one rule.
  for (auto [attrs, operable] : {std::pair{"miningVehicle='true'", true}, std::pair{"miningVehicle='TRUE'", false},
                                 std::pair{"miningVehicle='1'", false}, std::pair{"miningVehicle='yes'", false},
                                 std::pair{"", false}}) {
    EXPECT_EQ(m->canInteract(thing(attrs), 0), operable) << attrs;
    auto info = rt::make<mining::structure::StructureInfo>(
        model_test::view(std::string("<structure id='drill' width='16' height='16' ") + attrs + "/>"));
    auto drill = rt::as<mining::structure::Structure>(info->create(0, 0));
    ASSERT_TRUE(drill);
    EXPECT_EQ(m->canInteractStructure(drill), operable) << attrs;
  }
  // Being hidden outweighs the mark.
  auto hidden = thing("miningVehicle='true'");
  hide(*hidden);
  EXPECT_FALSE(m->canInteract(hidden, 0));
  EXPECT_FALSE(m->canInteract(m, 0));
}

TEST_F(MiningTest, TheLocalRidersHintFollowsTheVehicleAndOthersFadeAway) {
  auto a = cells({"    "});
  for (char who : {'l', 'r', '-'}) {
    auto m = rt::make<CountingDigger>(definition(), 0, 0);
    place(m, a, 0, 0);
    seat(m, who);
    int expected = 0;
    for (int step = 0; step < 3; ++step) {
      m->showTooltip(rt::String("select"), text("structure.tooltip", "operate"));
      // Reset after showing the hint, so that only the event below is counted.
      m->checks = 0;
      if (step == 0) m->setPosition(16 * (step + 1), 0);
      if (step == 1) m->onFlip();
      if (step == 2) m->onMount();
      expected = who == 'l' ? 1 : 0;
      // A lower bound for the local rider, since one event may check more than once. For a remote
      // rider or an empty seat the count must be exactly 0.
      EXPECT_GE(m->checks, expected) << who << " step " << step;
      if (who != 'l') {
        EXPECT_EQ(m->checks, 0) << who << " step " << step;
        // The hint is shown anew in each step, so moving, flipping and mounting must each remove
        // it by themselves.
        EXPECT_FALSE(m->tooltip) << who << " step " << step;
      }
    }
    seat(m, '-');
  }
}

}  // namespace
