// Transitions on the transition layer, the input lock, and transition.Modal
// following another object's stage life; the open-window count through
// open, close and kill.
#include <gtest/gtest.h>

#include "TransitionTestSupport.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/XKeyframe.hpp"
#include "orvexfl/transition/Block.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/Wait.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl::transition;
using orvexfl::WindowCount;
using orvexfl::transition::test::logs;
using orvexfl::transition::test::Manual;
using orvexfl::transition::test::TransitionTest;
using rt::Ref;

namespace {

TEST_F(TransitionTest, AddShowsOnTheTransitionLayerAndCountsAsModal) {
  auto t = rt::make<Transition>();
  EXPECT_FALSE(t->get_parent());  // the constructor does not show it
  EXPECT_TRUE(t->clickables->autoAdvance);
  EXPECT_EQ(WindowCount::window_ct, 0);
  auto below = rt::make<platform::display::Sprite>();
  app->container->addDisplay(below, test::kLayer);
  t->add();
  EXPECT_EQ(t->get_parent().get(), layer().get());
  EXPECT_EQ(layer()->getChildIndex(t), 1);  // on top of the layer
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_TRUE(app->__isPaused());

  std::vector<std::string> log;
  bool flagInside = false;
  t->onClose = logs(log, "closed", [&] { flagInside = orvexfl::TouchAdapter::__is_action_key; });
  t->remove();
  EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
  EXPECT_TRUE(flagInside);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(t->get_parent());
  EXPECT_EQ(WindowCount::window_ct, 0);
  t->remove();  // off the list: nothing
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TransitionTest, ConfirmAndCancel) {
  struct Case {
    const char* name;
    std::function<Ref<Transition>()> make;
    bool closesOnInput;
  };
  std::vector<Case> cases = {
      {"transition", [] { return rt::make<Transition>(); }, true},
      {"block", [] { return rt::make<Block>(); }, false},
  };
  for (const Case& c : cases) {
    for (bool useCancel : {false, true}) {
      Ref<Transition> t = c.make();
      if (!t->get_parent()) t->add();
      std::vector<std::string> log;
      t->onClose = logs(log, "closed");
      if (useCancel)
        cancel(*t);
      else
        confirm(*t);
      EXPECT_EQ(log.size(), c.closesOnInput ? 1u : 0u) << c.name << (useCancel ? " cancel" : " confirm");
      EXPECT_EQ(!t->get_parent(), c.closesOnInput) << c.name;
      t->remove();  // the owner lifts a block
      EXPECT_EQ(log.size(), 1u) << c.name;
      EXPECT_EQ(WindowCount::window_ct, 0) << c.name;
    }
  }
}

TEST_F(TransitionTest, ModalFollowsItsObject) {
  auto root = platform::Lib::current();
  auto obj = rt::make<platform::display::Sprite>();
  root->addChild(obj);
  std::vector<std::string> log;
  auto m = rt::make<Modal>(obj, logs(log, "closed"));
  EXPECT_EQ(WindowCount::window_ct, 2);  // active at once
  EXPECT_FALSE(m->get_parent());         // never shown itself
  m = nullptr;                           // the object's listeners keep it
  root->removeChild(obj);
  EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(WindowCount::window_ct, 0);
  root->addChild(obj);  // killed: it does not come back
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_EQ(obj->listenerCount(), 0);

  // Waiting for the object, then active while it is on the stage.
  auto later = rt::make<platform::display::Sprite>();
  auto w = rt::make<Modal>(later, logs(log, "later"));
  EXPECT_EQ(WindowCount::window_ct, 0);
  root->addChild(later);
  EXPECT_EQ(WindowCount::window_ct, 2);
  w->kill(nullptr);
  w->kill(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"closed", "later"}));
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_FALSE(w->first);
}

// Fixed: the count is kept by state, so killing a modal that never started
// cannot lower it and leave later windows unpausing.
TEST_F(TransitionTest, KillingAModalThatNeverStartedLeavesTheCount) {
  auto open = rt::make<Transition>();
  open->add();
  EXPECT_EQ(WindowCount::window_ct, 2);
  std::vector<std::string> log;
  auto waiting = rt::make<Modal>(rt::make<platform::display::Sprite>(), logs(log, "closed"));
  waiting->kill(nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_TRUE(app->__isPaused());
  open->remove();
  EXPECT_EQ(WindowCount::window_ct, 0);
  auto next = rt::make<Transition>();
  next->add();
  EXPECT_EQ(WindowCount::window_ct, 2);
  EXPECT_TRUE(app->__isPaused());
  next->remove();
}

TEST_F(TransitionTest, ModalStepsTheSpriteItAdopts) {
  auto root = platform::Lib::current();
  struct Case {
    const char* name;
    std::function<Ref<lerps::LerpSpriteBase>()> make;
    bool adopted;
  };
  std::vector<Case> cases = {
      {"plain keyframe sprite", [] { return rt::make<Manual>(); }, true},
      {"hub-driven sprite", [] { return rt::make<lerps::LerpSpriteFL>(); }, true},
      {"self-stepping sprite", [] { return rt::make<lerps::LerpSprite>(); }, false},
  };
  for (const Case& c : cases) {
    Ref<lerps::LerpSpriteBase> s = c.make();
    root->addChild(s);
    s->lerp(rt::make<lerps::XKeyframe>(10), 10);
    auto m = rt::make<Modal>(s, nullptr, true);
    EXPECT_EQ(m->get_sprite().get(), c.adopted ? s.get() : nullptr) << c.name;
    // Each sprite moves exactly one frame per frame: the hub is paused by the
    // modal, so the modal steps the hub-driven sprite; the LerpSprite steps itself.
    frame(3);
    EXPECT_EQ(s->get_x(), 3) << c.name;
    confirm(*m);  // no close callback: the player cannot skip it
    EXPECT_TRUE(m->first) << c.name;
    root->removeChild(s);
    EXPECT_FALSE(m->first) << c.name;
    EXPECT_EQ(WindowCount::window_ct, 0) << c.name;
  }
}

TEST_F(TransitionTest, ConfirmOnAModalFinishesItsSpriteThenCloses) {
  auto root = platform::Lib::current();
  auto s = rt::make<Manual>();
  root->addChild(s);
  std::vector<std::string> log;
  s->lerp(rt::make<lerps::XKeyframe>(10), 50, logs(log, "animation"));
  auto m = rt::make<Modal>(s, logs(log, "closed"), true);
  frame();
  confirm(*m);
  EXPECT_EQ(s->get_x(), 10);
  EXPECT_EQ(log, (std::vector<std::string>{"animation", "closed"}));
  EXPECT_EQ(WindowCount::window_ct, 0);
  frame();  // no longer stepped
  confirm(*m);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TransitionTest, ReachableByName) {
  auto obj = rt::make<platform::display::Sprite>();
  platform::Lib::current()->addChild(obj);
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.transition.Modal");
  ASSERT_TRUE(ci);
  rt::Dynamic args[] = {rt::Dynamic(obj), rt::Dynamic()};
  rt::Dynamic m(ci->create(rt::Args(args, 2)));
  EXPECT_TRUE(rt::Reflect::field(m, "first").toBool());
  EXPECT_EQ(rt::Reflect::getProperty(m, "listen").object(), obj.get());
  EXPECT_EQ(WindowCount::window_ct, 2);
  rt::Reflect::callField(m, "kill", {rt::Dynamic()});
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.Window")->value()),
                                     "window_ct")
                .toInt(),
            0);
}

}  // namespace

namespace {

// Every transition lets go of itself and of what it follows once it ended:
// running the whole set of sequences again leaves no more objects alive.
TEST_F(TransitionTest, EndedTransitionsLeaveNothingBehind) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "needs the live-object census (debug builds)";
  auto root = platform::Lib::current();
  auto scenario = [&] {
    auto s = rt::make<Manual>();
    root->addChild(s);
    s->lerp(rt::make<lerps::XKeyframe>(3), 3);
    rt::make<Modal>(s, rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }), true);
    auto fl = rt::make<lerps::LerpSpriteFL>();
    root->addChild(fl);
    fl->lerp(rt::make<lerps::XKeyframe>(3), 3);
    rt::make<LerpModal>(fl, nullptr);
    rt::make<Wait>(2, nullptr);
    rt::make<FadeOut>(nullptr, 2);
    rt::make<EllipseFade>(nullptr, 2);
    rt::make<Block>()->remove();
    // A modal whose object never reaches the stage goes with the object.
    rt::make<Modal>(rt::make<platform::display::Sprite>(), nullptr);
    for (int i = 0; i < 10; ++i) frame();
    root->removeChild(s);
    root->removeChild(fl);
  };
  scenario();
  int64_t after1 = rt::Object::liveCount();
  ASSERT_GT(after1, 0);
  scenario();
  EXPECT_EQ(rt::Object::liveCount(), after1);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

}  // namespace
