// The frame hub: delta and time scale, pause test, deferred registration
// during the walk, its place in the stage's frame order, the on-screen tests
// and the removal helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "FrameTestSupport.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/FrameListener.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using orvexfl::test::FrameTest;
using orvexfl::test::Probe;
using platform::display::Sprite;
using rt::Ref;

namespace {

using OrvexFLTest = FrameTest;

struct DeltaCase {
  const char* label;
  double speed;
  double gapMs;     // clock step before the second frame
  double expected;  // what the listener gets on the second frame
};

TEST_F(OrvexFLTest, DeltaFollowsTheClockWithCapAndTimeScale) {
  const DeltaCase cases[] = {
      {"10 ms", 1, 10, 0.5},          {"20 ms", 1, 20, 1},          {"40 ms", 1, 40, 2},
      {"100 ms is capped", 1, 100, 2}, {"same millisecond", 1, 0, 0}, {"sub-millisecond", 1, 0.6, 0},
      {"half speed", 0.5, 20, 0.5},   {"scale over the cap", 3, 100, 6},
  };
  for (const DeltaCase& c : cases) {
    SCOPED_TRACE(c.label);
    OrvexFL::__staticClass().resetStatics();
    platform::Lib::useManualTime(12345);
    auto p = rt::make<Probe>("p", nullptr);
    OrvexFL::addEnterFrame(p.get());
    OrvexFL::speed_mod = c.speed;
    OrvexFL::enter_frame(nullptr);  // first frame: 1 whatever the clock says
    frame(c.gapMs);
    ASSERT_EQ(p->deltas.size(), 2u);
    EXPECT_DOUBLE_EQ(p->deltas[0], c.speed * 1);
    EXPECT_DOUBLE_EQ(p->deltas[1], c.expected);
    EXPECT_DOUBLE_EQ(OrvexFL::frameTime, c.expected);
  }
}

TEST_F(OrvexFLTest, StoppedTimeAndPauseRunNoListenerButKeepTheClock) {
  auto p = rt::make<Probe>("p", nullptr);
  OrvexFL::addEnterFrame(p.get());
  frame();
  OrvexFL::speed_mod = 0;
  frame(20);
  EXPECT_EQ(p->deltas.size(), 1u);
  EXPECT_EQ(OrvexFL::frameTime, 0);
  frame(20);
  OrvexFL::speed_mod = 1;
  frame(20);  // a normal delta, not the 40 ms burst
  ASSERT_EQ(p->deltas.size(), 2u);
  EXPECT_DOUBLE_EQ(p->deltas[1], 1);

  // The default pause test: an open modal window (count above 0).
  WindowCount::window_ct = 2;
  EXPECT_TRUE(OrvexFL::hasWindow());
  OrvexFL::speed_mod = 0.5;
  frame(20);
  EXPECT_EQ(p->deltas.size(), 2u);
  EXPECT_DOUBLE_EQ(OrvexFL::frameTime, 0.5);  // still the scaled delta of the frame
  frame(10);
  EXPECT_DOUBLE_EQ(OrvexFL::frameTime, 0.25);
  WindowCount::window_ct = 0;
  frame(20);
  EXPECT_EQ(p->deltas.size(), 3u);
  EXPECT_DOUBLE_EQ(p->deltas[2], 0.5);

  // A replaced pause test; a null result counts as not paused.
  int calls = 0;
  OrvexFL::isPaused = rt::nativeFunction([&](rt::Args) { ++calls; return rt::Dynamic(true); }, 0);
  frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p->deltas.size(), 3u);
  OrvexFL::isPaused = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 0);
  frame();
  EXPECT_EQ(p->deltas.size(), 4u);
  OrvexFL::isPaused = nullptr;
  EXPECT_THROW(frame(), rt::Throw);
}

// Registrations of many objects, some twice, added at the end and in front
// and removed in any order: the list reads (also by name) and walks as if
// each removal had been applied when it was made, a removal takes out the
// first registration, one of an object that is not registered does nothing,
// and a removed listener is let go at once.
TEST_F(OrvexFLTest, ManyRegistrationsAddAndRemoveAsOneByOne) {
  std::vector<std::string> log;
  std::vector<Ref<Probe>> ps;
  for (int i = 0; i < 300; ++i) ps.push_back(rt::make<Probe>(std::to_string(i), &log));
  std::vector<std::string> model;
  auto add = [&](int i, bool first) {
    OrvexFL::addEnterFrame(ps[static_cast<size_t>(i)].get(), first);
    model.insert(first ? model.begin() : model.end(), std::to_string(i));
  };
  auto remove = [&](int i) {
    OrvexFL::removeEnterFrame(ps[static_cast<size_t>(i)].get());
    auto it = std::find(model.begin(), model.end(), std::to_string(i));
    if (it != model.end()) model.erase(it);
  };
  for (int i = 0; i < 300; ++i) add(i, false);
  for (int i = 0; i < 300; i += 7) add(i, i % 2 == 0);  // second registrations, some in front
  for (int i = 0; i < 300; i += 3) remove(i);
  remove(1);
  remove(1);  // no longer registered
  EXPECT_EQ(names(), model);
  for (int i = 0; i < 150; ++i) remove(i);
  for (int i = 0; i < 20; ++i) add(i, i % 5 == 0);
  frame();
  EXPECT_EQ(log, model);
  EXPECT_EQ(names(), model);
  rt::Dynamic hub(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.OrvexFL")->value());
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(hub, "listeners"), "length").toInt(),
            static_cast<int32_t>(model.size()));
  for (int i = 0; i < 300; ++i) remove(i);
  for (int i = 0; i < 300; ++i) remove(i);
  EXPECT_EQ(names(), model);
  for (const auto& p : ps) EXPECT_EQ(p->refCount(), 1) << p->name << " kept after its removal";
  EXPECT_EQ(OrvexFL::listeners->length(), 0);
}

TEST_F(OrvexFLTest, ChangesDuringTheWalkApplyAfterIt) {
  std::vector<std::string> log;
  auto a = rt::make<Probe>("a", &log);
  auto b = rt::make<Probe>("b", &log);
  auto c = rt::make<Probe>("c", &log);
  auto d = rt::make<Probe>("d", &log);
  OrvexFL::addEnterFrame(a.get());
  OrvexFL::addEnterFrame(b.get());
  OrvexFL::addEnterFrame(c.get());
  a->action = [&](Probe& self) {
    OrvexFL::addEnterFrame(d.get(), true);  // asks to be first: ends up last
    OrvexFL::removeEnterFrame(c.get());     // later in the list: still runs now
    self.action = nullptr;
  };
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(OrvexFL::listeners_modify->length(), 0);  // emptied, kept for reuse
  EXPECT_FALSE(OrvexFL::dispatching);

  log.clear();
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));

  // Outside a walk, first puts a listener in front.
  OrvexFL::addEnterFrame(c.get(), true);
  EXPECT_EQ(names(), (std::vector<std::string>{"c", "a", "b", "d"}));
}

struct SelfChangeCase {
  const char* label;
  bool removeFirst;  // remove then add, or add a second copy then remove
};

TEST_F(OrvexFLTest, AListenerThatRemovesAndAddsItselfEndsUpLastOnce) {
  for (const SelfChangeCase& c : {SelfChangeCase{"remove, add", true}, SelfChangeCase{"add, remove", false}}) {
    SCOPED_TRACE(c.label);
    OrvexFL::__staticClass().resetStatics();
    auto a = rt::make<Probe>("a", nullptr);
    auto b = rt::make<Probe>("b", nullptr);
    OrvexFL::addEnterFrame(a.get());
    OrvexFL::addEnterFrame(b.get());
    a->action = [&](Probe& self) {
      self.action = nullptr;
      if (c.removeFirst) {
        OrvexFL::removeEnterFrame(&self);
        OrvexFL::addEnterFrame(&self);
      } else {
        OrvexFL::addEnterFrame(&self);
        OrvexFL::removeEnterFrame(&self);
      }
    };
    frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
  }
}

TEST_F(OrvexFLTest, ARestingListenerIsPassedByAndStepsInItsOwnPlaceOnceWoken) {
  struct Case {
    const char* label;
    const char* waker;                   // who wakes b in the third frame; null: woken before it
    std::vector<std::string> wakeFrame;  // the listeners called in that frame
  };
  const Case cases[] = {
      {"woken between frames", nullptr, {"a", "b", "c"}},
      {"woken by an earlier listener: steps at once", "a", {"a", "b", "c"}},
      {"woken by a later listener: passed already", "c", {"a", "c"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    OrvexFL::__staticClass().resetStatics();
    std::vector<std::string> log;
    auto a = rt::make<Probe>("a", &log);
    auto b = rt::make<Probe>("b", &log);
    auto c = rt::make<Probe>("c", &log);
    for (Probe* p : {a.get(), b.get(), c.get()}) OrvexFL::addEnterFrame(p);
    b->action = [](Probe& self) {  // rests during its own call
      self.action = nullptr;
      self.rest(true);
    };
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(OrvexFL::stepped, 3);

    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(OrvexFL::stepped, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));  // still registered, in its place

    log.clear();
    if (!k.waker) {
      b->rest(false);
    } else {
      Probe* waker = std::string(k.waker) == "a" ? a.get() : c.get();
      waker->action = [&](Probe& self) {
        self.action = nullptr;
        b->rest(false);
      };
    }
    frame();
    EXPECT_EQ(log, k.wakeFrame);

    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(OrvexFL::stepped, 3);
    EXPECT_EQ(b->deltas.size(), k.wakeFrame.size() == 3 ? 3u : 2u);
  }
}

TEST_F(OrvexFLTest, ARestingListenerStillLeavesAndRejoinsByRegistration) {
  std::vector<std::string> log;
  auto a = rt::make<Probe>("a", &log);
  auto b = rt::make<Probe>("b", &log);
  OrvexFL::addEnterFrame(a.get());
  OrvexFL::addEnterFrame(b.get());
  a->rest(true);
  OrvexFL::removeEnterFrame(a.get());  // resting does not hide it from removal
  EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
  OrvexFL::addEnterFrame(a.get());
  frame();
  EXPECT_TRUE(log == std::vector<std::string>{"b"});  // back at the end, still resting
  a->rest(false);
  log.clear();
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST_F(OrvexFLTest, DuplicatesRunTwiceAndOneRemovalTakesTheFirstCopy) {
  std::vector<std::string> log;
  auto a = rt::make<Probe>("a", &log);
  auto b = rt::make<Probe>("b", &log);
  auto stranger = rt::make<Probe>("x", &log);
  OrvexFL::addEnterFrame(a.get());
  OrvexFL::addEnterFrame(b.get());
  OrvexFL::addEnterFrame(a.get());
  OrvexFL::removeEnterFrame(stranger.get());  // not registered: nothing changes
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  OrvexFL::removeEnterFrame(a.get());
  EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(OrvexFLTest, AThrowingListenerLeavesTheRegistrationsConsistent) {
  auto a = rt::make<Probe>("a", nullptr);
  auto b = rt::make<Probe>("b", nullptr);
  auto later = rt::make<Probe>("later", nullptr);
  OrvexFL::addEnterFrame(a.get());
  OrvexFL::addEnterFrame(b.get());
  a->action = [&](Probe& self) {
    self.action = nullptr;
    OrvexFL::addEnterFrame(later.get());
    rt::throwString("boom");
  };
  EXPECT_THROW(frame(), rt::Throw);
  EXPECT_TRUE(b->deltas.empty());
  EXPECT_FALSE(OrvexFL::dispatching);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "later"}));
}

TEST_F(OrvexFLTest, StaticsAndListenersByName) {
  rt::Dynamic hub(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.OrvexFL")->value());
  EXPECT_DOUBLE_EQ(rt::Reflect::field(hub, "lastTime").toFloat(), -1);
  EXPECT_TRUE(rt::Reflect::field(hub, "listeners").isNull());
  rt::Reflect::setField(hub, "speed_mod", 0.5);
  EXPECT_DOUBLE_EQ(OrvexFL::speed_mod, 0.5);

  // A listener that only has `enter_frame` by name (a record with a function).
  double got = -1;
  auto rec = rt::anon({{"enter_frame", rt::Dynamic(rt::fn([&](double d) { got = d; }))}});
  rt::Reflect::callField(hub, "addEnterFrame", {rt::Dynamic(rec)});
  auto p = rt::make<Probe>("p", nullptr);
  rt::Reflect::callField(hub, "addEnterFrame", {rt::Dynamic(p.get()), true});
  rt::Dynamic list = rt::Reflect::field(hub, "listeners");
  EXPECT_EQ(rt::Reflect::field(list, "length").toInt(), 2);
  rt::Reflect::callField(hub, "enter_frame", {rt::Dynamic()});
  EXPECT_DOUBLE_EQ(got, 0.5);
  ASSERT_EQ(p->deltas.size(), 1u);
  rt::Reflect::callField(hub, "removeEnterFrame", {rt::Dynamic(rec)});
  EXPECT_EQ(names(), (std::vector<std::string>{"p"}));
}

// A script that edits the list by name without changing its length (an
// element replaced, a pop and a push) leaves registrations the hub's index
// must still find: the newcomer is removed by its own registration, the one
// it replaced is no longer there to remove. The same holds for an array a
// script handed in.
TEST_F(OrvexFLTest, InPlaceEditsByNameKeepRemovalsExact) {
  rt::Dynamic hub(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.OrvexFL")->value());
  struct EditCase {
    const char* label;
    bool handedIn;  // the script assigns its own array first
    bool popPush;   // the last element popped and the newcomer pushed; else element 1 replaced
  };
  const EditCase cases[] = {
      {"element replaced", false, false},
      {"pop and push", false, true},
      {"element replaced in a handed-in array", true, false},
      {"pop and push in a handed-in array", true, true},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.label);
    OrvexFL::listeners = nullptr;
    std::vector<Ref<Probe>> ps;
    for (const char* n : {"a", "b", "c", "d", "e"}) ps.push_back(rt::make<Probe>(n, nullptr));
    if (c.handedIn) rt::Reflect::setField(hub, "listeners", rt::Dynamic(rt::make<rt::Array<FrameListener>>()));
    for (size_t i = 0; i < 3; ++i) OrvexFL::addEnterFrame(ps[i].get());
    OrvexFL::removeEnterFrame(ps[4].get());  // indexes the list before the edit
    auto* list = dynamic_cast<rt::ArrayBase*>(rt::Reflect::field(hub, "listeners").object());
    ASSERT_NE(list, nullptr);
    const Ref<Probe>& gone = c.popPush ? ps[2] : ps[1];
    if (c.popPush) {
      list->popDyn();
      list->pushDyn(rt::Dynamic(ps[3].get()));
    } else {
      list->setDyn(1, rt::Dynamic(ps[3].get()));
    }
    const std::vector<std::string> edited =
        c.popPush ? std::vector<std::string>{"a", "b", "d"} : std::vector<std::string>{"a", "d", "c"};
    EXPECT_EQ(names(), edited);
    OrvexFL::removeEnterFrame(ps[3].get());
    const std::vector<std::string> left =
        c.popPush ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"a", "c"};
    EXPECT_EQ(names(), left);
    EXPECT_EQ(ps[3]->refCount(), 1) << "let go on its removal";
    OrvexFL::removeEnterFrame(gone.get());
    EXPECT_EQ(names(), left);
    EXPECT_EQ(gone->refCount(), 1) << "held by the list after the edit";
    OrvexFL::addEnterFrame(ps[4].get(), true);
    OrvexFL::removeEnterFrame(ps[0].get());
    const std::vector<std::string> last{"e", left[1]};
    EXPECT_EQ(names(), last);
  }
}

TEST_F(OrvexFLTest, TheHubRunsFirstInTheStageFrameAndLaterListenersReadFrameTime) {
  auto stage = platform::Lib::stage();
  std::vector<std::string> log;
  auto p = rt::make<Probe>("hub listener", &log);
  OrvexFL::addEnterFrame(p.get());
  double seen = -1;
  stage->addEventListener("enterFrame", rt::nativeFunction([&](rt::Args) {
                            log.push_back("priority 0");
                            return rt::Dynamic();
                          }));
  stage->addEventListener("enterFrame",
                          rt::nativeFunction([&](rt::Args) {
                            log.push_back("priority 1");
                            seen = OrvexFL::frameTime;
                            return rt::Dynamic();
                          }),
                          false, PriorityManager::priority + 1);
  stage->addEventListener("enterFrame", OrvexFL::enterFrameFunction(), false, 1000);
  stageFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"hub listener", "priority 1", "priority 0"}));
  WindowCount::window_ct = 2;  // paused: the hub's listeners stop, the others go on
  OrvexFL::speed_mod = 2;
  stageFrame(10);
  EXPECT_DOUBLE_EQ(seen, 1);
  EXPECT_EQ(log.size(), 5u);
  stage->removeEventListener("enterFrame", OrvexFL::enterFrameFunction());
  double before = OrvexFL::lastTime;
  stageFrame();
  EXPECT_EQ(OrvexFL::lastTime, before);
}

TEST_F(OrvexFLTest, OnScreenTestsAreStrict) {
  auto stage = platform::Lib::stage();  // 1280 x 720
  auto s = rt::make<Sprite>();
  platform::Lib::current()->addChild(s);
  auto rect = [](double x, double y, double w, double h) { return rt::make<platform::geom::Rectangle>(x, y, w, h); };
  s->set_x(-10);
  EXPECT_FALSE(OrvexFL::onScreen(s, rect(0, 0, 10, 10)));  // touches x = 0 only
  EXPECT_TRUE(OrvexFL::onScreen(s, rect(0, 0, 10.5, 10)));
  EXPECT_FALSE(OrvexFL::onScreen(s, rect(0, 730, 10, 10)));
  // Mirrored: the rectangle lies at x from -20 to 0 on the stage, tested over that extent.
  s->set_x(0);
  s->set_scaleX(-1);
  EXPECT_FALSE(OrvexFL::onScreen(s, rect(0, 0, 20, 10)));
  EXPECT_TRUE(OrvexFL::onScreen(s, rect(-20, 0, 20, 10)));

  s->set_scaleX(1);
  EXPECT_FALSE(OrvexFL::onScreenPt(s, 8, 100, nullptr, 8, 0));
  EXPECT_TRUE(OrvexFL::onScreenPt(s, 8.5, 100, nullptr, 8, 0));
  EXPECT_FALSE(OrvexFL::onScreenPt(s, 1275, 100, nullptr, 5, 0));
  // With a view container its own size decides, in its coordinates.
  auto view = rt::make<ContainerSprite>(100, 50);
  view->set_x(200);
  platform::Lib::current()->addChild(view);
  EXPECT_TRUE(OrvexFL::onScreenPt(s, 250, 25, view.get()));
  EXPECT_FALSE(OrvexFL::onScreenPt(s, 350, 25, view.get()));
  EXPECT_FALSE(OrvexFL::onScreenPt(s, 150, 25, view.get()));
  EXPECT_FALSE(OrvexFL::onScreenPt(s, 250, 25, view.get(), 0, 25));
}

TEST_F(OrvexFLTest, RemoveAndRemoveAllChildren) {
  auto parent = rt::make<Sprite>();
  for (int i = 0; i < 5; ++i) parent->addChild(rt::make<Sprite>());
  auto first = parent->getChildAt(0);
  auto second = parent->getChildAt(1);
  OrvexFL::removeAllChildren(parent, 2);
  ASSERT_EQ(parent->get_numChildren(), 2);
  EXPECT_EQ(parent->getChildAt(0).get(), first.get());
  EXPECT_EQ(parent->getChildAt(1).get(), second.get());
  OrvexFL::remove(first);
  EXPECT_EQ(parent->get_numChildren(), 1);
  EXPECT_EQ(first->get_parent(), nullptr);
  OrvexFL::remove(first);  // no parent: nothing happens
  OrvexFL::removeAllChildren(parent);
  EXPECT_EQ(parent->get_numChildren(), 0);
}

}  // namespace
