// What a step costs and how long it takes: base speed, the speed stat,
// flight, the walk key and overweight; stamina per tile with endurance, the
// overweight penalty and flight; and the interstellar jump's ability and
// cost from worn jump items and the ridden vehicle.

#include "mining/support/RulesFixture.hpp"

#include "mining/DifficultyMode.hpp"
#include "mining/Stat.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/adv/AdvApp.hpp"

using namespace rules_test;

namespace {

class PlayerSpeedTest : public RulesFixture {
 protected:
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    RulesFixture::TearDown();
  }
  // A player in open air at row 0 of a small area, carrying `weight` of a
  // capacity of 20.
  rt::Ref<Player> walker(int32_t weight = 0) {
    area = AsciiArea{{"   ", "###"}}.build();
    auto p = place(player(), area, 1, 0);
    p->capacity->set(rt::Dynamic(20));
    p->inventory->weight = weight;
    return p;
  }
  static void buff(const rt::Ref<Player>& p, const char* stat, int32_t base, int32_t temp = 0, int32_t time = 0) {
    rt::Ref<mining::Stat> s = p->stats->get(rt::String(stat));
    s->base = base;
    s->temp_buff = temp;
    s->temp_buff_time = time;
  }
  rt::Ref<Area> area;
};

TEST_F(PlayerSpeedTest, TheSpeedStatFlightTheWalkKeyAndOverweightScaleTheBaseSpeed) {
  struct Case {
    const char* what;
    int32_t speed, temp, time, weight;
    bool flying, shift;
    double want;
  } cases[] = {
      {"base", 0, 0, 0, 0, false, false, 10},
      {"speed 2", 2, 0, 0, 0, false, false, 6.4},
      {"speed -1", -1, 0, 0, 0, false, false, 12.5},
      {"timed buff running", 0, 2, 1, 0, false, false, 6.4},
      {"timed buff over", 0, 2, 0, 0, false, false, 10},
      {"at capacity", 0, 0, 0, 20, false, false, 10},
      {"overweight", 0, 0, 0, 21, false, false, 15},
      {"walk key", 3, 0, 0, 0, true, true, 10},
      {"walk key, overweight", 3, 0, 0, 21, false, true, 15},
      {"flying: the item's speed", 2, 0, 0, 0, true, false, 10 * 0.8 * 0.8 * 0.8},
      {"flying, overweight", 2, 0, 0, 30, true, false, 10 * 0.8 * 0.8 * 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = walker(c.weight);
    buff(p, "speed", c.speed, c.temp, c.time);
    if (c.flying) wear(p, "back", wings("pack", 4, "speed='3' maxWeight='100'"));
    orvexfl::adv::AdvApp::shiftDown = c.shift;
    EXPECT_EQ(p->isFlying(), c.flying);
    EXPECT_NEAR(p->getSpeed(), c.want, 1e-9);
  }
}

TEST_F(PlayerSpeedTest, StaminaPerTileFollowsEnduranceTheExcessWeightAndTheFlightCost) {
  struct Case {
    const char* what;
    int32_t endurance, weight;
    const char* flight;  // flight attributes, null: on foot
    double want;
  } cases[] = {
      {"plain", 0, 0, nullptr, 0.5},
      {"endurance 2", 2, 0, nullptr, 0.5 * 0.75 * 0.75},
      {"at capacity", 0, 20, nullptr, 0.5},
      {"10 over", 0, 30, nullptr, 0.5 + 10 * 0.1},
      {"flying at cost 1.5", 0, 0, "cost='1.5'", 0.75},
      {"flying free, overweight", 0, 30, "cost='0' maxWeight='100'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = walker(c.weight);
    buff(p, "endurance", c.endurance);
    if (c.flight) wear(p, "back", wings("pack", 4, c.flight));
    EXPECT_NEAR(p->getStepCost(), c.want, 1e-9);
  }
}

TEST_F(PlayerSpeedTest, NoWeightAboveCapacityMeansNoPenaltyWhateverTheDifficultyCurve) {
  // A curve with exponent 0 gives its factor even for an excess of 0, and a
  // negative one gives infinity: neither may charge a player who is not
  // overweight.
  for (const char* exponent : {"0", "-1"}) {
    SCOPED_TRACE(exponent);
    auto p = walker(20);
    p->difficulty = rt::make<mining::DifficultyMode>(
        areatest::xml(std::string("<difficulty id='hard' overweightA='2' overweightB='") + exponent + "'/>"));
    EXPECT_DOUBLE_EQ(p->getStepCost(), 0.5);
    p->inventory->weight = 21;
    EXPECT_GT(p->getStepCost(), 0.5);
  }
}

TEST_F(PlayerSpeedTest, AJumpComesFromAWornJumpItemOrTheVehicle) {
  auto p = player();
  EXPECT_FALSE(p->canJump());
  EXPECT_EQ(p->getJumpCost(), rt::String("false"));
  wear(p, "head", gear("<item id='cap' slot='head'/>"));
  wear(p, "ring", gear("<item id='beacon' slot='ring' canJump='true'/>"));
  EXPECT_TRUE(p->canJump());  // the second worn item
  EXPECT_EQ(p->getJumpCost(), rt::String("default_jump_cost"));
  wear(p, "neck", gear("<item id='drive' slot='neck' canJump='true' jumpCost=\"'drive_' + 'cost'\"/>"));
  EXPECT_EQ(p->getJumpCost(), rt::String("drive_cost"));  // the first in slot order, evaluated

  auto ship = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(view("<vehicle id='ship' jumpCost='ship_cost'/>")));
  p->vehicle = ship;
  // Riding, the vehicle alone decides the ability; a worn jump item still
  // decides the cost.
  EXPECT_FALSE(p->canJump());
  EXPECT_EQ(p->getJumpCost(), rt::String("drive_cost"));
  p->equipment->unequip(rt::String("neck"), rt::Dynamic(p), false);
  p->equipment->unequip(rt::String("ring"), rt::Dynamic(p), false);
  EXPECT_EQ(p->getJumpCost(), rt::String("ship_cost"));
  ship->info = rt::make<mining::world::vehicle::VehicleInfo>(view("<vehicle id='raft'/>"));
  EXPECT_EQ(p->getJumpCost(), rt::String("default_jump_cost"));
}

}  // namespace
