// Who steps a keyframe sprite: LerpSprite from its own stage listener with
// the hub's frameTime (also while the hub pauses), frozen by frameSpeed and
// by the static priority; LerpSpriteFL as a hub listener, stopped by the
// pause; canAdvanceModal of the three classes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LerpTestSupport.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/XKeyframe.hpp"
#include "runtime/Reflect.hpp"

using namespace lerps;
using lerps::test::LerpTest;
using lerps::test::Manual;
using rt::Ref;

namespace {

// An application stand-in that answers the pause test by name.
class PauseApp : public rt::Object {
 public:
  RT_CLASS(PauseApp)
  bool paused = false;
  bool __isPaused() { return paused; }
};

class LerpSpriteDriversTest : public LerpTest {
 protected:
  void SetUp() override {
    LerpTest::SetUp();
    stage = platform::Lib::stage();
    stage->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false, 1000);
  }
  void TearDown() override {
    stage = nullptr;
    LerpTest::TearDown();
  }
  // One frame of the stage `ms` after the previous one: the hub first, then the sprites.
  void frame(double ms = 20) {
    platform::Lib::advanceTime(ms);
    stage->broadcastEnterFrame();
  }
  Ref<platform::display::Stage> stage;
};

TEST_F(LerpSpriteDriversTest, LerpSpriteStepsByTheHubsFrameTime) {
  auto s = rt::make<LerpSprite>();
  platform::Lib::current()->addChild(s);
  s->lerp(rt::make<XKeyframe>(10), 10);
  frame();  // the hub's first frame: delta 1
  EXPECT_EQ(s->get_x(), 1);
  frame(10);  // half a frame
  EXPECT_EQ(s->get_x(), 1.5);
  orvexfl::WindowCount::window_ct = 2;  // the hub pauses the world; the sprite moves on
  frame(20);
  EXPECT_EQ(s->get_x(), 2.5);
  orvexfl::WindowCount::window_ct = 0;
  orvexfl::OrvexFL::speed_mod = 0;  // time stopped: frameTime is 0
  frame(20);
  EXPECT_EQ(s->get_x(), 2.5);
  orvexfl::OrvexFL::speed_mod = 1;
  s->frameSpeed = 2;
  frame(20);
  EXPECT_EQ(s->get_x(), 4.5);
  s->frameSpeed = 0;
  frame(20);
  EXPECT_EQ(s->get_x(), 4.5);
}

TEST_F(LerpSpriteDriversTest, LerpSpriteFollowsTheStageAndThePriority) {
  auto root = platform::Lib::current();
  auto s = rt::make<LerpSprite>();
  root->addChild(s);
  s->init(nullptr);  // a repeated init registers once
  EXPECT_EQ(stage->listenerCount("enterFrame"), 2);  // the hub and the sprite
  s->lerp(rt::make<XKeyframe>(100), 100);
  frame();
  EXPECT_EQ(s->get_x(), 1);

  root->removeChild(s);  // off the stage: not stepped, the animation keeps its place
  frame();
  EXPECT_EQ(s->get_x(), 1);
  root->addChild(s);
  frame();
  EXPECT_EQ(s->get_x(), 2);

  LerpSprite::priority = 1;  // freezes the sprites that joined before
  auto late = rt::make<LerpSprite>();
  root->addChild(late);
  EXPECT_EQ(late->myPriority, 1);
  late->lerp(rt::make<XKeyframe>(100), 100);
  frame();
  EXPECT_EQ(s->get_x(), 2);
  EXPECT_EQ(late->get_x(), 1);
  LerpSprite::priority = 0;
  frame();
  EXPECT_EQ(s->get_x(), 3);
  EXPECT_EQ(late->get_x(), 2);

  // The listener priority is PriorityManager.priority + 1, read at init.
  orvexfl::PriorityManager::priority = 5;
  root->removeChild(late);
  root->addChild(late);
  std::vector<std::string> order;
  auto probe = [&](const char* name) {
    return rt::nativeFunction([&order, name](rt::Args) {
      order.push_back(name);
      return rt::Dynamic();
    });
  };
  stage->addEventListener("enterFrame", probe("p6"), false, 6);
  stage->addEventListener("enterFrame", probe("p5"), false, 5);
  late->frameSpeed = 0;
  struct Tap : LerpSprite {
    std::vector<std::string>* order = nullptr;
    void handle_frame(const Ref<rt::Event>& e) override {
      order->push_back("sprite");
      LerpSprite::handle_frame(e);
    }
  };
  auto tap = rt::make<Tap>();
  tap->order = &order;
  root->addChild(tap);
  frame();
  EXPECT_EQ(order, (std::vector<std::string>{"p6", "sprite", "p5"}));
}

TEST_F(LerpSpriteDriversTest, LerpSpriteFLIsAHubListener) {
  auto root = platform::Lib::current();
  auto s = rt::make<LerpSpriteFL>();
  root->addChild(s);
  ASSERT_TRUE(orvexfl::OrvexFL::listeners);
  EXPECT_EQ(orvexfl::OrvexFL::listeners->length(), 1);
  s->init(nullptr);
  EXPECT_EQ(orvexfl::OrvexFL::listeners->length(), 1);
  s->lerp(rt::make<XKeyframe>(10), 10);
  frame();
  EXPECT_EQ(s->get_x(), 1);
  orvexfl::WindowCount::window_ct = 2;  // paused: the hub calls no listener
  frame();
  EXPECT_EQ(s->get_x(), 1);
  orvexfl::WindowCount::window_ct = 0;
  s->frameSpeed = 0.5;
  frame();
  EXPECT_EQ(s->get_x(), 1.5);
  s->frameSpeed = -1;
  frame();
  EXPECT_EQ(s->get_x(), 1.5);
  root->removeChild(s);
  EXPECT_EQ(orvexfl::OrvexFL::listeners->length(), 0);
}

// Subclasses that add nothing: they never rest, so they step as every
// keyframe sprite did before plain ones began to rest.
class TirelessFL : public LerpSpriteFL {};
class Tireless : public LerpSprite {};

TEST_F(LerpSpriteDriversTest, APlainSpriteRestsWhileStillAndAnimatesAsOneThatNeverRests) {
  struct Case {
    const char* label;
    std::function<Ref<LerpSpriteBase>()> plain, twin;
    std::function<bool(LerpSpriteBase&)> resting;
  };
  const Case cases[] = {
      {"hub", [] { return Ref<LerpSpriteBase>(rt::make<LerpSpriteFL>()); },
       [] { return Ref<LerpSpriteBase>(rt::make<TirelessFL>()); },
       [](LerpSpriteBase& s) { return dynamic_cast<LerpSpriteFL&>(s).frameResting(); }},
      {"stage", [] { return Ref<LerpSpriteBase>(rt::make<LerpSprite>()); },
       [] { return Ref<LerpSpriteBase>(rt::make<Tireless>()); },
       [](LerpSpriteBase& s) { return dynamic_cast<LerpSprite&>(s).resting(); }},
  };
  auto root = platform::Lib::current();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Ref<LerpSpriteBase> plain = k.plain(), twin = k.twin();
    root->addChild(plain);
    root->addChild(twin);
    EXPECT_TRUE(k.resting(*plain));  // nothing to step from its arrival on
    EXPECT_FALSE(k.resting(*twin));
    frame();

    // A lerp wakes it; it moves frame by frame exactly as the tireless twin.
    plain->lerp(rt::make<XKeyframe>(10), 4);
    twin->lerp(rt::make<XKeyframe>(10), 4);
    EXPECT_FALSE(k.resting(*plain));
    for (int f = 0; f < 6; ++f) {
      frame(f == 2 ? 10 : 20);  // one short frame: half a step
      EXPECT_EQ(plain->get_x(), twin->get_x()) << f;
    }
    EXPECT_EQ(plain->get_x(), 10);
    EXPECT_TRUE(k.resting(*plain));  // the animation ended: at rest again
    EXPECT_FALSE(plain->tracks);

    // A track set written by name wakes it too; the next step finds it empty.
    rt::Reflect::setProperty(rt::Dynamic(plain), "tracks", rt::Dynamic(rt::make<LerpTracks>()));
    EXPECT_FALSE(k.resting(*plain));
    frame();
    EXPECT_TRUE(k.resting(*plain));

    // Taken off the stage while moving and put back: it finishes the move.
    plain->lerp(rt::make<XKeyframe>(0), 2);
    root->removeChild(plain);
    root->addChild(plain);
    EXPECT_FALSE(k.resting(*plain));
    frame();
    frame();
    EXPECT_EQ(plain->get_x(), 0);
    root->removeChild(plain);
    root->removeChild(twin);
  }
}

TEST_F(LerpSpriteDriversTest, RestingSpritesAreNotCalledByTheHub) {
  auto root = platform::Lib::current();
  std::vector<Ref<LerpSpriteFL>> sprites;
  for (int i = 0; i < 4; ++i) {
    sprites.push_back(rt::make<LerpSpriteFL>());
    root->addChild(sprites.back());
  }
  frame();
  EXPECT_EQ(orvexfl::OrvexFL::listeners->length(), 4);  // all registered
  EXPECT_EQ(orvexfl::OrvexFL::stepped, 0);              // none stepped
  sprites[2]->lerp(rt::make<XKeyframe>(4), 2);
  frame();
  EXPECT_EQ(orvexfl::OrvexFL::stepped, 1);
  frame();
  EXPECT_EQ(orvexfl::OrvexFL::stepped, 1);  // the step that ends the move
  frame();
  EXPECT_EQ(orvexfl::OrvexFL::stepped, 0);
  EXPECT_EQ(sprites[2]->get_x(), 4);
}

TEST_F(LerpSpriteDriversTest, CanAdvanceModal) {
  EXPECT_TRUE(rt::make<Manual>()->canAdvanceModal());
  EXPECT_FALSE(rt::make<LerpSprite>()->canAdvanceModal());
  auto fl = rt::make<LerpSpriteFL>();
  EXPECT_FALSE(fl->canAdvanceModal());  // no application
  auto app = rt::make<PauseApp>();
  ApplicationLink::__instance = app;
  EXPECT_FALSE(fl->canAdvanceModal());
  app->paused = true;
  EXPECT_TRUE(fl->canAdvanceModal());
  ApplicationLink::__instance = rt::make<rt::EventDispatcher>();  // an application without the pause test
  EXPECT_FALSE(fl->canAdvanceModal());
  // By name, as scripts reach it.
  ApplicationLink::__instance = app;
  EXPECT_TRUE(rt::Reflect::callField(rt::Dynamic(fl), "canAdvanceModal", {}).toBool());
}

}  // namespace

RT_REGISTER(PauseApp, "com.tamsinvoll.tests.lerp.PauseApp", rt::Object)
void PauseApp::__reflect(rt::ClassBuilder<PauseApp>& b) { b.method("__isPaused", &PauseApp::__isPaused); }
