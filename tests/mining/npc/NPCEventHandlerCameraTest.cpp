// The pan, music, radar and locate commands: a pan placed at once goes on, a
// timed one waits; the music's name, length and loop; the radar only in a
// shown area, replaced, kept or hidden by id; the locators by id or script.
#include <gtest/gtest.h>

#include "mining/npc/support/CommandFixtureA.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/world/Area.hpp"
#include "platform/Lib.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace {

using mining::npc::NPCEventHandler;
using mining::ui::NPCLocator;
using mining::ui::Radar;

// Runs camera, radar, locate and music commands against the fixture's field and checks the state
// they leave in the renderer, Radar::instance and NPCLocator. An area counts as shown only after
// show(), so tests can run the same command before and after it. The radar and the locator keep
// their state in statics, which is why TearDown has to undo it for the next test.
class NPCEventHandlerCameraTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    NPCLocator::calls = rt::make<rt::DynArray>();
  }
  void TearDown() override {
    // Only tests that called show() have a camera to take off the stage and out of the field.
    if (camera) {
      field->renderer = nullptr;
      if (camera->get_parent()) camera->get_parent()->removeChild(camera);
      camera = nullptr;
    }
    // The radar must leave its parent before the static is cleared, since the static is the way to
    // reach it here.
    if (Radar::instance && Radar::instance->get_parent())
      Radar::instance->get_parent()->removeChild(Radar::instance);
    Radar::instance = nullptr;
    NPCLocator::calls = nullptr;
    NPCLocator::located = nullptr;
    CommandFixtureA::TearDown();
  }
  void show() {
    camera = rt::make<mining::renderer::AreaRenderer>(field);
    field->renderer = camera;
    platform::Lib::current()->addChild(camera);
  }
  rt::Ref<mining::renderer::AreaRenderer> camera;
};

TEST_F(NPCEventHandlerCameraTest, APanAtOnceGoesOnAndATimedOneWaitsForItsEnd) {
  auto h = acting();
  EXPECT_FALSE(run(h, "<pan x='3' y='2' frames='30'/>"));  // no shown area
  show();
  EXPECT_FALSE(run(h, "<pan x='10' y='4'/>"));
  const double x0 = camera->get_x();
  EXPECT_FALSE(run(h, "<pan x='20' y='4'/>"));
  // Ten tiles at 16 units each make 160, scaled by the camera. The sign is negative because
  // looking further right moves the drawn area to the left.
  EXPECT_NEAR(camera->get_x(), x0 - 160 * camera->get_scaleX(), 1e-6);
  notes.clear();
  // dx counts from the current position: 20 - 10 is tile 10 again, so the pan must end at x0.
  auto waits = handler("<s><pan dx='-10' seconds='0.5'/><action>note('panned')</action></s>");
  NPCEventHandler::runAll(waits);
  EXPECT_TRUE(notes.empty());
  // Stops as soon as the action has run; the 40 frames only bound the wait if it never does.
  for (int i = 0; i < 40 && notes.empty(); ++i) camera->advanceFrame(1);
  EXPECT_EQ(notes, std::vector<std::string>{"panned"});
  EXPECT_NEAR(camera->get_x(), x0, 1e-6);
}

TEST_F(NPCEventHandlerCameraTest, RadarOnlyInAShownAreaReplacedKeptOrHiddenById) {
  auto h = acting();
  EXPECT_FALSE(run(h, "<radar id='a'/>"));
  EXPECT_FALSE(Radar::instance);
  show();
  EXPECT_FALSE(run(h, "<radar id='a'/>"));
  ASSERT_TRUE(Radar::instance);
  // Keeps the first radar alive after it is replaced, so its identity and its missing parent can
  // still be checked.
  rt::Ref<Radar> a = Radar::instance;
  EXPECT_EQ(a->id, rt::String("a"));
  // With overwrite='false' a radar already up stays, even though the id asked for is another one.
  EXPECT_FALSE(run(h, "<radar id='b' overwrite='false'/>"));
  EXPECT_EQ(Radar::instance.get(), a.get());
  EXPECT_FALSE(run(h, "<radar id='b'/>"));
  ASSERT_TRUE(Radar::instance);
  EXPECT_EQ(Radar::instance->id, rt::String("b"));
  EXPECT_FALSE(a->get_parent());
  // Hiding works only on the id that is showing: 'a' was replaced, so this leaves 'b' alone.
  EXPECT_FALSE(run(h, "<radar hide='true' id='a'/>"));
  EXPECT_EQ(Radar::instance->id, rt::String("b"));
  EXPECT_FALSE(run(h, "<radar hide='true' id='b'/>"));
  EXPECT_FALSE(Radar::instance);
}

TEST_F(NPCEventHandlerCameraTest, LocateTakesTheScriptsIdBeforeThePlainOne) {
  auto vars = scriptVars();
  vars->set(rt::String("who"), rt::Dynamic(rt::String("miner")));
  auto h = acting(vars);
  // Both ids are given; the script's value, miner, is the one located, so smith is still free for
  // the toggle below to switch on and then off.
  EXPECT_FALSE(run(h, "<locate eval='who' id='smith'/>"));
  EXPECT_FALSE(run(h, "<locate id='smith' toggle='true'/>"));
  EXPECT_TRUE(NPCLocator::isLocated(rt::String("miner")));
  EXPECT_TRUE(NPCLocator::isLocated(rt::String("smith")));
  EXPECT_FALSE(run(h, "<locate id='smith' toggle='true'/>"));
  EXPECT_FALSE(NPCLocator::isLocated(rt::String("smith")));
  EXPECT_FALSE(run(h, "<locate eval='who' hide='true'/>"));
  EXPECT_FALSE(NPCLocator::isLocated(rt::String("miner")));
  // One entry for each of the four commands; a toggle that switches off is a single call, not two.
  ASSERT_EQ(NPCLocator::calls->length(), 4);
  auto first = NPCLocator::calls->get(0).as<rt::DynArray>();
  EXPECT_EQ(first->get(1).as<mining::Player>().get(), player.get());
  EXPECT_FALSE(first->get(3).toBool());
  EXPECT_EQ(NPCLocator::calls->get(3).as<rt::DynArray>()->get(0).toString(), rt::String("unlocate"));
}

TEST_F(NPCEventHandlerCameraTest, MusicWithoutIdFadesOutAndNeverWaits) {
  auto h = acting();
  auto vars = scriptVars();
  vars->set(rt::String("tune"), rt::Dynamic(rt::String("nothing_here")));
  // Even with a length and no loop, music lets the script go on at once.
  EXPECT_FALSE(run(acting(vars), "<music id='tune' seconds='1' loop='false'/>"));
  // The id went through the script: the music service looked for its value.
  EXPECT_TRUE(areatest::AreaFixture::logged("No Music found: nothing_here"));
  EXPECT_FALSE(run(h, "<music/>"));
}

}  // namespace
