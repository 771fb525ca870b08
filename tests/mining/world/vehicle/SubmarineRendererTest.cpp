// The submarine's controller stepped frame by frame in a shown sea: the
// oxygen store refilled at the surface and drained under water for the
// local rider, diving and surfacing, sinking while overweight, rocking on
// the waves at the water line, the "collect" animation, and the dismount
// search that follows the rider's flight.
#include "mining/world/vehicle/SubmarineRenderer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/WaterVehicleFixture.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::world::vehicle::Submarine;
using mining::world::vehicle::SubmarineRenderer;

// The sea from row 2, a ledge for the miner at the top left. A submarine
// two tiles high with its bottom row on the water line (row 2) has its
// hatch in the open air of row 1.
const ascii_area::AsciiArea kSea = ascii_area::AsciiArea{{"                ",
                                                          "                ",
                                                          "#               ",
                                                          "                ",
                                                          "                ",
                                                          "                ",
                                                          "################"}}
                                       .water(2);

class SubmarineRendererTest : public watertest::WaterVehicleFixture {
 protected:
  void SetUp() override {
    WaterVehicleFixture::SetUp();
    art("sub", {"idle", "empty", "move", "swim", "dive", "surface", "collect"});
    enter(kSea, 0, 1);
  }
  // The row is that of the hull's bottom tile: row 2 gives yTile 32, and the 32 pixel hull then
  // covers rows 1 and 2. The hatch is therefore one row above the row passed in.
  rt::Ref<Submarine> sub(const std::string& attrs, int32_t row, bool ride = true, int32_t column = 6) {
    auto s = launch<Submarine>("sub", "width='16' height='32' " + attrs, "<player y='-4'/>", column,
                               row, ride);
    EXPECT_EQ(s->_height, 32);
    return s;
  }
  // The cast is unchecked, so call this only after a submarine has been launched and while it is
  // still shown.
  SubmarineRenderer& controller() { return static_cast<SubmarineRenderer&>(*shown); }
  // Counts "change_oxygen" and notes the local-action flag each time.
  void watch(const rt::Ref<Submarine>& s) {
    // The flag is read while the event is being dispatched, because it is down again once the step
    // is over. Reading it after the step would miss it.
    s->addEventListener(Submarine::CHANGE_OXYGEN, rt::nativeFunction([this](rt::Args) {
                          flags.push_back(orvexfl::TouchAdapter::__is_action_key);
                          return rt::Dynamic();
                        }, 1));
  }
  std::vector<bool> flags;
};

TEST_F(SubmarineRendererTest, TheOpenHatchRefillsTheStoreOneUnitPerTimeUnit) {
  auto s = sub("oxygen='10'", 2);
  ASSERT_TRUE(s->hasOxygen());
  s->setOxygen(0);
  s->oxygenWarning = false;
  // Listening starts after the store is emptied, so that change leaves no entry in the flags.
  watch(s);
  // The elapsed time adds up over frames: 0.4, 0.8, then 1.2. Only the third step passes a whole
  // unit, so only then does the store gain one.
  for (int32_t expected : {0, 0, 1}) {
    step(1, 0.4);
    EXPECT_EQ(s->oxygen, expected);
  }
  EXPECT_TRUE(s->hasO2);
  EXPECT_TRUE(s->oxygenWarning);  // every refill raises the warning again
  EXPECT_EQ(flags, std::vector<bool>{true});  // announced to the other players
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // Nine units are missing and twenty frames pass, which also shows that refilling stops at the
  // capacity of 10.
  step(20);
  EXPECT_EQ(s->oxygen, 10);
}

TEST_F(SubmarineRendererTest, UnderWaterTheStoreLosesAUnitEachTimeTheCountdownFallsBelowZero) {
  // With its bottom in row 4 the hull covers rows 3 and 4, so the hatch is below the water line of
  // row 2.
  auto s = sub("oxygen='10'", 4);
  ASSERT_FALSE(s->isSurface());
  s->oxygenWarning = false;
  watch(s);
  step(60);
  EXPECT_EQ(s->oxygen, 10);  // the countdown has reached 0, not gone below
  step();
  EXPECT_EQ(s->oxygen, 9);
  // The first unit took 61 frames, but each later one takes 60: 59 frames change nothing and the
  // next one costs a unit.
  step(59);
  EXPECT_EQ(s->oxygen, 9);
  step();
  EXPECT_EQ(s->oxygen, 8);
  EXPECT_FALSE(s->oxygenWarning);  // losing air leaves the warning alone
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));
  // One unit is left, so a single further period empties the store and ends the air supply with
  // it.
  s->setOxygen(1);
  step(60);
  EXPECT_EQ(s->oxygen, 0);
  EXPECT_FALSE(s->hasO2);  // the rider breathes its own air again
}

TEST_F(SubmarineRendererTest, TheStoreIsLeftAloneWithoutALocalRiderOrACapacity) {
  struct Case {
    const char* name;
    const char* attrs;
    int32_t row;
    char rider;
  } cases[] = {{"a remote rider", "oxygen='10'", 4, 'r'},
               {"nobody aboard", "oxygen='10'", 4, '-'},
               {"no store, under water", "oxygen='0'", 4, 'l'},
               {"no store, at the surface", "oxygen='0'", 2, 'l'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the local case is launched with a rider. The remote one is seated afterwards, and the
    // empty case stays as launched.
    auto s = sub(c.attrs, c.row, c.rider == 'l');
    if (c.rider == 'r') s->setPlayer(remote());
    const int32_t before = s->oxygen;
    flags.clear();
    watch(s);
    // Longer than two losses would need (61 + 60 = 121 frames), so a store that was wrongly
    // drained would show it.
    step(130);
    EXPECT_EQ(s->oxygen, before);
    EXPECT_TRUE(flags.empty());
    // The seat is cleared and the hull taken away before the next case launches its own submarine.
    s->setPlayer(nullptr);
    haul(s);
  }
}

TEST_F(SubmarineRendererTest, TheHatchGoingUnderDivesAndComingOutSurfacesOnce) {
  platform::audio::RecordingBackend& audio = sounds({"dive", "surface"});
  auto s = sub("speedY='16'", 2);
  // Sounds are counted from here, so sources already live after the launch do not matter.
  int32_t played = audio.liveSources();
  struct Step {
    int32_t key;
    int32_t y;
    const char* anim;  // null: neither animation
    // At speedY 16 one frame moves the hull one row. From y 32 to 48 the hatch goes from row 1
    // into the sea at row 2, which is a dive. From 48 to 64 and back it stays under, so nothing
    // plays. Returning to 32 brings it into the air again.
    bool sound;
  } steps[] = {{KEY_DOWN, 48, "sub.dive", true},
               {KEY_DOWN, 64, nullptr, false},
               {KEY_UP, 48, nullptr, false},
               {KEY_UP, 32, "sub.surface", true}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.y);
    platform::Lib::advanceTime(1000);  // past the sounds' cooldown
    keyDown(st.key);
    step();
    // Keys are released after one frame, which keeps every step of the table to a single row.
    releaseKeys();
    EXPECT_EQ(s->yTile, st.y);
    if (st.anim)
      EXPECT_EQ(anim(), st.anim);
    else
      EXPECT_TRUE(anim() != "sub.dive" && anim() != "sub.surface") << anim();
    if (st.sound) ++played;
    EXPECT_EQ(audio.liveSources(), played);
  }
}

TEST_F(SubmarineRendererTest, OverweightItSinksAStepAFrameWithoutPayingFuel) {
  // One anvil is five times the permitted weight, so adding or removing a single one switches the
  // overweight state.
  def("<item id='anvil' type='material' weight='50'/>");
  auto s = sub("max_weight='10' fuel='10' useBatteries='false' speedY='2'", 3);
  s->fuel = 10;
  me->inventory->addItems(mining::item::ItemInfo::_get(rt::String("anvil")), 1, 0, rt::String());
  ASSERT_TRUE(s->isOverweight());
  step(3);
  // Row 3 starts at y 48, and three frames at speedY 2 add 6. No key is held, so the weight alone
  // moves the hull.
  EXPECT_EQ(s->yTile, 48 + 6);
  EXPECT_EQ(s->fuel, 10);
  me->inventory->addItems(mining::item::ItemInfo::_get(rt::String("anvil")), -1, 0, rt::String());
  // With the anvil gone the hull stays where it sank to; it does not rise by itself.
  step(3);
  EXPECT_EQ(s->yTile, 54);
}

TEST_F(SubmarineRendererTest, OnTheWaterLineTheHullRocksWithTheWavesAndUnderItRests) {
  auto s = sub("", 2, false);
  ASSERT_TRUE(s->atSurface());
  ASSERT_TRUE(shown->anim_sprite && shown->inner && shown->equipmentSprite);
  sky();
  struct Case {
    int32_t y;
    double phase;  // the wave stands at -|phase - 16| / 4
    double offset;
  } cases[] = {{32, 6, 2}, {32, 5.6, 3}, {32, 16, 0}, {32, 0, 4}, {48, 0, 0}};
  // Offsets are whole pixels, with halves rounded upwards before the sign is turned. Phase 6 puts
  // the wave at -2.5, which rounds to -2 and gives 2; phase 5.6 gives -2.6, then -3 and 3. At y 48
  // phase 0 would give 4, but below the water line the offset is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.phase);
    s->setPosition(96, c.y);
    waveUnder(c.phase);
    controller().handle_frame(nullptr);
    EXPECT_EQ(shown->anim_sprite->get_y(), c.offset);
    // The inner sprite sits 16 higher than the hull and is rounded on its own: for offset 2,
    // floor(-13.5) is -14.
    EXPECT_EQ(shown->inner->get_y(), std::floor(c.offset - 16 + 0.5));
    EXPECT_EQ(shown->equipmentSprite->get_y(), c.offset);
  }
}

TEST_F(SubmarineRendererTest, OperatingAnObjectPlaysTheCollectAnimationAndHoldsTheControls) {
  platform::audio::RecordingBackend& audio = sounds({"collect"});
  auto info = rt::make<mining::world::BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<object id='shell'/>")), rt::String("data/core/")));
  auto shell = rt::as<mining::world::Object>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  auto s = sub("", 4);
  std::vector<std::string> plays;
  s->addEventListener(rt::Atom("play"), rt::nativeFunction([&plays](rt::Args a) {
                        auto e = a[0].as<orvexfl::events::ObjectEvent>();
                        plays.push_back(e ? e->data.toString().std() : "?");
                        return rt::Dynamic();
                      }, 1));
  const int32_t before = audio.liveSources();
  shown->operateObject(shell);
  EXPECT_TRUE(shown->attacking);
  EXPECT_EQ(anim(), "sub.collect");
  // The animation must not loop, as its end is what gives the controls back.
  EXPECT_FALSE(shown->loop);
  EXPECT_EQ(plays, std::vector<std::string>{"collect"});
  EXPECT_EQ(audio.liveSources(), before + 1);
  step(120);
  EXPECT_FALSE(shown->attacking);  // the controls are back when it ends
  haul(s);

  // A definition without the animation plays nothing.
  art("sub2", {"idle", "empty"});
  // This art has only "idle" and "empty". Without a "collect" animation there is no end to wait
  // for, so the controls must not be held at all.
  launch<Submarine>("sub2", "", "", 6, 4);
  shown->operateObject(shell);
  EXPECT_FALSE(shown->attacking);
}

TEST_F(SubmarineRendererTest, TheRidersFlightChangingSearchesForASpotAgain) {
  def("<item id='wings' slot='head'><action id='equip'/><flight height='4'/></item>");
  def("<item id='cape' slot='head'><action id='equip'/><flight height='6'/></item>");
  auto s = sub("", 4);
  auto sentinel = rt::make<orvex::display::IPoint2D>(9, 9);
  auto searched = [&] {
    // A search replaces the spot, even if only by null. Comparing object identity with the
    // sentinel therefore detects one whatever its result.
    s->pos = sentinel;
    controller().handle_frame(nullptr);
    return s->pos.get() != sentinel.get();
  };
  EXPECT_FALSE(searched());  // no flight yet, none now
  equip("wings");
  ASSERT_TRUE(me->getFlight().isObject());
  EXPECT_TRUE(searched());
  EXPECT_FALSE(searched());
  equip("wings");  // another pair of the same flight
  EXPECT_FALSE(searched());
  equip("cape");
  EXPECT_TRUE(searched());
  // Losing flight altogether counts as a change too, but only once: the next frame finds the same
  // state and does not search.
  me->equipment->unequip(rt::String("head"), rt::Dynamic(me), false);
  EXPECT_TRUE(searched());
  EXPECT_FALSE(searched());
}

TEST_F(SubmarineRendererTest, ASubmarineAndItsControllerLeaveNothingBehind) {
  minetest::MainFixture::frame(180);
  sky();
  testsupport::expectNoLiveGrowth([&] {
    auto s = sub("oxygen='10'", 2);
    keyDown(KEY_DOWN);
    step(3);
    releaseKeys();
    controller().handle_frame(nullptr);
    // The rider gets off and the hull is hauled out inside the measured body, so objects still
    // alive afterwards were left behind by the submarine or its controller.
    s->setPlayer(nullptr);
    minetest::MainFixture::frame(15);
    haul(s);
  });
}

}  // namespace
