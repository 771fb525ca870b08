// The weather command: snow, rain and fog layers, named fogs, and storms
// that are announced on the area and waited for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/effects/Fog.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/StormEvent.hpp"
#include "orvexfl/effects/Rain.hpp"
#include "orvexfl/effects/Snow.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace {

using mining::effects::Storm;

// Runs weather elements as scripts and then looks at what they left behind: the layers on the
// field through lastOn, the renderer's table of named weather, the one Storm::instance and the
// notes the script wrote. A note written before any frame() call means the command did not make
// the script wait.
class NPCEventHandlerWeatherTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    // The base goes first because the next line already dereferences field; TearDown runs the
    // other way round and drops the renderer while field is still there.
    CommandFixtureB::SetUp();
    field->renderer = rt::make<mining::renderer::AreaRenderer>();
  }
  void TearDown() override {
    field->renderer = nullptr;
    CommandFixtureB::TearDown();
  }
};

TEST_F(NPCEventHandlerWeatherTest, WithoutADisplayedAreaNothingHappens) {
  // Takes back what SetUp gave the field, so the command finds an area without a renderer.
  field->renderer = nullptr;
  // With a renderer, start='10' would hold the script back; here "next" must be noted without a
  // single frame passing.
  run("<weather type='fog' id='f'/><weather type='storm' start='10'/><action>note('next')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
  EXPECT_FALSE(lastOn<mining::effects::Fog>(0));
  EXPECT_FALSE(Storm::instance);
}

TEST_F(NPCEventHandlerWeatherTest, SnowAndRainTakeTheirDefaults) {
  run("<weather type='snow'/>");
  auto snow = lastOn<orvexfl::effects::Snow>(0);
  ASSERT_TRUE(snow);
  EXPECT_EQ(snow->power, 0.125);
  ASSERT_TRUE(snow->bounds);
  // Only the signs are checked, so the exact size of an open side is left free.
  EXPECT_LT(snow->bounds->min_x, 0);  // no bounds attributes: every side open
  EXPECT_GT(snow->bounds->max_y, 0);

  run("<weather type='rain' velocity='60' fromX='1' toX='4' fromY='2' height='3'/>");
  auto rain = lastOn<orvexfl::effects::Rain>(0);
  ASSERT_TRUE(rain);
  EXPECT_EQ(rain->power, 2.0);
  // The attributes count tiles of 16: fromX 1 gives 16, toX 4 gives 64 and fromY 2 gives 32.
  EXPECT_EQ(rain->bounds->min_x, 16);
  EXPECT_EQ(rain->bounds->max_x, 64);
  EXPECT_EQ(rain->bounds->min_y, 32);
  EXPECT_EQ(rain->bounds->max_y, -48);  // "height" without "toY": that far above row 0

  // A power that is no number stays no number.
  run("<weather type='rain' power='lots'/>");
  EXPECT_TRUE(std::isnan(lastOn<orvexfl::effects::Rain>(0)->power));
}

TEST_F(NPCEventHandlerWeatherTest, FogColourAlphaAndDefaults) {
  struct Case {
    const char* attrs;
    double r, g, b;
  };
  // Two hex digits per channel, each divided by 255, so the 80 in 00ff80 is 128 / 255, about
  // 0.502. A colour that can't be read turns black, while a missing one stays white.
  for (Case c : {Case{"color='ff0000'", 1, 0, 0}, Case{"color='00ff80'", 0, 1, 128 / 255.0},
                 Case{"color='zz'", 0, 0, 0}, Case{"", 1, 1, 1}}) {
    run(std::string("<weather type='fog' ") + c.attrs + "/>");
    auto fog = lastOn<mining::effects::Fog>(0);
    ASSERT_TRUE(fog) << c.attrs;
    auto ct = fog->getColorTransform();
    EXPECT_DOUBLE_EQ(ct->redMultiplier, c.r) << c.attrs;
    EXPECT_DOUBLE_EQ(ct->greenMultiplier, c.g) << c.attrs;
    EXPECT_DOUBLE_EQ(ct->blueMultiplier, c.b) << c.attrs;
    // Checked for every colour, so that setting one leaves the other defaults alone.
    EXPECT_DOUBLE_EQ(fog->get_alpha(), 0.35);
    EXPECT_DOUBLE_EQ(fog->dx, -1.0 / 6);
    EXPECT_EQ(fog->image, rt::String("data/ui/noise.png"));
    EXPECT_FALSE(fog->bounds);
  }
  // The alpha is run as an expression, 0.25 * 2 = 0.5. The four box attributes together give the
  // fog bounds, and their numbers are kept as written: width 3 stays 3, unlike the tiles of the
  // rain above.
  run("<weather type='fog' alpha='0.25 * 2' x='1' y='2' width='3' height='4' dy='abc'/>");
  auto fog = lastOn<mining::effects::Fog>(0);
  EXPECT_DOUBLE_EQ(fog->_alpha, 0.5);
  EXPECT_TRUE(std::isnan(fog->dy));
  ASSERT_TRUE(fog->bounds);
  EXPECT_EQ(fog->bounds->width, 3);
}

TEST_F(NPCEventHandlerWeatherTest, ANamedFogIsClearedOnce) {
  run("<weather type='fog' id='mist'/>");
  auto fog = lastOn<mining::effects::Fog>(0);
  ASSERT_TRUE(fog);
  // Compares the pointers: the table must hold the very layer that is on display.
  EXPECT_EQ(field->renderer->weather->get(rt::String("mist")).as<mining::effects::Fog>().get(), fog.get());
  run("<weather clear='mist'/>");
  // Clearing has to do both, take the layer off its parent and forget the name; a name left behind
  // would be found again by the second clear.
  EXPECT_FALSE(fog->get_parent());
  EXPECT_FALSE(field->renderer->weather->exists(rt::String("mist")));
  // The name is gone by now, so this clear has nothing to remove and the script must simply go on.
  run("<weather clear='mist'/><action>note('again')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"again"});
}

TEST_F(NPCEventHandlerWeatherTest, StormsAreAnnouncedStartedAndStopped) {
  std::vector<std::string> heard;
  // Both subscriptions last until the end of the test and write to heard by reference, which is
  // why heard is declared before them. The last word of each entry records whether a storm existed
  // at the moment of the event.
  rt::Subscription start(field, rt::Atom("start_storm"), rt::nativeFunction([&](rt::Args a) {
                           auto e = rt::arg(a, 0).as<mining::world::StormEvent>();
                           // std::to_string writes a floating-point number with six decimals,
                           // hence "2.000000" in the expected text, while the frame count prints
                           // as plain "100".
                           heard.push_back("start " + std::to_string(e->power) + " " + std::to_string(e->theta) + " " +
                                           std::to_string(e->velocity) + " " + std::to_string(e->frames) +
                                           (Storm::instance ? " running" : " before"));
                           return rt::Dynamic();
                         }));
  rt::Subscription stop(field, rt::Atom("stop_storm"), rt::nativeFunction([&](rt::Args a) {
                          auto e = rt::arg(a, 0).as<orvexfl::events::IntEvent>();
                          heard.push_back("stop " + std::to_string(e->value) +
                                          (Storm::instance ? " running" : " stopped"));
                          return rt::Dynamic();
                        }));
  // No storm is running yet, so start decides and the stop beside it is passed over: no "stop 5"
  // turns up in heard.
  run("<weather type='storm' start='100' stop='5'/><action>note('came in')</action>");
  ASSERT_TRUE(Storm::instance);
  // The script waits while the storm comes in.
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(Storm::instance->rain->get_alpha(), 0);
  // Ten frames more than the 100 of the start, so the check doesn't hang on the exact frame at
  // which the storm is fully in.
  frame(110);
  EXPECT_EQ(notes, std::vector<std::string>{"came in"});
  EXPECT_EQ(Storm::instance->rain->get_alpha(), 1);
  run("<weather type='storm' stop='50'/><action>note('went out')</action>");
  EXPECT_TRUE(Storm::instance);  // going out
  EXPECT_EQ(notes.size(), 1u);
  frame(60);
  EXPECT_EQ(notes.back(), "went out");
  EXPECT_FALSE(Storm::instance);
  // A start is announced before the storm exists, a stop while it is still there.
  EXPECT_EQ(heard, (std::vector<std::string>{"start 2.000000 0.400000 30.000000 100 before", "stop 50 running"}));
  // No storm to stop, or no "stop": nothing, and no wait.
  run("<weather type='storm' stop='5'/><weather type='storm'/><action>note('nothing')</action>");
  EXPECT_EQ(notes.back(), "nothing");
  EXPECT_EQ(heard.size(), 2u);
  // A start that is no number comes in at once: live before the script goes on.
  bool liveWhenNext = false;
  // The script calls live() as its very next step, so the flag shows the state at that moment and
  // not after run() has returned.
  auto vars = scriptVars();
  vars->set(rt::String("live"), rt::Dynamic(rt::nativeFunction([&](rt::Args) {
              liveWhenNext = static_cast<bool>(Storm::instance);
              return rt::Dynamic();
            })));
  run("<weather type='storm' start='soon'/><action>live()</action>", vars);
  EXPECT_TRUE(liveWhenNext);
  ASSERT_TRUE(Storm::instance);
  // Full strength although no frame() was called since the start.
  EXPECT_EQ(Storm::instance->rain->get_alpha(), 1);
}

}  // namespace
