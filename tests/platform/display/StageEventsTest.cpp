// Stage membership events ("addedToStage", "removedFromStage") through
// additions, removals and moves, also while they are being delivered;
// re-parenting; and the frame broadcast ("enterFrame") order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Throw.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

struct Log {
  std::string text;
  void add(const std::string& s) { text += text.empty() ? s : " " + s; }
  std::string take() { return std::exchange(text, std::string()); }
};

// A named sprite that logs "+name" on addedToStage and "-name" on
// removedFromStage, then runs the optional hooks.
Ref<Sprite> sprite(Log& log, const std::string& name, std::function<void(Sprite&)> onAdded = {},
                   std::function<void(Sprite&)> onRemoved = {}) {
  auto s = rt::make<Sprite>();
  s->set_name(name.c_str());
  Sprite* raw = s.get();
  s->addEventListener(rt::Event::ADDED_TO_STAGE, rt::fn([&log, name, onAdded, raw](Ref<rt::Event>) {
                        log.add("+" + name);
                        if (onAdded) onAdded(*raw);
                      }));
  s->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::fn([&log, name, onRemoved, raw](Ref<rt::Event>) {
                        log.add("-" + name);
                        if (onRemoved) onRemoved(*raw);
                      }));
  return s;
}

class StageEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = rt::Object::liveCount();
    root_ = Lib::current();
  }
  void TearDown() override {
    root_ = nullptr;
    Lib::reset();
    rt::EventDispatcher::criticalError = nullptr;
    EXPECT_EQ(rt::Object::liveCount(), live_) << "objects leaked";
  }
  // Every object of the subtree was last told what matches where it is.
  static void expectConsistent(DisplayObject& o) {
    EXPECT_EQ(o.__announcedOnStage(), o.stageRaw() != nullptr) << o.get_name().c_str();
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
      for (const auto& k : c->__children()) expectConsistent(*k);
  }
  int64_t live_ = 0;
  Ref<Sprite> root_;
  Log log;
};

TEST_F(StageEventsTest, WholeSubtreeHearsItParentFirstOnlyWhenItReachesTheStage) {
  auto a = sprite(log, "a"), b = sprite(log, "b"), c = sprite(log, "c"), d = sprite(log, "d");
  a->addChild(b);
  b->addChild(c);
  a->addChild(d);
  EXPECT_EQ(log.take(), "");  // nothing is on the stage yet
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +b +c +d");
  EXPECT_EQ(c->get_stage().get(), Lib::stage().get());
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a -b -c -d");
  EXPECT_EQ(c->get_stage(), nullptr);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +b +c +d");
}

TEST_F(StageEventsTest, MovesBetweenParentsOnTheStageSendNothing) {
  auto p1 = sprite(log, "p1"), p2 = sprite(log, "p2"), a = sprite(log, "a"), b = sprite(log, "b");
  root_->addChild(p1);
  root_->addChild(p2);
  p1->addChild(a);
  a->addChild(b);
  log.take();
  p2->addChild(a);  // re-parent: both parents are on the stage
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(p1->get_numChildren(), 0);
  EXPECT_EQ(a->get_parent().get(), p2.get());
  p2->addChildAt(b, 0);  // b leaves a for p2, still on the stage
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(p2->getChildIndex(b), 0);

  auto off = sprite(log, "off");
  off->addChild(a);  // to a parent that is not on the stage
  EXPECT_EQ(log.take(), "-a");
  p1->addChild(a);
  EXPECT_EQ(log.take(), "+a");
  expectConsistent(*Lib::stage());
}

TEST_F(StageEventsTest, RemovalListenersStillSeeTheStage) {
  Ref<Stage> seen;
  auto a = sprite(log, "a", {}, [&](Sprite& s) { seen = s.get_stage(); });
  auto b = sprite(log, "b", {}, [&](Sprite& s) { EXPECT_EQ(s.get_stage().get(), Lib::stage().get()); });
  a->addChild(b);
  root_->addChild(a);
  log.take();
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a -b");
  EXPECT_EQ(seen.get(), Lib::stage().get());
  EXPECT_EQ(a->get_stage(), nullptr);
  seen = nullptr;
}

TEST_F(StageEventsTest, ObjectsInsertedWhileDeliveringHearItOnceAtTheirInsertion) {
  // The window pattern: on joining the stage, put a backdrop right below
  // yourself in your parent; on leaving, take it away again.
  Ref<Sprite> backdrop = sprite(log, "backdrop");
  auto win = sprite(
      log, "win",
      [&](Sprite& s) {
        auto parent = s.get_parent();
        parent->addChildAt(backdrop, parent->getChildIndex(Ref<DisplayObject>(&s)));
      },
      [&](Sprite&) {
        if (auto p = backdrop->get_parent()) p->removeChild(backdrop);
      });
  auto content = sprite(log, "content", [&](Sprite& s) { s.addChild(sprite(log, "late")); });
  auto inner = sprite(log, "inner");
  win->addChild(content);
  content->addChild(inner);
  auto layer = sprite(log, "layer");
  layer->addChild(sprite(log, "game"));
  root_->addChild(layer);
  EXPECT_EQ(log.take(), "+layer +game");

  layer->addChild(win);
  // The backdrop and "late" are told at their insertion; the walk then goes
  // on with what is still news.
  EXPECT_EQ(log.take(), "+win +backdrop +content +late +inner");
  EXPECT_EQ(layer->getChildIndex(backdrop), 1);
  EXPECT_EQ(layer->getChildIndex(win), 2);

  layer->removeChild(win);
  EXPECT_EQ(log.take(), "-win -backdrop -content -inner -late");
  EXPECT_EQ(backdrop->get_parent(), nullptr);
  expectConsistent(*Lib::stage());
  expectConsistent(*win);

  layer->addChild(win);  // open again: one backdrop, one more "late"
  EXPECT_EQ(log.take(), "+win +backdrop +content +late +inner +late");
  EXPECT_EQ(layer->get_numChildren(), 3);
}

TEST_F(StageEventsTest, ObjectsTakenOffBeforeTheWalkReachesThemHearNothing) {
  Ref<Sprite> b = sprite(log, "b"), c = sprite(log, "c");
  auto a = sprite(log, "a", [&](Sprite& s) { s.removeChild(b); });
  a->addChild(b);
  b->addChild(c);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a");  // b and c were never on the stage when their turn came
  expectConsistent(*a);
  expectConsistent(*b);

  // Moved to another place on the stage before its turn: told once, at the move.
  auto other = sprite(log, "other");
  root_->addChild(other);
  log.take();
  auto x = sprite(log, "x", [&](Sprite&) { other->addChild(c); });
  x->addChild(c);
  root_->addChild(x);
  EXPECT_EQ(log.take(), "+x +c");
  EXPECT_EQ(c->get_parent().get(), other.get());
  expectConsistent(*Lib::stage());
}

TEST_F(StageEventsTest, RemovalWalkSkipsObjectsMovedOutOfTheLeavingSubtree) {
  auto keep = sprite(log, "keep");
  Ref<Sprite> b = sprite(log, "b");
  auto a = sprite(log, "a", {}, [&](Sprite&) { keep->addChild(b); });  // rescue b while a leaves
  a->addChild(b);
  root_->addChild(keep);
  root_->addChild(a);
  log.take();
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a");  // b stayed on the stage: nothing to tell
  EXPECT_EQ(b->get_parent().get(), keep.get());
  expectConsistent(*Lib::stage());
  expectConsistent(*a);
}

TEST_F(StageEventsTest, AListenerThatReaddsTheLeavingChildWins) {
  auto other = sprite(log, "other");
  Ref<Sprite> a;
  a = sprite(log, "a", {}, [&](Sprite& s) { other->addChild(Ref<DisplayObject>(&s)); });
  auto b = sprite(log, "b");
  a->addChild(b);
  root_->addChild(other);
  root_->addChild(a);
  log.take();
  root_->removeChild(a);
  // a was told it leaves, then put back on the stage by its listener: it is
  // told it is back, and its children never left.
  EXPECT_EQ(log.take(), "-a +a");
  EXPECT_EQ(a->get_parent().get(), other.get());
  EXPECT_EQ(root_->contains(a), true);
  expectConsistent(*Lib::stage());
}

TEST_F(StageEventsTest, AThrowingListenerEndsTheWalkAndLaterChangesStayRight) {
  auto a = sprite(log, "a", [](Sprite&) { rt::throwString("boom"); });
  auto b = sprite(log, "b");
  a->addChild(b);
  EXPECT_THROW(root_->addChild(a), rt::Throw);
  EXPECT_EQ(log.take(), "+a");
  EXPECT_EQ(a->get_parent().get(), root_.get());  // the change itself was made
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a");  // b was never told it arrived, so it is not told it left
  root_->addChild(b);
  EXPECT_EQ(log.take(), "+b");
  expectConsistent(*Lib::stage());

  // A throwing removal listener leaves the child where it was.
  auto c = sprite(log, "c", {}, [](Sprite&) { rt::throwString("stay"); });
  root_->addChild(c);
  log.take();
  EXPECT_THROW(root_->removeChild(c), rt::Throw);
  EXPECT_EQ(log.take(), "-c");
  EXPECT_EQ(c->get_parent().get(), root_.get());
}

// A pass over many objects may hand them one event in turn; each object
// still hears it as a fresh one: its own target, at target, not bubbling,
// not stopped, whatever an earlier listener did to its event; an event a
// listener kept stays that listener's.
TEST_F(StageEventsTest, EveryObjectOfAPassHearsAnEventAsFreshAsItsOwn) {
  auto p = sprite(log, "p");
  Ref<rt::Event> kept;
  std::vector<rt::Event*> seen;
  auto leaf = [&](const std::string& name, std::function<void(rt::Event&)> then) {
    Ref<Sprite> s = sprite(log, name);
    Sprite* raw = s.get();
    s->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::fn([&, raw, then](Ref<rt::Event> e) {
                          seen.push_back(e.get());
                          EXPECT_EQ(e->type, rt::Event::REMOVED_FROM_STAGE);
                          EXPECT_EQ(e->target.get(), raw);
                          EXPECT_EQ(e->currentTarget.get(), raw);
                          EXPECT_EQ(e->eventPhase, rt::Event::AT_TARGET);
                          EXPECT_FALSE(e->bubbles);
                          EXPECT_FALSE(e->isPropagationStopped());
                          if (then) then(*e);
                        }),
                        false, 1);  // before the logging listener
    p->addChild(s);
  };
  leaf("a", [&](rt::Event& e) { kept = Ref<rt::Event>(&e); });
  leaf("b", [](rt::Event& e) {
    e.bubbles = true;
    e.stopImmediatePropagation();  // b's logging listener is not called
  });
  leaf("c", [](rt::Event& e) { e.type = rt::Atom("renamed"); });
  leaf("d", {});
  leaf("e", {});
  root_->addChild(p);
  log.take();
  root_->removeChild(p);
  EXPECT_EQ(log.take(), "-p -a -c -d -e");
  ASSERT_EQ(seen.size(), 5u);
  ASSERT_TRUE(kept);
  EXPECT_NE(seen[1], kept.get());
  EXPECT_EQ(kept->target.get(), p->getChildAt(0).get());  // untouched by the objects after it
  expectConsistent(*p);
}

TEST_F(StageEventsTest, ListenersRegisteredAfterJoiningHearAnExplicitDispatch) {
  // The document-class start: added first, hooks registered afterwards, then
  // the object tells itself.
  auto doc = rt::make<Sprite>();
  root_->addChild(doc);
  int inits = 0;
  doc->addEventListener(rt::Event::ADDED_TO_STAGE, rt::fn([&](Ref<rt::Event>) { ++inits; }));
  doc->dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
  EXPECT_EQ(inits, 1);
  root_->removeChild(doc);
  root_->addChild(doc);
  EXPECT_EQ(inits, 2);
}

// Gives `o` the two stage listeners of `sprite` (logging "+name" and
// "-name"); returns them, for a removal.
std::pair<Ref<rt::Function>, Ref<rt::Function>> listenToStage(Log& log, DisplayObject& o, const std::string& name) {
  auto added = rt::fn([&log, name](Ref<rt::Event>) { log.add("+" + name); });
  auto removed = rt::fn([&log, name](Ref<rt::Event>) { log.add("-" + name); });
  o.addEventListener(rt::Event::ADDED_TO_STAGE, added);
  o.addEventListener(rt::Event::REMOVED_FROM_STAGE, removed);
  return {added, removed};
}

// A subtree where nobody listens is not told object by object, yet each of
// its objects knows what it was last told: one that gains a listener later
// hears its next real change. The counts follow listeners and children.
TEST_F(StageEventsTest, QuietSubtreesKeepTheirRecordAndTheCountsFollowTheList) {
  auto a = sprite(log, "a"), b = sprite(log, "b");
  auto q = rt::make<Sprite>(), q2 = rt::make<Sprite>(), q3 = rt::make<Sprite>();
  q->set_name("q");
  q2->set_name("q2");
  a->addChild(q);
  q->addChild(q2);
  q2->addChild(q3);
  a->addChild(b);
  EXPECT_EQ(a->__stageEarsBelow(), 2);
  EXPECT_EQ(q->__stageEarsBelow(), 0);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +b");
  expectConsistent(*a);
  EXPECT_EQ(root_->__stageEarsBelow(), 2);

  auto heard = listenToStage(log, *q2, "q2");
  q2->addEventListener(rt::Event::ADDED_TO_STAGE, heard.first);  // again: counted once
  EXPECT_EQ(a->__stageEarsBelow(), 3);
  EXPECT_EQ(q->__stageEarsBelow(), 1);
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a -q2 -b");
  expectConsistent(*a);

  // Moving the listening object moves its count; one listener left keeps it.
  b->addChild(q2);
  EXPECT_EQ(q->__stageEarsBelow(), 0);
  EXPECT_EQ(b->__stageEarsBelow(), 2);
  EXPECT_EQ(a->__stageEarsBelow(), 3);
  q2->removeEventListener(rt::Event::ADDED_TO_STAGE, heard.first);
  EXPECT_EQ(b->__stageEarsBelow(), 2);
  q2->removeEventListener(rt::Event::REMOVED_FROM_STAGE, heard.second);
  EXPECT_EQ(b->__stageEarsBelow(), 1);
  EXPECT_EQ(a->__stageEarsBelow(), 2);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +b");
  expectConsistent(*a);
  root_->removeChild(a);
  EXPECT_EQ(log.take(), "-a -b");
  EXPECT_EQ(root_->__stageEarsBelow(), 0);
}

// An object of a quiet subtree that a listener gives a stage listener while
// a pass runs is told in its place when the pass reaches it, as it would
// have been had it listened from the start; one the pass has passed heard
// (silently) what the pass said, and hears the next change.
TEST_F(StageEventsTest, AnObjectGivenAListenerDuringAPassIsToldInItsPlace) {
  auto q = rt::make<Sprite>(), q2 = rt::make<Sprite>(), r = rt::make<Sprite>();
  bool gave[3] = {};  // each is given its listeners once
  auto once = [&](int i, DisplayObject& o, const char* name) {
    if (!std::exchange(gave[i], true)) listenToStage(log, o, name);
  };
  auto a = sprite(
      log, "a", [&](Sprite&) { once(0, *q2, "q2"); }, [&](Sprite&) { once(1, *r, "r"); });
  auto b = sprite(log, "b", {}, [&](Sprite&) { once(2, *q, "q"); });
  a->addChild(q);
  q->addChild(q2);
  a->addChild(b);
  a->addChild(r);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +q2 +b");
  root_->removeChild(a);
  // q was passed before b gave it listeners: it was told its removal then.
  EXPECT_EQ(log.take(), "-a -q2 -b -r");
  expectConsistent(*a);
  root_->addChild(a);
  EXPECT_EQ(log.take(), "+a +q +q2 +b +r");
  expectConsistent(*a);
  root_->removeChild(a);
  log.take();
}

TEST_F(StageEventsTest, ContainerOperationsAndTheirErrors) {
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>(), c = rt::make<Sprite>();
  a->addChild(b);
  a->addChild(c);
  a->addChildAt(c, 0);  // moves within
  EXPECT_EQ(a->getChildAt(0).get(), c.get());
  a->addChild(c);  // back on top
  EXPECT_EQ(a->getChildAt(1).get(), c.get());
  EXPECT_THROW(b->addChild(a), rt::Throw);  // a cycle
  EXPECT_THROW(a->addChild(a), rt::Throw);
  EXPECT_THROW(a->getChildAt(2), rt::Throw);
  EXPECT_THROW(a->addChildAt(rt::make<Sprite>(), 3), rt::Throw);
  EXPECT_THROW(a->removeChild(rt::make<Sprite>()), rt::Throw);
  EXPECT_THROW(a->addChild(nullptr), rt::Throw);
  try {
    b->addChild(a);
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), "A display object cannot be added to itself or to one of its descendants");
  }
  for (int i = 0; i < 3; ++i) a->addChild(rt::make<Sprite>());
  a->removeChildren(2);
  EXPECT_EQ(a->get_numChildren(), 2);
  a->removeChildren(0, 0);
  EXPECT_EQ(a->getChildAt(0).get(), c.get());
  EXPECT_TRUE(a->contains(c));
  EXPECT_FALSE(c->get_parent() == nullptr);
  a = nullptr;  // the container goes; its children lose their parent
  EXPECT_EQ(c->get_parent(), nullptr);
}

TEST_F(StageEventsTest, FocusIsDroppedWhenTheFocusedObjectLeavesTheStage) {
  auto field = rt::make<Sprite>();
  auto box = rt::make<Sprite>();
  box->addChild(field);
  root_->addChild(box);
  Lib::stage()->set_focus(field);
  EXPECT_EQ(Lib::stage()->get_focus().get(), field.get());
  auto other = rt::make<Sprite>();
  root_->addChild(other);
  other->addChild(box);  // a move on the stage keeps it
  EXPECT_EQ(Lib::stage()->get_focus().get(), field.get());
  other->removeChild(box);
  EXPECT_EQ(Lib::stage()->get_focus(), nullptr);
}

// --- the frame broadcast --------------------------------------------------------

TEST_F(StageEventsTest, EnterFrameGoesToTheStageByPriorityThenToObjectsInRegistrationOrder) {
  Ref<Stage> stage = Lib::stage();
  auto listen = [&](rt::EventDispatcher& d, const std::string& name, int priority = 0,
                    std::function<void()> then = {}) {
    d.addEventListener(rt::Event::ENTER_FRAME, rt::fn([this, name, then](Ref<rt::Event>) {
                         log.add(name);
                         if (then) then();
                       }),
                       false, priority);
  };
  auto offStage = rt::make<Sprite>();  // heard although not on the stage
  auto s1 = rt::make<Sprite>(), s2 = rt::make<Sprite>(), late = rt::make<Sprite>();
  root_->addChild(s1);
  bool lateAdded = false;
  listen(*s1, "s1", 0, [&] {
    if (!std::exchange(lateAdded, true)) listen(*late, "late");
  });
  listen(*offStage, "off");
  listen(*s2, "s2");
  listen(*stage, "lerp", 1);
  listen(*stage, "plain");
  listen(*stage, "hub", 1000);
  stage->broadcastEnterFrame();
  EXPECT_EQ(log.take(), "hub lerp plain s1 off s2");  // `late` registered during the broadcast
  stage->broadcastEnterFrame();
  EXPECT_EQ(log.take(), "hub lerp plain s1 off s2 late");

  // Removing before its turn skips it; removing all listeners is noticed too.
  listen(*stage, "cut", 999, [&] { offStage->removeAllListeners(); });
  stage->broadcastEnterFrame();
  EXPECT_EQ(log.take(), "hub cut lerp plain s1 s2 late");
  stage->removeAllListeners();
  s1->removeAllListeners();
  s2->removeAllListeners();
  late->removeAllListeners();
}

TEST_F(StageEventsTest, EnterFrameErrorsGoToTheCriticalHookAndTheBroadcastGoesOn) {
  std::string caught;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { caught = v.toString().c_str(); });
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>();
  a->addEventListener(rt::Event::ENTER_FRAME, rt::fn([](Ref<rt::Event>) { rt::throwString("bad frame"); }));
  int bFrames = 0;
  b->addEventListener(rt::Event::ENTER_FRAME, rt::fn([&](Ref<rt::Event>) { ++bFrames; }));
  Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(caught, "bad frame");
  EXPECT_EQ(bFrames, 1);
  a->removeAllListeners();
  b->removeAllListeners();
}

// Objects leave the frame registry in any order, by removing their listener
// or by going away, many at a time: the others keep their order, and one
// that registers again comes last.
TEST_F(StageEventsTest, ObjectsLeavingTheBroadcastInAnyOrderKeepTheOthersInOrder) {
  constexpr int kCount = 100;
  std::vector<Ref<Sprite>> objects;
  std::vector<Ref<rt::Function>> hooks;
  std::vector<int> heard;
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(rt::make<Sprite>());
    hooks.push_back(rt::fn([&heard, i](Ref<rt::Event>) { heard.push_back(i); }));
    objects.back()->addEventListener(rt::Event::ENTER_FRAME, hooks.back());
  }
  std::vector<int> want;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0)
      objects[static_cast<size_t>(i)]->removeEventListener(rt::Event::ENTER_FRAME, hooks[static_cast<size_t>(i)]);
    else if (i % 3 == 1)
      objects[static_cast<size_t>(i)] = nullptr;  // gone with its listener
    else
      want.push_back(i);
  }
  objects[0]->addEventListener(rt::Event::ENTER_FRAME, hooks[0]);
  want.push_back(0);
  Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(heard, want);
  heard.clear();
  for (size_t i = 2; i < objects.size(); i += 3) objects[i] = nullptr;
  Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(heard, std::vector<int>{0});
  objects.clear();
}

TEST_F(StageEventsTest, AnObjectDroppedByItsOwnersLeavesTheBroadcast) {
  int frames = 0;
  {
    auto a = rt::make<Sprite>();
    a->addEventListener(rt::Event::ENTER_FRAME, rt::fn([&](Ref<rt::Event>) { ++frames; }));
    Lib::stage()->broadcastEnterFrame();
  }
  Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(frames, 1);
}

TEST_F(StageEventsTest, TheFrameEventServesTheNextFrameUnlessAListenerKeepsOrRenamesIt) {
  auto a = rt::make<Sprite>();
  std::vector<rt::Event*> seen;
  Ref<rt::Event> kept;
  bool keep = false, rename = false;
  a->addEventListener(rt::Event::ENTER_FRAME, rt::fn([&](Ref<rt::Event> e) {
                        seen.push_back(e.get());
                        EXPECT_EQ(e->type, rt::Event::ENTER_FRAME);
                        EXPECT_TRUE(e->currentTarget);
                        if (keep) kept = e;
                        if (rename) e->type = rt::Atom("renamed");
                      }));
  Lib::stage()->broadcastEnterFrame();
  Lib::stage()->broadcastEnterFrame();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);  // nobody kept it: the same event again
  keep = true;
  Lib::stage()->broadcastEnterFrame();
  keep = false;
  Lib::stage()->broadcastEnterFrame();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[3], kept.get());  // the kept one stays the listener's
  EXPECT_FALSE(kept->target);      // and names no receiver once the frame is over
  EXPECT_FALSE(kept->currentTarget);
  rename = true;
  Lib::stage()->broadcastEnterFrame();
  rename = false;
  Lib::stage()->broadcastEnterFrame();
  ASSERT_EQ(seen.size(), 6u);  // a renamed event is not sent again
  a->removeAllListeners();
}

TEST_F(StageEventsTest, ABroadcastFromInsideAListenerReachesEveryoneOnceAndTheOuterOneGoesOn) {
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>();
  int aFrames = 0, bFrames = 0;
  bool nest = true;
  a->addEventListener(rt::Event::ENTER_FRAME, rt::fn([&](Ref<rt::Event>) {
                        ++aFrames;
                        if (std::exchange(nest, false)) Lib::stage()->broadcastEnterFrame();
                      }));
  b->addEventListener(rt::Event::ENTER_FRAME, rt::fn([&](Ref<rt::Event>) { ++bFrames; }));
  Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(aFrames, 2);
  EXPECT_EQ(bFrames, 2);
  a->removeAllListeners();
  b->removeAllListeners();
}

}  // namespace
