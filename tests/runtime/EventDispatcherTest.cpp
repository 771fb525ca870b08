// Events and dispatchers: order, one registration per listener, removal by an
// equal binding, changes made by listeners during a dispatch, re-entrance,
// stop and prevent, exceptions, targets, the capture/bubble hooks, the
// critical-error hook, reflection, and that listeners do not leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;

namespace {

// Records the listeners called, in order, as one space-separated line.
struct Log {
  std::string text;
  void add(const std::string& s) { text += text.empty() ? s : " " + s; }
  std::string take() { return std::exchange(text, std::string()); }
};

Ref<Function> logger(Log& log, std::string name, std::function<void(Event&)> then = {}) {
  return fn([&log, name, then](Ref<Event> e) {
    log.add(name);
    if (then) then(*e);
  });
}

class Counter : public Object {
 public:
  int hits = 0;
  void on(Ref<Event>) { ++hits; }
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = Object::liveCount(); }
  void TearDown() override {
    EventDispatcher::criticalError = nullptr;
    EXPECT_EQ(Object::liveCount(), live_) << "objects leaked";
  }
  int64_t live_ = 0;
};

TEST_F(EventDispatcherTest, HigherPriorityFirstThenRegistrationOrder) {
  Log log;
  auto d = make<EventDispatcher>();
  d->addEventListener("x", logger(log, "a0"));
  d->addEventListener("x", logger(log, "b5"), false, 5);
  d->addEventListener("x", logger(log, "c0"));
  d->addEventListener("x", logger(log, "d-1"), false, -1);
  d->addEventListener("x", logger(log, "e5"), false, 5);
  d->addEventListener("y", logger(log, "other"));
  EXPECT_TRUE(d->dispatchEvent(make<Event>("x")));
  EXPECT_EQ(log.take(), "b5 e5 a0 c0 d-1");
}

TEST_F(EventDispatcherTest, SameListenerIsRegisteredOncePerPhase) {
  Log log;
  auto d = make<EventDispatcher>();
  auto c = make<Counter>();
  auto f = logger(log, "f");
  d->addEventListener("x", logger(log, "g"), false, 1);
  d->addEventListener("x", f);
  d->addEventListener("x", f, false, 9);  // already there: the first registration and its priority stay
  d->addEventListener("x", bind(c, &Counter::on));
  d->addEventListener("x", bind(c, &Counter::on));  // a fresh binding of the same method is the same listener
  d->addEventListener("x", f, true);                // the capture phase is a registration of its own
  EXPECT_EQ(d->listenerCount("x"), 4);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), "g f");
  EXPECT_EQ(c->hits, 1);
}

TEST_F(EventDispatcherTest, RemoveFindsTheListenerByEquality) {
  auto d = make<EventDispatcher>();
  auto c = make<Counter>();
  d->addEventListener("x", bind(c, &Counter::on));
  d->addEventListener("x", bind(c, &Counter::on), true);
  d->removeEventListener("x", bind(c, &Counter::on));
  EXPECT_EQ(d->listenerCount("x"), 1);  // the capture registration is separate
  d->removeEventListener("x", bind(c, &Counter::on), true);
  EXPECT_FALSE(d->hasEventListener("x"));
  EXPECT_EQ(d->listenerCount(), 0);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(c->hits, 0);
  d->removeEventListener("x", bind(c, &Counter::on));  // absent: nothing happens
  d->removeEventListener("nothing", nullptr);
}

// Equal to every other Twin: a function that names no object it stands for
// is told apart by `equals` alone.
class Twin : public Function {
 public:
  Dynamic call(Args) override { return Dynamic(); }
  bool equals(const Function& other) const override { return dynamic_cast<const Twin*>(&other) != nullptr; }
};

TEST_F(EventDispatcherTest, RemovalTellsBindingsOfOtherObjectsApart) {
  auto d = make<EventDispatcher>();
  auto a = make<Counter>(), b = make<Counter>(), c = make<Counter>();
  d->addEventListener("x", bind(a, &Counter::on));
  d->addEventListener("x", self(b.get(), &Counter::on));
  d->addEventListener("x", make<Twin>());
  d->removeEventListener("x", self(c.get(), &Counter::on));  // another object's binding
  EXPECT_EQ(d->listenerCount("x"), 3);
  d->removeEventListener("x", bind(b, &Counter::on));  // a strong binding equals the weak one
  EXPECT_EQ(d->listenerCount("x"), 2);
  d->removeEventListener("x", make<Twin>());
  EXPECT_EQ(d->listenerCount("x"), 1);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(b->hits, 0);
}

// Each case: listeners a, b, c (priority 0); `a` changes things on its first
// call only. The two lines are what the first and the second dispatch call.
struct ChangeCase {
  const char* name;
  std::function<void(EventDispatcher&, std::vector<Ref<Function>>&, Event&)> change;
  const char* first;
  const char* second;
};
// Test names come from `name`; print only that in listings.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangesDuringDispatch : public EventDispatcherTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesDuringDispatch, FollowTheSnapshotRule) {
  Log log;
  auto d = make<EventDispatcher>();
  std::vector<Ref<Function>> fns;  // a, b, c, d
  bool changed = false;
  fns.push_back(logger(log, "a", [&](Event& e) {
    if (!std::exchange(changed, true)) GetParam().change(*d, fns, e);
  }));
  fns.push_back(logger(log, "b"));
  fns.push_back(logger(log, "c"));
  fns.push_back(logger(log, "d"));
  for (int i = 0; i < 3; ++i) d->addEventListener("x", fns[static_cast<size_t>(i)]);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), GetParam().first);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringDispatch,
    ::testing::Values(
        ChangeCase{"AddIsHeardNextTime", [](auto& d, auto& f, auto&) { d.addEventListener("x", f[3]); }, "a b c",
                   "a b c d"},
        ChangeCase{"AddWithHighPriorityIsHeardNextTime",
                   [](auto& d, auto& f, auto&) { d.addEventListener("x", f[3], false, 10); }, "a b c", "d a b c"},
        ChangeCase{"RemoveLaterOneSkipsIt", [](auto& d, auto& f, auto&) { d.removeEventListener("x", f[1]); },
                   "a c", "a c"},
        ChangeCase{"RemoveSelf", [](auto& d, auto& f, auto&) { d.removeEventListener("x", f[0]); }, "a b c",
                   "b c"},
        ChangeCase{"RemoveAndAddAgainMovesToTheEnd",
                   [](auto& d, auto& f, auto&) {
                     d.removeEventListener("x", f[1]);
                     d.addEventListener("x", f[1]);
                   },
                   "a c", "a c b"},
        ChangeCase{"RemoveAllOfTheType", [](auto& d, auto&, auto&) { d.removeAllListeners("x"); }, "a", ""},
        ChangeCase{"RemoveAllThenAdd",
                   [](auto& d, auto& f, auto&) {
                     d.removeAllListeners();
                     d.addEventListener("x", f[3]);
                   },
                   "a", "d"},
        ChangeCase{"StopImmediatePropagation", [](auto&, auto&, Event& e) { e.stopImmediatePropagation(); }, "a",
                   "a b c"},
        ChangeCase{"StopPropagationLetsThisDispatcherFinish", [](auto&, auto&, Event& e) { e.stopPropagation(); },
                   "a b c", "a b c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventDispatcherTest, ReentrantDispatchOfTheSameType) {
  Log log;
  auto d = make<EventDispatcher>();
  int depth = 0;
  auto added = logger(log, "new");
  d->addEventListener("x", logger(log, "a", [&](Event&) {
    if (++depth == 1) d->addEventListener("x", added, false, 10);  // heard by the nested dispatches
    if (depth < 3) d->dispatchEvent(make<Event>("x"));
  }));
  d->addEventListener("x", logger(log, "b"));
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), "a new a new a b b b");
  EXPECT_EQ(d->listenerCount("x"), 3);
}

TEST_F(EventDispatcherTest, RemovedListenersAreReleasedWhenTheDispatchEnds) {
  auto d = make<EventDispatcher>();
  Log log;
  auto b = logger(log, "b");
  WeakRef<Function> weakB(b);
  d->addEventListener("x", logger(log, "a", [&](Event&) {
    d->removeEventListener("x", b);
    b = nullptr;
    EXPECT_FALSE(weakB.expired());  // still registered, only marked, while the walk runs
  }));
  d->addEventListener("x", b);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_TRUE(weakB.expired());
  EXPECT_EQ(log.take(), "a");
}

TEST_F(EventDispatcherTest, PreventDefaultOnlyWorksOnCancelableEvents) {
  for (bool cancelable : {false, true}) {
    auto d = make<EventDispatcher>();
    d->addEventListener("x", fn([](Ref<Event> e) { e->preventDefault(); }));
    auto e = make<Event>("x", false, cancelable);
    EXPECT_EQ(d->dispatchEvent(e), !cancelable) << cancelable;
    EXPECT_EQ(e->isDefaultPrevented(), cancelable);
  }
}

TEST_F(EventDispatcherTest, ListenerExceptionReachesTheCallerAndStateIsRestored) {
  Log log;
  auto d = make<EventDispatcher>();
  bool fail = true;
  auto thrower = logger(log, "t", [&](Event&) {
    if (fail) throwString("boom");
  });
  WeakRef<Function> weakThrower(thrower);
  d->addEventListener("x", thrower);
  d->addEventListener("x", logger(log, "after"));
  auto e = make<Event>("x");
  try {
    d->dispatchEvent(e);
    FAIL() << "no exception";
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "boom");
  }
  EXPECT_EQ(log.take(), "t");
  EXPECT_EQ(d->listenerCount("x"), 2);

  // No dispatch counts as running any more: a removal releases at once, an
  // addition is heard, and the event dispatches afresh.
  fail = false;
  d->removeEventListener("x", thrower);
  thrower = nullptr;
  EXPECT_TRUE(weakThrower.expired());
  d->addEventListener("x", logger(log, "late"));
  EXPECT_TRUE(d->dispatchEvent(e));
  EXPECT_EQ(log.take(), "after late");
  EXPECT_EQ(e->target, d);
}

TEST_F(EventDispatcherTest, TargetIsTheOwnerGivenOrTheDispatcher) {
  auto owner = make<Counter>();
  auto owned = make<EventDispatcher>(owner);
  auto plain = make<EventDispatcher>();
  Ref<Object> seenTarget, seenCurrent;
  auto look = fn([&](Ref<Event> e) {
    seenTarget = e->target;
    seenCurrent = e->currentTarget;
    EXPECT_EQ(e->eventPhase, Event::AT_TARGET);
  });
  owned->addEventListener("x", look);
  plain->addEventListener("x", look);

  owned->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(seenTarget, owner);
  EXPECT_EQ(seenCurrent, owner);
  plain->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(seenTarget, plain);
  EXPECT_EQ(seenCurrent, plain);

  // The owner is held weakly; once it is gone events go to the dispatcher.
  seenTarget = seenCurrent = nullptr;
  WeakRef<Counter> weakOwner(owner);
  owner = nullptr;
  EXPECT_TRUE(weakOwner.expired());
  owned->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(seenTarget, owned);
  seenTarget = seenCurrent = nullptr;
}

TEST_F(EventDispatcherTest, RedispatchStartsAfreshAndForwardingRestoresTheEvent) {
  auto a = make<EventDispatcher>();
  auto b = make<EventDispatcher>();
  auto preset = make<Counter>();
  auto e = make<Event>("x", false, true);
  e->target = preset;  // a first dispatch keeps a target the sender set
  bool bPrevents = true;
  b->addEventListener("x", fn([&](Ref<Event> ev) {
    EXPECT_EQ(ev->target, b);
    if (bPrevents) ev->preventDefault();
  }));
  a->addEventListener("x", fn([&](Ref<Event> ev) {
    EXPECT_EQ(ev->target, preset);
    ev->stopImmediatePropagation();
    EXPECT_FALSE(b->dispatchEvent(ev));  // forwarded: fresh flags, b's target
    EXPECT_EQ(ev->target, preset);       // and put back for the rest of a's dispatch
    EXPECT_EQ(ev->currentTarget, a);
    EXPECT_TRUE(ev->isImmediatePropagationStopped());
    EXPECT_FALSE(ev->isDefaultPrevented());
  }));
  EXPECT_TRUE(a->dispatchEvent(e));
  EXPECT_EQ(e->target, preset);

  // Dispatched again later: new target, flags cleared.
  bPrevents = false;
  EXPECT_TRUE(b->dispatchEvent(e));
  EXPECT_EQ(e->target, b);
  EXPECT_FALSE(e->isImmediatePropagationStopped());
}

// A dispatcher with a parent chain, driving capture, target and bubble
// phases through the protected hooks as display objects do.
class Node : public EventDispatcher {
 public:
  explicit Node(std::string n, Ref<Node> p = nullptr) : name(std::move(n)), parent(std::move(p)) {}
  std::string name;
  Ref<Node> parent;

  bool dispatchEvent(const Ref<Event>& e) override {
    Event& ev = *e;
    DispatchScope scope(*this, ev);
    std::vector<Node*> chain;
    for (Node* n = parent.get(); n; n = n->parent.get()) chain.push_back(n);
    ev.eventPhase = Event::CAPTURING_PHASE;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (!(*it)->__deliver(ev, true)) return !ev.isDefaultPrevented();
    ev.eventPhase = Event::AT_TARGET;
    if (__deliver(ev, false) && ev.bubbles) {
      ev.eventPhase = Event::BUBBLING_PHASE;
      for (Node* n : chain)
        if (!n->__deliver(ev, false)) break;
    }
    return !ev.isDefaultPrevented();
  }
};

TEST_F(EventDispatcherTest, SubclassDrivesCaptureAndBubblePhases) {
  Log log;
  auto root = make<Node>("root");
  auto mid = make<Node>("mid", root);
  auto leaf = make<Node>("leaf", mid);
  Node* target = leaf.get();  // not captured as a Ref: leaf's own listeners would hold it
  auto rec = [&](const char* label, std::function<void(Event&)> then = {}) {
    return logger(log, label, [&log, then, &target](Event& e) {
      EXPECT_EQ(e.target.get(), target);
      log.add(static_cast<Node*>(e.currentTarget.get())->name + ":" + std::to_string(e.eventPhase));
      if (then) then(e);
    });
  };
  root->addEventListener("x", rec("rootCapture"), true);
  root->addEventListener("x", rec("rootBubble"));
  leaf->addEventListener("x", rec("leaf"));
  mid->addEventListener("x", rec("mid1", [](Event& e) { e.stopPropagation(); }));
  mid->addEventListener("x", rec("mid2"));

  leaf->dispatchEvent(make<Event>("x", true));
  EXPECT_EQ(log.take(), "rootCapture root:1 leaf leaf:2 mid1 mid:3 mid2 mid:3");
  leaf->dispatchEvent(make<Event>("x", false));  // not bubbling: capture and target only
  EXPECT_EQ(log.take(), "rootCapture root:1 leaf leaf:2");
  target = root.get();
  root->EventDispatcher::dispatchEvent(make<Event>("x"));  // plain dispatch: capture listeners unheard
  EXPECT_EQ(log.take(), "rootBubble root:2");
}

TEST_F(EventDispatcherTest, CriticalErrorHookOrRethrow) {
  auto d = make<EventDispatcher>();
  d->addEventListener("x", fn([](Ref<Event>) { throwString("bad frame"); }));

  // No hook: the exception passes through unchanged.
  EXPECT_THROW(EventDispatcher::dispatchGuarded(*d, make<Event>("x")), Throw);
  try {
    EventDispatcher::throwCriticalError(Dynamic(7));
    FAIL() << "no exception";
  } catch (const Throw& t) {
    EXPECT_EQ(t.value(), Dynamic(7));
  }

  std::vector<std::string> seen;
  EventDispatcher::criticalError = fn([&](Dynamic v) { seen.push_back(v.toString().std()); });
  EXPECT_FALSE(EventDispatcher::dispatchGuarded(*d, make<Event>("x")));
  EventDispatcher::throwCriticalError("direct");
  EXPECT_EQ(seen, (std::vector<std::string>{"bad frame", "direct"}));

  // Plain dispatchEvent never goes to the hook.
  EXPECT_THROW(d->dispatchEvent(make<Event>("x")), Throw);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventDispatcherTest, ReachableByName) {
  const ClassInfo* ec = ClassInfo::byName("platform.events.Event");
  const ClassInfo* dc = ClassInfo::byName("platform.events.EventDispatcher");
  ASSERT_TRUE(ec && dc);
  Dynamic eventClass = ec->value(), dispatcherClass = dc->value();
  live_ = Object::liveCount();  // class values are made once and kept
  EXPECT_EQ(Reflect::field(eventClass, "ENTER_FRAME"), Dynamic("enterFrame"));
  EXPECT_EQ(Reflect::field(eventClass, "TEXT_INPUT"), Dynamic("textInput"));

  Dynamic d = dc->create({});
  Dynamic args[] = {Dynamic("change"), Dynamic(false), Dynamic(true)};
  Dynamic e = ec->create(Args(args, 3));
  EXPECT_EQ(e.toString(), "[Event type=\"change\" bubbles=false cancelable=true]");

  int calls = 0;
  Dynamic listener = nativeFunction(
      [&](Args a) -> Dynamic {
        ++calls;
        EXPECT_EQ(Reflect::field(arg(a, 0), "type"), Dynamic("change"));
        Reflect::callField(arg(a, 0), "preventDefault", {});
        return Dynamic();
      },
      1);
  Reflect::callField(d, "addEventListener", {"change", listener});
  Reflect::callField(d, "addEventListener", {"other", listener, true, 3});
  EXPECT_EQ(Reflect::callField(d, "listenerCount", {Dynamic()}), Dynamic(2));
  EXPECT_EQ(Reflect::callField(d, "listenerCount", {"change"}), Dynamic(1));
  EXPECT_EQ(Reflect::callField(d, "hasEventListener", {"change"}), Dynamic(true));
  EXPECT_EQ(Reflect::callField(d, "dispatchEvent", {e}), Dynamic(false));
  EXPECT_EQ(Reflect::field(e, "target"), d);
  Reflect::callField(d, "removeEventListener", {"change", listener});
  EXPECT_EQ(Reflect::callField(d, "listenerCount", {"change"}), Dynamic(0));

  std::string hooked;
  Reflect::setField(dispatcherClass, "criticalError", fn([&](Dynamic v) { hooked = v.toString().std(); }));
  Reflect::callField(dispatcherClass, "throwCriticalError", {"by name"});
  EXPECT_EQ(hooked, "by name");
  EventDispatcher::criticalError = nullptr;
  listener = nullptr;
  d = e = nullptr;
}

class SelfListener : public EventDispatcher {
 public:
  explicit SelfListener(bool holdSelf) {
    addEventListener("x", holdSelf ? bind(this, &SelfListener::on) : self(this, &SelfListener::on));
  }
  int hits = 0;
  void on(Ref<Event>) { ++hits; }
};

TEST_F(EventDispatcherTest, ListenersDoNotLeak) {
  {
    auto d = make<EventDispatcher>();
    auto c = make<Counter>();
    d->addEventListener("x", bind(c, &Counter::on));
    d->addEventListener("y", fn([c](Ref<Event>) { ++c->hits; }), true);
    d->dispatchEvent(make<Event>("x"));
    EXPECT_EQ(c->hits, 1);
  }
  EXPECT_EQ(Object::liveCount(), live_);

  // Listening on itself through rt::self: no cycle.
  WeakRef<SelfListener> weak;
  {
    auto s = make<SelfListener>(false);
    s->dispatchEvent(make<Event>("x"));
    EXPECT_EQ(s->hits, 1);
    weak = s;
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Object::liveCount(), live_);

  // rt::bind holds its object: listening on itself that way is a cycle until
  // the listeners are removed (what owners do in destroy).
  { weak = make<SelfListener>(true); }
  ASSERT_FALSE(weak.expired());
  weak.lock()->removeAllListeners();
  EXPECT_TRUE(weak.expired());
}

// rt::self holds its target weakly: once the target is gone the binding does
// nothing, and the dispatcher drops the entry when it meets it.
TEST_F(EventDispatcherTest, SelfBindingOfADeadTargetIsSkippedAndDropped) {
  auto d = make<EventDispatcher>();
  auto gone = make<Counter>();
  auto kept = make<Counter>();
  Ref<Function> dead = self(gone.get(), &Counter::on);
  d->addEventListener("x", dead);
  d->addEventListener("x", self(kept.get(), &Counter::on));
  EXPECT_FALSE(dead->expired());
  gone = nullptr;  // the binding did not keep it
  EXPECT_TRUE(dead->expired());
  EXPECT_EQ(dead->call(Args()), Dynamic());
  EXPECT_EQ(d->listenerCount("x"), 2);  // still listed until met
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(kept->hits, 1);
  EXPECT_EQ(d->listenerCount("x"), 1);
  // A new object at the address of the dead one is not mistaken for it.
  dead = nullptr;
  auto fresh = make<Counter>();
  d->addEventListener("y", self(fresh.get(), &Counter::on));
  fresh = nullptr;
  auto again = make<Counter>();
  d->addEventListener("y", self(again.get(), &Counter::on));
  d->dispatchEvent(make<Event>("y"));
  EXPECT_EQ(again->hits, 1);
  EXPECT_EQ(d->listenerCount("y"), 1);
}

// Event types are interned names: a type built at run time and one written
// by name reach the listeners of the constant; scripts see strings.
TEST_F(EventDispatcherTest, TypesAreInternedNamesReadAsStrings) {
  auto d = make<EventDispatcher>();
  int calls = 0;
  d->addEventListener(Event::CHANGE, fn([&](Ref<Event>) { ++calls; }));
  std::string built = std::string("chan") + "ge";
  d->dispatchEvent(make<Event>(Atom(std::string_view(built))));
  EXPECT_EQ(Atom(std::string_view(built)), Event::CHANGE);
  auto e = make<Event>("other");
  Reflect::setField(Dynamic(e), "type", Dynamic(String(built)));
  EXPECT_EQ(e->type, Event::CHANGE);
  EXPECT_EQ(Reflect::field(Dynamic(e), "type"), Dynamic("change"));
  d->dispatchEvent(e);
  EXPECT_EQ(calls, 2);
  Reflect::setField(Dynamic(e), "type", Dynamic());
  EXPECT_TRUE(Reflect::field(Dynamic(e), "type").isNull());
  EXPECT_FALSE(d->dispatchEvent(e) == false);
  EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

// A list long enough to be indexed by listener key keeps every rule of a
// short one: order by priority then registration, one registration per
// equal listener, removal by an equal binding (also during a dispatch, and a
// re-added listener going last), a dead weak binding at the address of a new
// one, and the count. Run with `filler` listeners of other objects in front.
std::string longListRun(int filler) {
  Log log;
  auto d = make<EventDispatcher>();
  std::vector<Ref<Counter>> others(static_cast<size_t>(filler));
  for (auto& o : others) {
    o = make<Counter>();
    d->addEventListener("x", self(o.get(), &Counter::on), false, 1);
  }
  auto a = make<Counter>();
  auto b = make<Counter>();
  Ref<Function> la = logger(log, "a");
  Ref<Function> lb = logger(log, "b");
  d->addEventListener("x", la);
  d->addEventListener("x", bind(a, &Counter::on));
  d->addEventListener("x", self(a.get(), &Counter::on));  // equal to the one before: not added
  d->addEventListener("x", lb, false, 2);
  d->addEventListener("x", logger(log, "c", [&](Event&) {
    d->removeEventListener("x", la);  // already called: gone from the next dispatch
    d->removeEventListener("x", lb);  // already called
    d->addEventListener("x", lb);     // a new registration: last, not called by this dispatch
  }));
  d->addEventListener("x", self(b.get(), &Counter::on));
  const int32_t before = d->listenerCount("x");
  d->dispatchEvent(make<Event>("x"));
  log.add("|");
  d->dispatchEvent(make<Event>("x"));
  log.add("count " + std::to_string(before - filler) + " " + std::to_string(d->listenerCount("x") - filler));
  log.add("hits " + std::to_string(a->hits) + " " + std::to_string(b->hits));
  // A weak binding whose object is gone, then one of a new object (maybe at
  // the same address): the new one is registered and heard.
  d->removeEventListener("x", self(b.get(), &Counter::on));
  b = nullptr;
  auto fresh = make<Counter>();
  d->addEventListener("x", self(fresh.get(), &Counter::on));
  fresh = nullptr;
  auto again = make<Counter>();
  d->addEventListener("x", self(again.get(), &Counter::on));
  d->dispatchEvent(make<Event>("x"));
  log.add("again " + std::to_string(again->hits));
  for (auto& o : others) d->removeEventListener("x", bind(o, &Counter::on));
  log.add("left " + std::to_string(d->listenerCount("x")));
  return log.take();
}

TEST_F(EventDispatcherTest, LongListsKeepTheRulesOfShortOnes) {
  const std::string expected = "b a c | c count 5 4 hits 2 2 c again 1 left 4";
  for (int filler : {0, 40, 200}) EXPECT_EQ(longListRun(filler), expected) << filler << " listeners in front";
}

// Listeners of a higher priority added after many lower ones (as sprites
// join the stage's frame listeners above its priority-0 ones) are called
// first, each priority in registration order; those removed before the next
// dispatch (found again by the index wherever they wait) are not called,
// and one removed and added again goes last among its priority.
TEST_F(EventDispatcherTest, HigherPrioritiesAddedLateKeepTheOrder) {
  auto d = make<EventDispatcher>();
  std::vector<int> calls;
  std::vector<Ref<Function>> fns;
  auto add = [&](int id, int priority) {
    fns.push_back(fn([&calls, id](Ref<Event>) { calls.push_back(id); }));
    d->addEventListener("x", fns.back(), false, priority);
  };
  // ids: 0..99 priority 0, then 100..299 alternating priority 1 and 0, then priority 2.
  for (int i = 0; i < 100; ++i) add(i, 0);
  for (int i = 100; i < 300; ++i) add(i, i % 2);
  d->removeEventListener("x", fns[151]);  // priority 1, added late
  d->removeEventListener("x", fns[150]);  // priority 0, added late
  d->removeEventListener("x", fns[101]);
  d->addEventListener("x", fns[101], false, 1);  // again: last of priority 1
  for (int i = 300; i < 310; ++i) add(i, 2);
  std::vector<int> expected;
  for (int i = 300; i < 310; ++i) expected.push_back(i);
  for (int i = 103; i < 300; i += 2)
    if (i != 151) expected.push_back(i);
  expected.push_back(101);
  for (int i = 0; i < 100; ++i) expected.push_back(i);
  for (int i = 100; i < 300; i += 2)
    if (i != 150) expected.push_back(i);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(calls, expected);
  // Added during a dispatch at the top priority: heard from the next one, first.
  calls.clear();
  bool added = false;
  d->addEventListener("x", fn([&](Ref<Event>) {
                        if (!std::exchange(added, true)) add(400, 3);
                        calls.push_back(-1);
                      }),
                      false, 2);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 400), 0);
  calls.clear();
  d->dispatchEvent(make<Event>("x"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), 400);
  EXPECT_EQ(calls.size(), expected.size() + 2);
}

// Removing listeners one by one, in the order they came, and adding them
// again leaves the list as short as its live entries (tombstones do not pile
// up without dispatches), and releases each removed listener at once.
TEST_F(EventDispatcherTest, RemovedListenersOfALongListAreReleasedAtOnce) {
  auto d = make<EventDispatcher>();
  std::vector<Ref<Counter>> objects(300);
  for (auto& o : objects) o = make<Counter>();
  for (int round = 0; round < 3; ++round) {
    for (auto& o : objects) d->addEventListener("x", bind(o, &Counter::on));
    EXPECT_EQ(d->listenerCount("x"), 300);
    for (size_t i = 0; i < objects.size(); ++i) {
      d->removeEventListener("x", bind(objects[i], &Counter::on));
      EXPECT_EQ(objects[i]->refCount(), 1) << "kept after its removal: " << i;
    }
    EXPECT_FALSE(d->hasEventListener("x"));
  }
  for (auto& o : objects) d->addEventListener("x", bind(o, &Counter::on));
  d->dispatchEvent(make<Event>("x"));
  for (const auto& o : objects) EXPECT_EQ(o->hits, 1);
}

// A type's first listener is kept in place and the next ones are not: a
// lone listener that adds others while it runs, then removes itself, and
// capture listeners beside plain ones keep every rule.
TEST_F(EventDispatcherTest, ALoneListenerGrowsAndEmptiesItsListWhileItRuns) {
  auto d = make<EventDispatcher>();
  Log log;
  std::vector<Ref<Function>> later = {logger(log, "b"), logger(log, "c"), logger(log, "d")};
  Ref<Function> a;
  a = logger(log, "a", [&](Event&) {
    for (const auto& f : later) d->addEventListener("x", f);
    d->removeEventListener("x", a);
  });
  d->addEventListener("x", a);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), "a");
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), "b c d");
  EXPECT_EQ(d->listenerCount("x"), 3);

  auto capture = logger(log, "capture");
  d->addEventListener("x", capture, true);
  EXPECT_EQ(d->listenerCount("x"), 4);
  for (const auto& f : later) d->removeEventListener("x", f);
  d->dispatchEvent(make<Event>("x"));  // at target: capture listeners are not heard
  EXPECT_EQ(log.take(), "");
  EXPECT_TRUE(d->hasEventListener("x"));
  d->removeEventListener("x", capture);  // not registered in the plain phase: stays
  EXPECT_TRUE(d->hasEventListener("x"));
  d->removeEventListener("x", capture, true);
  EXPECT_FALSE(d->hasEventListener("x"));
  d->addEventListener("x", later[0]);
  d->dispatchEvent(make<Event>("x"));
  EXPECT_EQ(log.take(), "b");
  a = nullptr;
}

// The first types a dispatcher hears are kept apart from later ones; taking
// lists out in any order, during a dispatch of them too, keeps every type's
// listeners and order.
TEST_F(EventDispatcherTest, ManyTypesComeAndGoInAnyOrder) {
  auto d = make<EventDispatcher>();
  Log log;
  const char* types[] = {"a", "b", "c", "d"};
  for (const char* t : types) {
    d->addEventListener(t, logger(log, std::string(t) + "1"));
    d->addEventListener(t, logger(log, std::string(t) + "2"));
  }
  auto all = [&] {
    for (const char* t : types) d->dispatchEvent(make<Event>(t));
    return log.take();
  };
  EXPECT_EQ(all(), "a1 a2 b1 b2 c1 c2 d1 d2");
  d->removeAllListeners("a");
  d->removeAllListeners("c");
  EXPECT_EQ(all(), "b1 b2 d1 d2");
  d->addEventListener("c", logger(log, "c3"));
  d->addEventListener("e", logger(log, "e1"));
  EXPECT_EQ(all(), "b1 b2 c3 d1 d2");
  d->dispatchEvent(make<Event>("e"));
  EXPECT_EQ(log.take(), "e1");
  EXPECT_EQ(d->listenerCount(), 6);
  // Every list dropped while one of them is being dispatched: the running
  // one calls no one after the listener, the rest are gone at once.
  d->addEventListener("b", logger(log, "b3", [&](Event&) { d->removeAllListeners(); }), false, 1);
  d->dispatchEvent(make<Event>("b"));
  EXPECT_EQ(log.take(), "b3");
  EXPECT_EQ(d->listenerCount(), 0);
  EXPECT_EQ(all(), "");
  d->addEventListener("d", logger(log, "d4"));
  EXPECT_EQ(all(), "d4");
}

}  // namespace
