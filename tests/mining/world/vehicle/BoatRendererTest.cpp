// The boat's controller stepped frame by frame in a shown bay: the hull on
// its water line and bobbing on the waves, the dismount spot kept fresh for
// the local rider, casting a rod on "select", a boat that never falls, and
// the hull offset animated by scripts.
#include "mining/effects/Torchlight.hpp"
#include "mining/world/vehicle/BoatRenderer.hpp"

#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "lerp/LerpTrack.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/OffsetKeyframe.hpp"
#include "mining/world/vehicle/WaterVehicleFixture.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::world::vehicle::Boat;
using mining::world::vehicle::BoatRenderer;
using mining::world::vehicle::OffsetKeyframe;

// A bay: a jetty over columns 0-2, the sea from row 3. A boat floats in
// row 2; at column 2 its rider can step onto the jetty.
const ascii_area::AsciiArea kBay = ascii_area::AsciiArea{{"                ",
                                                          "                ",
                                                          "                ",
                                                          "###             ",
                                                          "                ",
                                                          "################"}}
                                       .named("bay")
                                       .water(3);

class BoatRendererTest : public watertest::WaterVehicleFixture {
 protected:
  void SetUp() override {
    WaterVehicleFixture::SetUp();
    areatest::AreaFixture::defineArea("<area id='bay'><fishing/></area>");
    art("skiff", {"idle", "empty", "move"});
    enter(kBay, 1, 2);
  }
  void TearDown() override {
    mining::effects::Fishing::boot();
    WaterVehicleFixture::TearDown();
  }
  rt::Ref<Boat> boat(const std::string& attrs, int32_t column, int32_t row = 2, bool ride = true) {
    return launch<Boat>("skiff", "width='16' height='16' " + attrs, "<player y='-4'/>", column, row, ride);
  }
  BoatRenderer& controller() { return static_cast<BoatRenderer&>(*shown); }
  rt::Ref<mining::renderer::SimplePlayerRenderer> seat() {
    return shown->player && shown->player->get_numChildren() > 0
               ? rt::as<mining::renderer::SimplePlayerRenderer>(shown->player->getChildAt(0))
               : nullptr;
  }
  void select() {
    shown->onKey(rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("select")));
  }
};

TEST_F(BoatRendererTest, TheWaterLineIsTheDefinitionsLessTheHullHeight) {
  struct Case {
    const char* attrs;
    double line;
  } cases[] = {{"waterLine='24'", 8}, {"", 0}, {"waterLine='2.5'", -13.5}, {"waterLine='deep'", 0},
               {"waterLine='nan'", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto b = boat(c.attrs, 6, 2, false);
    EXPECT_DOUBLE_EQ(controller().waterLine, c.line);
    haul(b);
  }
}

TEST_F(BoatRendererTest, TheHullSitsOnItsWaterLineAndBobsOnTheWaves) {
  auto b = boat("waterLine='24'", 6, 2, false);
  ASSERT_TRUE(shown->anim_sprite && shown->inner && shown->equipmentSprite);
  // Drawn at its water line as soon as it is shown; no sky, no wave.
  EXPECT_EQ(shown->anim_sprite->get_y(), -8);
  EXPECT_EQ(shown->inner->get_y(), -16);
  EXPECT_EQ(shown->equipmentSprite->get_y(), -8);
  // Every stage frame puts it back there.
  shown->anim_sprite->set_y(99);
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Atom("enterFrame")));
  EXPECT_EQ(shown->anim_sprite->get_y(), -8);
  haul(b);

  boat("waterLine='21'", 6, 2, false);  // 5 above the origin
  const double hull = shown->get_y();
  sky();
  struct Case {
    double phase;  // the wave stands at -|phase - 16| / 4
    double y;
  } cases[] = {{16, -5}, {6, -3}, {5.6, -2}, {0, -1}};
  // The rider's light moves with the seat.
  auto light = rt::make<mining::effects::Torchlight>();
  shown->plight = light;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    waveUnder(c.phase);
    const double seat = shown->inner->get_y(), offset = light->offY;
    controller().handle_frame(nullptr);
    EXPECT_EQ(shown->anim_sprite->get_y(), c.y);
    EXPECT_EQ(shown->inner->get_y(), std::floor(c.y - 8 + 0.5));
    EXPECT_EQ(light->offY - offset, shown->inner->get_y() - seat);
    EXPECT_EQ(shown->equipmentSprite->get_y(), c.y);
    EXPECT_EQ(shown->get_y(), hull);  // the hull offset is not the bobbing's
  }
  shown->plight = nullptr;
  // An area that is not shown moves nothing.
  area->renderer = nullptr;
  waveUnder(16);
  controller().handle_frame(nullptr);
  EXPECT_EQ(shown->anim_sprite->get_y(), -1);
  area->renderer = camera;
}

TEST_F(BoatRendererTest, ABoatNeverFalls) {
  auto b = boat("speedY='4'", 6, 1);  // over open air: no water under the cell
  step(10);
  EXPECT_EQ(b->yTile, 16);
}

TEST_F(BoatRendererTest, TheLocalRidersSpotIsKeptFreshEveryFrameExceptDuringASwing) {
  auto b = boat("", 2);
  ASSERT_TRUE(b->pos);
  EXPECT_EQ(b->pos->x, 2);
  ASSERT_TRUE(seat());
  // The jetty under the spot goes: the next frame has no spot.
  const int32_t front = area->getTileId(2, 3, 0), back = area->getTileId(2, 3, 3);
  area->setTile(2, 3, 0, -1);
  area->setTile(2, 3, 3, -1);
  controller().handle_frame(nullptr);
  EXPECT_FALSE(b->pos);
  EXPECT_FALSE(b->canDismount());
  // It comes back, but the rider is in the middle of a swing.
  area->setTile(2, 3, 0, front);
  area->setTile(2, 3, 3, back);
  seat()->equipComplete = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 1);
  controller().handle_frame(nullptr);
  EXPECT_FALSE(b->pos);
  seat()->equipComplete = nullptr;
  controller().handle_frame(nullptr);
  EXPECT_TRUE(b->pos);
  EXPECT_TRUE(b->canDismount());
}

TEST_F(BoatRendererTest, SelectCastsTheRodWhereTheRiderCannotLeaveAndTheWaterCanBeFished) {
  def("<item id='rod' slot='weapon' fishing='2' durability='50'><action id='equip'/></item>");
  def("<item id='stiff_rod' slot='weapon' fishing='2'><action id='equip'/><canAttack enabled='false'/></item>");
  struct Case {
    const char* name;
    int32_t column, row;
    const char* rod;
    bool casts, leaves;
  } cases[] = {
      {"at the jetty it dismounts", 2, 2, "rod", false, true},
      {"no rod", 6, 2, nullptr, false, false},
      {"a rod that may not be used now", 6, 2, "stiff_rod", false, false},
      {"no water to fish under the hull", 6, 1, "rod", false, false},
      {"a cast", 6, 2, "rod", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me->equipment->unequip(rt::String("weapon"), rt::Dynamic(me), false);
    if (c.rod) equip(c.rod);
    auto b = boat("", c.column, c.row);
    const int32_t used = c.rod ? me->equipment->getItem(rt::String("weapon"))->value : 0;
    select();
    EXPECT_EQ(!b->player, c.leaves);
    if (!c.leaves) { EXPECT_EQ(static_cast<bool>(seat()->equipComplete), c.casts); }
    if (c.rod && !c.leaves) {
      EXPECT_EQ(me->equipment->getItem(rt::String("weapon"))->value, used + (c.casts ? 1 : 0));
    }
    if (!c.leaves) b->setPlayer(nullptr);
    haul(b);
  }
}

TEST_F(BoatRendererTest, ACastShowsOnlyTheRodAndStartsTheGameWhenTheSwingEnds) {
  def("<item id='rod' slot='weapon' fishing='2'><action id='equip'/><use slot='head'/><use slot='feet'/></item>");
  equip("rod");
  equip("glow_lamp");  // worn on the head
  boat("", 6);
  select();
  ASSERT_TRUE(seat()->equipComplete);
  rt::Ref<rt::Function> swingEnd = seat()->equipComplete;
  auto layers = seat()->sprite->items;
  EXPECT_EQ((*layers->find(rt::String("feet")))->get_alpha(), 0);  // nothing worn there
  EXPECT_EQ((*layers->find(rt::String("head")))->get_alpha(), 1);
  // A second "select" during the swing casts nothing.
  select();
  EXPECT_TRUE(seat()->equipComplete->equals(*swingEnd));
  seat()->fireEquipComplete(0, 0);  // the swing ends: the game plays the cast
  ASSERT_TRUE(seat()->equipComplete);
  EXPECT_FALSE(seat()->equipComplete->equals(*swingEnd));
  // The bay's table has no loot: the line comes in when the cast ends.
  seat()->fireEquipComplete(0, 0);
  EXPECT_FALSE(seat()->equipComplete);
}

TEST_F(BoatRendererTest, ScriptsAnimateTheHullOffsetOverTime) {
  auto b = boat("", 6, 2, false);
  const double centre = b->getBounds()->y + b->getBounds()->height * 0.5;
  int done = 0;
  auto count = rt::nativeFunction([&done](rt::Args) {
    ++done;
    return rt::Dynamic();
  });
  b->moveY(9, 2, count);
  EXPECT_EQ(b->_offsetY, 0);  // nothing at once
  step();
  EXPECT_EQ(b->_offsetY, 5);  // halfway, 4.5 rounded up
  EXPECT_EQ(shown->get_y(), centre + 5);
  step();
  EXPECT_EQ(b->_offsetY, 9);
  EXPECT_EQ(done, 1);
  step();
  EXPECT_EQ(done, 1);
  b->resetY(3, nullptr);
  step(3);
  EXPECT_EQ(b->_offsetY, 0);
  EXPECT_EQ(shown->get_y(), centre);

  // Rounding towards the target halfway the other way: 0 to -9 gives -4.
  auto track = rt::make<lerps::LerpTrack>(rt::EmptyTag{});
  auto half = rt::as<OffsetKeyframe>(rt::make<OffsetKeyframe>(b, 0)->interp(track, rt::make<OffsetKeyframe>(b, -9), 0.5));
  ASSERT_TRUE(half);
  EXPECT_EQ(half->y, -4);
  EXPECT_EQ(half->get_obj().get(), b.get());
}

TEST_F(BoatRendererTest, ABoatAndACastLeaveNothingBehind) {
  def("<item id='rod' slot='weapon' fishing='2'><action id='equip'/></item>");
  equip("rod");
  minetest::MainFixture::frame(180);
  sky();
  testsupport::expectNoLiveGrowth([&] {
    auto b = boat("waterLine='20'", 6);
    step(3);
    controller().handle_frame(nullptr);
    select();
    b->moveY(4, 10, nullptr);
    step(2);
    b->setPlayer(nullptr);
    minetest::MainFixture::frame(15);
    haul(b);
  });
}

}  // namespace
