// The track engine: stepping, completion and callback order, retargeting,
// zero and negative deltas, skipping by 99999 frames, the re-entrancy of
// callbacks that step their own sprite, throwing callbacks, odd map entries
// and the facing announcement of the scaleX setter.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "LerpTestSupport.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/ScaleKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "runtime/Reflect.hpp"

using namespace lerps;
using lerps::test::Counter;
using lerps::test::LerpTest;
using lerps::test::Manual;
using lerps::test::thrown;
using rt::Ref;

// Counts the allocations of this test program (global operator new), so a
// test can tell that a step allocated nothing. Every form of new and delete
// goes to malloc and free, which keeps sanitizer builds consistent.
namespace {
std::atomic<int64_t> g_allocations{0};
void* counted(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers (a stable sort's) come from the
// non-throwing forms and go back through the sized delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

const rt::String& keyOf(const rt::ClassInfo& c) { return Tracks::keyOf(c); }

using LerpTracksTest = LerpTest;

TEST_F(LerpTracksTest, AlphaOverTenFramesCompletesOnTheTenthStepAfterTheOtherTracks) {
  auto s = rt::make<Manual>();
  s->set_alpha(0);
  Counter done;
  double xWhenDone = -1;
  done.action = [&] { xWhenDone = s->get_x(); };
  s->lerp(rt::make<AlphaKeyframe>(1), 10, done.fn());
  s->lerp(rt::make<XKeyframe>(20), 20);  // started later, so stepped after the alpha track
  for (int i = 1; i <= 10; ++i) {
    s->advanceFrame(1);
    EXPECT_NEAR(s->get_alpha(), i / 10.0, 1e-12) << "step " << i;
    EXPECT_EQ(done.calls, i == 10 ? 1 : 0) << "step " << i;
  }
  EXPECT_EQ(xWhenDone, 10);  // the x track of step 10 was applied before the callback
  EXPECT_TRUE(s->tracks);    // the x track still runs
  for (int i = 0; i < 10; ++i) s->advanceFrame(1);
  EXPECT_FALSE(s->tracks);
  EXPECT_EQ(done.calls, 1);
}

TEST_F(LerpTracksTest, StepsByDelta) {
  struct Case {
    const char* name;
    int32_t frames;
    std::vector<double> deltas;
    std::vector<double> alphas;  // after each step
    int doneAfter;               // step after which the callback ran (0: never)
  };
  std::vector<Case> cases = {
      {"zero frames: the first positive step", 0, {0, 0, 0.25}, {0, 0, 1}, 3},
      {"delta zero never completes", 4, {0, 0, 0}, {0, 0, 0}, 0},
      {"negative delta stops at frame 0", 4, {2, -5, 1}, {0.5, 0, 0.25}, 0},
      {"fractional steps", 2, {0.5, 0.5, 0.5, 0.5}, {0.25, 0.5, 0.75, 1}, 4},
      {"one big step", 10, {99999}, {1}, 1},
  };
  for (const Case& c : cases) {
    auto s = rt::make<Manual>();
    s->set_alpha(0);
    Counter done;
    s->lerp(rt::make<AlphaKeyframe>(1), c.frames, done.fn());
    int doneAt = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      s->advanceFrame(c.deltas[i]);
      EXPECT_NEAR(s->get_alpha(), c.alphas[i], 1e-12) << c.name << " step " << i + 1;
      if (done.calls && !doneAt) doneAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(doneAt, c.doneAfter) << c.name;
    EXPECT_LE(done.calls, 1) << c.name;
  }
}

TEST_F(LerpTracksTest, RetargetingRestartsFromTheShownValueAndDropsTheOldCallback) {
  auto s = rt::make<Manual>();
  s->set_alpha(0);
  Counter first, second, other;
  s->lerp(rt::make<AlphaKeyframe>(1), 10, first.fn());
  s->lerp(rt::make<XKeyframe>(8), 8, other.fn());
  for (int i = 0; i < 5; ++i) s->advanceFrame(1);
  EXPECT_NEAR(s->get_alpha(), 0.5, 1e-12);
  s->lerp(rt::make<AlphaKeyframe>(0), 5, second.fn());
  s->advanceFrame(1);
  EXPECT_NEAR(s->get_alpha(), 0.4, 1e-12);  // from 0.5 towards 0 over 5 frames
  for (int i = 0; i < 4; ++i) s->advanceFrame(1);
  EXPECT_NEAR(s->get_alpha(), 0, 1e-12);
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(other.calls, 1);  // the x track ran on unaffected (8 frames: done at step 8)
  EXPECT_EQ(s->get_x(), 8);
}

TEST_F(LerpTracksTest, KindsRunSideBySideAndCallbacksChain) {
  auto s = rt::make<Manual>();
  std::vector<std::string> log;
  int step = 0;
  auto note = [&](const char* what) {
    return rt::nativeFunction([&log, &step, what](rt::Args) {
      log.push_back(std::string(what) + "@" + std::to_string(step));
      return rt::Dynamic();
    });
  };
  s->lerp(rt::make<XKeyframe>(4), 4, note("x"));
  // The alpha callback starts the next alpha animation from the value just reached.
  s->lerp(rt::make<AlphaKeyframe>(0), 2, rt::nativeFunction([&](rt::Args) {
            log.push_back("alpha@" + std::to_string(step));
            s->lerp(rt::make<AlphaKeyframe>(1), 2, note("alpha2"));
            return rt::Dynamic();
          }));
  std::vector<double> alphas;
  for (step = 1; step <= 6; ++step) {
    s->advanceFrame(1);
    alphas.push_back(s->get_alpha());
    if (step < 4) {
      EXPECT_TRUE(s->tracks) << step;
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{"alpha@2", "x@4", "alpha2@4"}));
  EXPECT_EQ(alphas, (std::vector<double>{0.5, 0, 0.5, 1, 1, 1}));
  EXPECT_FALSE(s->tracks);
}

TEST_F(LerpTracksTest, ALegStartedFromItsCompletionReusesTheFinishedTrack) {
  auto s = rt::make<Manual>();
  int legs = 0;
  std::function<void()> leg = [&] {
    ++legs;
    s->lerp(rt::make<AlphaKeyframe>(legs % 2 ? 0.25 : 0.75), 2, rt::nativeFunction([&](rt::Args) {
              if (legs < 4) leg();
              return rt::Dynamic();
            }));
  };
  // Raw pointers: a reference held here would keep the track from reuse.
  auto alphaTrack = [&] { return s->tracks->tracks->find(keyOf(AlphaKeyframe::__staticClass()))->get(); };
  leg();
  LerpTrack* first = alphaTrack();
  Ref<Keyframe> firstStart = first->from;
  s->advanceFrame(2);  // the first leg ends; its completion starts the second
  LerpTrack* second = alphaTrack();
  EXPECT_EQ(second, first) << "the finished track runs the next leg";
  EXPECT_NE(second->from.get(), firstStart.get()) << "a start keyframe held elsewhere is not reused";
  EXPECT_DOUBLE_EQ(second->frame, 0);
  firstStart = nullptr;
  Keyframe* secondStart = second->from.get();
  s->advanceFrame(2);
  LerpTrack* third = alphaTrack();
  EXPECT_EQ(third, first);
  EXPECT_EQ(third->from.get(), secondStart) << "a start keyframe nothing else holds is reused";
  EXPECT_DOUBLE_EQ(rt::cast<AlphaKeyframe>(third->from)->alpha, 0.75) << "read from the sprite again";
  for (int i = 0; i < 6; ++i) s->advanceFrame(1);
  EXPECT_EQ(legs, 4);
  EXPECT_DOUBLE_EQ(s->get_alpha(), 0.75);
  EXPECT_FALSE(s->tracks);
  // A track some other holder keeps is never handed out again.
  auto t = rt::make<Manual>();
  t->lerp(rt::make<XKeyframe>(4), 1);
  Ref<LerpTrack> held = *t->tracks->tracks->find(keyOf(XKeyframe::__staticClass()));
  Ref<LerpTracks> set = t->tracks;
  t->advanceFrame(1);
  t->tracks = set;  // the set that saw the track finish
  t->lerp(rt::make<XKeyframe>(8), 1);
  EXPECT_NE(t->tracks->tracks->find(keyOf(XKeyframe::__staticClass()))->get(), held.get());
}

// Fixed: the step that ends a sprite's last track kept the finished track
// for reuse in a list that grew on the heap; the emptied set is dropped and
// the next animation makes a new one, so every animation that ended
// allocated in a frame. The keep is a fixed one now.
TEST_F(LerpTracksTest, TheStepThatEndsTheLastTrackAllocatesNothing) {
  auto s = rt::make<Manual>();
  for (int round = 0; round < 4; ++round) {
    s->lerp(rt::make<AlphaKeyframe>(round % 2 ? 0.0 : 1.0), 2);
    s->advanceFrame(1);
    const int64_t before = g_allocations.load();
    s->advanceFrame(1);  // the track ends and is kept; the emptied set is dropped
    const int64_t made = g_allocations.load() - before;
    if (round > 0) { EXPECT_EQ(made, 0) << "round " << round; }  // round 0 warms the shared scratch
    EXPECT_FALSE(s->tracks);
    EXPECT_DOUBLE_EQ(s->get_alpha(), round % 2 ? 0.0 : 1.0);
  }
}

// Fixed: the callbacks of one step are taken out of `complete` before the first
// runs, so a callback that steps its own sprite again loses none of the step's
// callbacks and runs none twice.
TEST_F(LerpTracksTest, CallbackSteppingItsOwnSpriteKeepsEveryCallbackOnce) {
  auto s = rt::make<Manual>();
  Counter a, x, nested;
  a.action = [&] {
    s->lerp(rt::make<YKeyframe>(5), 0, nested.fn());
    s->advanceFrame(1);  // completes the y track, runs `nested` in this inner step
  };
  s->lerp(rt::make<AlphaKeyframe>(0), 2, a.fn());
  s->lerp(rt::make<XKeyframe>(3), 2, x.fn());
  s->advanceFrame(1);
  s->advanceFrame(1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(x.calls, 1);
  EXPECT_EQ(nested.calls, 1);
  EXPECT_EQ(s->get_y(), 5);
  EXPECT_FALSE(s->tracks);
  s->advanceFrame(1);
  EXPECT_EQ(a.calls + x.calls + nested.calls, 3);
}

TEST_F(LerpTracksTest, SkippingBy99999FramesFinishesEverything) {
  auto s = rt::make<Manual>();
  Counter a, x, chained;
  x.action = [&] { s->lerp(rt::make<YKeyframe>(10), 5, chained.fn()); };
  s->lerp(rt::make<AlphaKeyframe>(0.25), 50, a.fn());
  s->lerp(rt::make<XKeyframe>(7), 10, x.fn());
  s->advanceFrame(3);
  s->advanceFrame(99999);
  EXPECT_EQ(s->get_alpha(), 0.25);
  EXPECT_EQ(s->get_x(), 7);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(x.calls, 1);
  // The animation started by a callback runs on over the following steps.
  EXPECT_EQ(chained.calls, 0);
  ASSERT_TRUE(s->tracks);
  s->advanceFrame(99999);
  EXPECT_EQ(s->get_y(), 10);
  EXPECT_EQ(chained.calls, 1);
  EXPECT_FALSE(s->tracks);
}

TEST_F(LerpTracksTest, ThrowingCallbackEndsTheStep) {
  auto s = rt::make<Manual>();
  Counter a, x;
  a.action = [] { rt::throwString("boom"); };
  s->lerp(rt::make<AlphaKeyframe>(0), 1, a.fn());
  s->lerp(rt::make<XKeyframe>(9), 1, x.fn());
  EXPECT_EQ(thrown([&] { s->advanceFrame(1); }), "boom");
  EXPECT_EQ(s->get_alpha(), 0);  // both tracks were applied
  EXPECT_EQ(s->get_x(), 9);
  EXPECT_EQ(x.calls, 0);  // the callbacks after the throwing one do not run
  ASSERT_TRUE(s->tracks);
  EXPECT_EQ(s->tracks->tracks->size(), 0);  // the finished tracks were removed
  EXPECT_TRUE(s->tracks->complete->items().empty());
  s->advanceFrame(1);
  EXPECT_FALSE(s->tracks);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(x.calls, 0);
}

TEST_F(LerpTracksTest, OddMapEntries) {
  auto s = rt::make<Manual>();
  s->lerp(rt::make<XKeyframe>(4), 4);
  rt::Dynamic map(s->tracks->tracks);
  // An entry that is not a track (written by name) is treated as missing and replaced.
  rt::Reflect::callField(map, "set", {rt::Dynamic(keyOf(AlphaKeyframe::__staticClass())), rt::Dynamic(5)});
  s->lerp(rt::make<AlphaKeyframe>(0), 2);
  ASSERT_TRUE(s->tracks->tracks->get(keyOf(AlphaKeyframe::__staticClass())));
  // A null entry is skipped by the step and stays in the map.
  s->tracks->tracks->set("nothing", nullptr);
  s->advanceFrame(2);
  EXPECT_EQ(s->get_alpha(), 0);
  EXPECT_TRUE(s->tracks->tracks->exists("nothing"));
  EXPECT_FALSE(s->tracks->tracks->exists(keyOf(AlphaKeyframe::__staticClass())));
  EXPECT_TRUE(s->tracks->tracks->exists(keyOf(XKeyframe::__staticClass())));
  s->advanceFrame(2);
  EXPECT_FALSE(s->tracks);  // only idle entries are left
  EXPECT_TRUE(rt::make<LerpTracks>()->isEmpty());
}

TEST_F(LerpTracksTest, TrackSetWithoutTracksFailsLerp) {
  struct NoTracks : LerpTracks {
    Ref<LerpTrack> createTrack(const Ref<rt::ClassValue>&) override { return nullptr; }
  };
  auto s = rt::make<Manual>();
  s->tracks = rt::make<NoTracks>();
  EXPECT_EQ(thrown([&] { s->lerp(rt::make<XKeyframe>(1), 1); }), "Null Object Reference");
}

TEST_F(LerpTracksTest, TrackUsedDirectly) {
  auto obj = rt::make<platform::display::Sprite>();
  auto track = rt::make<LerpTrack>(XKeyframe::__staticClass().value());
  EXPECT_FALSE(track->advanceFrame(obj, 1, nullptr));  // idle
  track->from = rt::make<XKeyframe>(0);
  track->to = rt::make<XKeyframe>(10);
  track->to->setFrame(2);
  Counter done;
  track->onComplete = done.fn();
  EXPECT_TRUE(track->advanceFrame(obj, 1, nullptr));
  EXPECT_EQ(obj->get_x(), 5);
  EXPECT_FALSE(track->advanceFrame(obj, 1, nullptr));  // no list: the callback is dropped
  EXPECT_EQ(obj->get_x(), 10);
  EXPECT_FALSE(track->onComplete);
  EXPECT_FALSE(track->from);
  EXPECT_EQ(track->frame, 0);
  EXPECT_EQ(done.calls, 0);
}

TEST_F(LerpTracksTest, ScaleXAnnouncesFacingChanges) {
  auto s = rt::make<Manual>();
  int heard = 0;
  auto dispatcher = rt::make<rt::EventDispatcher>();
  dispatcher->addEventListener("update_facing", rt::nativeFunction([&](rt::Args) {
                                 ++heard;
                                 return rt::Dynamic();
                               }));
  s->set_scaleX(-1);  // no dispatcher: nothing
  s->set_scaleX(1);
  s->__dispatcher = dispatcher;
  struct Step {
    double value;
    int heard;
  };
  for (Step st : {Step{-1, 1}, Step{-1, 1}, Step{0.5, 2}, Step{0.5, 2}}) {
    s->set_scaleX(st.value);
    EXPECT_EQ(s->get_scaleX(), st.value);
    EXPECT_EQ(heard, st.heard) << st.value;
  }
  rt::Reflect::setProperty(rt::Dynamic(s), "scaleX", 2);  // by name, through the same setter
  EXPECT_EQ(heard, 3);
  s->lerp(rt::make<ScaleKeyframe>(4, 1), 2);  // every frame's value is a change
  s->advanceFrame(1);
  s->advanceFrame(1);
  EXPECT_EQ(heard, 5);
}

}  // namespace

namespace {

// A kind of keyframe from outside the engine: it offers only the six
// operations, so the track applies what its interp makes on every frame.
class WidthKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(WidthKeyframe)
  explicit WidthKeyframe(double w = 0) : w(w) {}
  explicit WidthKeyframe(rt::EmptyTag) {}
  double w = 0;
  static int interps;
  void set(const Ref<Keyframe>& k) override { w = same<WidthKeyframe>(k).w; }
  void setFromObject(const Ref<platform::display::DisplayObject>& obj) override { w = obj->get_scaleY() * 10; }
  Ref<Keyframe> interp(const Ref<rt::Object>& i, const Ref<Keyframe>& k, double t) override {
    ++interps;
    auto r = rt::make<WidthKeyframe>();
    r->w = Blend(i)(w, same<WidthKeyframe>(k).w, t);
    return r;
  }
  void apply(const Ref<platform::display::DisplayObject>& obj) override { obj->set_scaleY(w / 10); }
};
int WidthKeyframe::interps = 0;

// A track whose blend eases in: a + (b - a) * t * t.
class EaseTrack : public LerpTrack {
 public:
  using LerpTrack::LerpTrack;
  double interp(double a, double b, double t) override { return a + (b - a) * t * t; }
};
class EaseTracks : public LerpTracks {
 public:
  Ref<LerpTrack> createTrack(const Ref<rt::ClassValue>& kind) override { return rt::make<EaseTrack>(kind); }
};

TEST_F(LerpTracksTest, KindsAndTracksFromOutside) {
  auto s = rt::make<Manual>();
  WidthKeyframe::interps = 0;
  s->lerp(rt::make<WidthKeyframe>(30), 4);  // from 10 (scaleY 1)
  s->advanceFrame(1);
  EXPECT_DOUBLE_EQ(s->get_scaleY(), 1.5);
  s->advanceFrame(1);
  s->advanceFrame(1);
  s->advanceFrame(1);
  EXPECT_DOUBLE_EQ(s->get_scaleY(), 3);
  EXPECT_EQ(WidthKeyframe::interps, 3);  // the in-between frames only

  auto e = rt::make<Manual>();
  e->tracks = rt::make<EaseTracks>();
  e->lerp(rt::make<XKeyframe>(16), 4);
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    e->advanceFrame(1);
    xs.push_back(e->get_x());
  }
  EXPECT_EQ(xs, (std::vector<double>{1, 4, 9, 16}));  // the track's own blend
}

}  // namespace

RT_REGISTER(WidthKeyframe, "com.tamsinvoll.tests.lerp.WidthKeyframe", lerps::Keyframe)
void WidthKeyframe::__reflect(rt::ClassBuilder<WidthKeyframe>& b) { b.field("w", &WidthKeyframe::w); }
