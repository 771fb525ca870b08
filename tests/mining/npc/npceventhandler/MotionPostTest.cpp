// The motion post of the core data: operating it offers its five motions in
// a menu, and each motion plays without a script error and ends the operate
// script exactly once (the waiting ones when their tween or slide is over).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/YKeyframe.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "lerp/ApplicationLink.hpp"
#include "orvexfl/WindowCount.hpp"
#include "mining/Main.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/Event.hpp"

namespace {

using mining::ui::Choice;

class NPCEventHandlerMotionPostTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    savedFrameTime = orvexfl::OrvexFL::frameTime;
    savedLastTime = orvexfl::OrvexFL::lastTime;
    savedPauseTest = orvexfl::OrvexFL::isPaused;
    orvexfl::OrvexFL::isPaused = rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); });
  }
  void TearDown() override {
    orvexfl::OrvexFL::frameTime = savedFrameTime;
    orvexfl::OrvexFL::lastTime = savedLastTime;
    orvexfl::OrvexFL::isPaused = savedPauseTest;
    if (camera && camera->get_parent()) camera->get_parent()->removeChild(camera);
    field->renderer = nullptr;
    camera = nullptr;
    Choice::open = nullptr;
    CommandFixtureC::TearDown();
  }
  // One stage frame of about one frame's length (the frame hub measures it
  // on the clock). The hub's own listeners (the world, the fixture's player)
  // stay still: only the stage's listeners run.
  static void frame() {
    orvexfl::OrvexFL::lastTime = platform::Lib::getTimer() - 20;
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  }
  // Whether a sprite under `d` runs a track of the keyframe kind.
  static bool runsTrack(const rt::Ref<platform::display::DisplayObject>& d, const rt::ClassInfo& kind) {
    if (auto s = rt::as<lerps::LerpSpriteBase>(d); s && s->tracks && s->tracks->tracks) {
      const rt::Ref<lerps::LerpTrack>* t = s->tracks->tracks->find(lerps::Tracks::keyOf(kind));
      if (t && *t && (*t)->to) return true;
    }
    auto c = rt::as<platform::display::DisplayObjectContainer>(d);
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
      if (runsTrack(c->getChildAt(i), kind)) return true;
    return false;
  }
  static rt::Ref<Choice> lastMenu() {
    return Choice::open && Choice::open->length() ? Choice::open->get(Choice::open->length() - 1) : nullptr;
  }
  rt::Ref<mining::renderer::AreaRenderer> camera;
  double savedFrameTime = 1, savedLastTime = -1;
  rt::Ref<rt::Function> savedPauseTest;
};

TEST_F(NPCEventHandlerMotionPostTest, EachMotionOfItsMenuPlaysAndEndsTheScriptOnce) {
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  minetest::loadCoreDefs(loaders, "events_motion.xml");
  ASSERT_TRUE(playertest::loadCoreTexts("events_motion.xml"));
  camera = rt::make<mining::renderer::AreaRenderer>(field);
  field->renderer = camera;
  platform::Lib::current()->addChild(camera);
  rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String("motion_post"));
  ASSERT_TRUE(info);

  struct Case {
    int32_t pick;
    const char* id;
    bool waits;  // the motion holds the script for a while
  };
  const Case cases[] = {
      {0, "tween", true}, {1, "swing", false}, {2, "pulse", false}, {3, "bob", false}, {4, "pan", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::Ref<mining::world::Object> post = info->create(rt::Dynamic(27 * 16), rt::Dynamic(0));
    field->addObject(post);
    auto vars = scriptVars();
    int ended = 0;
    mining::Main::runEvent(rt::String("operate"), nullptr, info->xml, rt::Dynamic(post),
                           rt::nativeFunction([&](rt::Args) {
                             ++ended;
                             return rt::Dynamic();
                           }),
                           vars, nullptr);
    auto menu = lastMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < menu->ids->length(); ++i) ids.push_back(menu->ids->get(i).toString().std());
    EXPECT_EQ(ids, (std::vector<std::string>{"tween", "swing", "pulse", "bob", "pan"}));
    model_test::settle(menu);
    ASSERT_TRUE(menu->choose(c.pick));
    model_test::settle(menu);
    EXPECT_EQ(ended, c.waits ? 0 : 1);
    // Stage frames step the holds and the waits (and, through the holds, the
    // camera); the post's sprite steps on its own while the world runs.
    rt::Ref<lerps::LerpSpriteBase> shown = rt::as<lerps::LerpSpriteBase>(post->getRenderer());
    for (int i = 0; i < 400; ++i) {
      frame();
      if (shown && !lerps::ApplicationLink::isPaused()) shown->advanceFrame(1);
    }
    EXPECT_EQ(ended, 1) << "the script ends once";
    EXPECT_EQ(orvexfl::WindowCount::window_ct, 0) << "nothing holds the world afterwards";
    if (std::string(c.id) == "swing") {
      ASSERT_TRUE(shown);
      EXPECT_TRUE(shown->tracks) << "the swing goes on";
    }
    // The pictures above the post keep pulsing and bobbing.
    if (std::string(c.id) == "pulse") {
      EXPECT_TRUE(runsTrack(vars->get(rt::String("motion_pulse")).as<platform::display::DisplayObject>(),
                            lerps::AlphaKeyframe::__staticClass()));
    }
    if (std::string(c.id) == "bob") {
      EXPECT_TRUE(runsTrack(vars->get(rt::String("motion_bob")).as<platform::display::DisplayObject>(),
                            lerps::YKeyframe::__staticClass()));
    }
    EXPECT_FALSE(loggedPrefix("Script Error"));
    field->removeObject(post);
  }
}

}  // namespace
