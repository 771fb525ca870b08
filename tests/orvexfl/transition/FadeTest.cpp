// The black fade and the iris: timing of the callback and of the removal,
// skipping, a callback that rebuilds the layer, the touch flag around the
// callback, throwing and re-entrant callbacks, the iris geometry and image.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <unistd.h>

#include <climits>
#include <string>

#include "TransitionTestSupport.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using namespace orvexfl::transition;
using orvexfl::TouchAdapter;
using orvexfl::WindowCount;
using orvexfl::transition::test::TransitionTest;
using rt::Ref;

namespace {

// A fade kind with what the tests read of it.
struct Kind {
  const char* name;
  std::function<Ref<Transition>(Ref<rt::Function>, int32_t)> make;
};

std::vector<Kind> kinds() {
  return {
      {"fade", [](Ref<rt::Function> f, int32_t t) { return Ref<Transition>(rt::make<FadeOut>(f, t)); }},
      {"ellipse", [](Ref<rt::Function> f, int32_t t) { return Ref<Transition>(rt::make<EllipseFade>(f, t)); }},
  };
}

// Whether the screen is covered: the fade fully black, or the iris closed
// with its overlay dark. The overlay is a sprite of its own that steps after
// the iris within a frame, so when the iris's callback runs it stands one
// step (0.05) short of black.
bool black(Transition& t) {
  if (auto* f = dynamic_cast<FadeOut*>(&t)) return f->get_alpha() == 1;
  auto& e = dynamic_cast<EllipseFade&>(t);
  return e.get_scaleX() == 0.125 && e.dark->get_alpha() >= 0.95 - 1e-12;
}

struct CallCounter {
  int calls = 0;
  int frameOfCall = -1;
  bool blackAtCall = false;
  bool flagAtCall = false;
  std::function<void()> action;
};

class FadeTest : public TransitionTest {
 protected:
  Ref<rt::Function> counting(CallCounter& c, Ref<Transition>* t = nullptr) {
    return rt::nativeFunction(
        [this, &c, t](rt::Args) {
          ++c.calls;
          c.frameOfCall = frames;
          c.flagAtCall = TouchAdapter::__is_action_key;
          if (t && *t) c.blackAtCall = black(**t);
          if (c.action) c.action();
          return rt::Dynamic();
        },
        0);
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++frames;
      frame();
    }
  }
  int frames = 0;
};

TEST_F(FadeTest, CallbackOnceWhenBlackThenGone) {
  for (const Kind& k : kinds()) {
    frames = 0;
    CallCounter c;
    Ref<Transition> t;
    t = k.make(counting(c, &t), 60);
    EXPECT_EQ(t->get_parent().get(), layer().get()) << k.name;
    EXPECT_EQ(WindowCount::window_ct, 2) << k.name;
    step(59);
    EXPECT_EQ(c.calls, 0) << k.name;
    step();
    EXPECT_EQ(c.calls, 1) << k.name;
    EXPECT_EQ(c.frameOfCall, 60) << k.name;
    EXPECT_TRUE(c.blackAtCall) << k.name;
    step(59);
    EXPECT_TRUE(t->get_parent()) << k.name;
    step();
    EXPECT_FALSE(t->get_parent()) << k.name;
    EXPECT_EQ(c.calls, 1) << k.name;
    EXPECT_EQ(WindowCount::window_ct, 0) << k.name;
  }
}

TEST_F(FadeTest, SkipRunsTheCallbackOnceAndRemovesAtOnce) {
  struct Case {
    int skipAfter;
    bool useCancel;
    int callsAfterSkip;
  };
  for (const Kind& k : kinds()) {
    for (Case sc : {Case{10, false, 1}, Case{10, true, 1}, Case{0, false, 1}, Case{70, false, 1}, Case{70, true, 1}}) {
      frames = 0;
      CallCounter c;
      Ref<Transition> t = k.make(counting(c), 60);
      step(sc.skipAfter);
      if (sc.useCancel)
        cancel(*t);
      else
        confirm(*t);
      EXPECT_EQ(c.calls, sc.callsAfterSkip) << k.name << " skip after " << sc.skipAfter;
      EXPECT_FALSE(t->get_parent()) << k.name << " skip after " << sc.skipAfter;
      step(130);
      EXPECT_EQ(c.calls, 1) << k.name;
      EXPECT_FALSE(t->get_parent()) << k.name;
      EXPECT_EQ(WindowCount::window_ct, 0) << k.name;
    }
  }
}

TEST_F(FadeTest, ACallbackThatClearsTheLayerFindsTheFadeAddedAgain) {
  for (const Kind& k : kinds()) {
    frames = 0;
    CallCounter c;
    c.action = [this] { layer()->removeChildren(); };
    Ref<Transition> t = k.make(counting(c), 30);
    step(30);
    EXPECT_EQ(c.calls, 1) << k.name;
    EXPECT_EQ(t->get_parent().get(), layer().get()) << k.name;
    EXPECT_EQ(WindowCount::window_ct, 2) << k.name;
    step(30);
    EXPECT_FALSE(t->get_parent()) << k.name;
    EXPECT_EQ(WindowCount::window_ct, 0) << k.name;
  }
}

TEST_F(FadeTest, TheCallbackSeesTheTouchFlagOfItsCreation) {
  for (const Kind& k : kinds()) {
    for (bool atCreation : {false, true}) {
      CallCounter c;
      TouchAdapter::__is_action_key = atCreation;
      Ref<Transition> t = k.make(counting(c), 20);
      TouchAdapter::__is_action_key = !atCreation;
      step(20);
      ASSERT_EQ(c.calls, 1) << k.name;
      EXPECT_EQ(c.flagAtCall, atCreation) << k.name;
      EXPECT_EQ(TouchAdapter::__is_action_key, !atCreation) << k.name;
      t->remove();
    }
  }
}

// Fixed: the callback is taken and cleared before it runs and the flag is put
// back by a scope guard, so a throwing callback runs once and leaves the flag
// as it was; the transition still uncovers the screen.
TEST_F(FadeTest, AThrowingCallbackRunsOnceAndRestoresTheFlag) {
  for (const Kind& k : kinds()) {
    for (bool bySkip : {false, true}) {
      frames = 0;
      errors.clear();
      CallCounter c;
      c.action = [] { rt::throwString("scene failed"); };
      TouchAdapter::__is_action_key = true;
      Ref<Transition> t = k.make(counting(c), 20);
      TouchAdapter::__is_action_key = false;
      if (bySkip) {
        std::string what;
        try {
          confirm(*t);
        } catch (const rt::Throw& e) {
          what = e.value().toString().std();
        }
        EXPECT_EQ(what, "scene failed") << k.name;
        EXPECT_FALSE(t->get_parent()) << k.name;
      } else {
        step(20);  // the frame's error goes to the critical-error hook
        EXPECT_EQ(errors, (std::vector<std::string>{"scene failed"})) << k.name;
        EXPECT_TRUE(t->get_parent()) << k.name;  // uncovering the screen
      }
      EXPECT_EQ(c.calls, 1) << k.name;
      EXPECT_FALSE(TouchAdapter::__is_action_key) << k.name;
      EXPECT_FALSE(rt::Reflect::field(rt::Dynamic(t), "func").object()) << k.name;
      confirm(*t);
      step(40);
      EXPECT_EQ(c.calls, 1) << k.name;
      EXPECT_FALSE(t->get_parent()) << k.name;
      EXPECT_EQ(WindowCount::window_ct, 0) << k.name;
    }
  }
}

TEST_F(FadeTest, AReentrantSkipInsideTheCallbackDoesNotRunItAgain) {
  for (const Kind& k : kinds()) {
    CallCounter c;
    Ref<Transition> t;
    c.action = [&] { confirm(*t); };
    t = k.make(counting(c), 20);
    step(20);
    EXPECT_EQ(c.calls, 1) << k.name;
    step(40);
    EXPECT_EQ(c.calls, 1) << k.name;
    EXPECT_FALSE(t->get_parent()) << k.name;
    EXPECT_EQ(WindowCount::window_ct, 0) << k.name;
  }
}

TEST_F(FadeTest, FadeDrawsTheApplicationArea) {
  auto f = rt::make<FadeOut>(nullptr, 10);
  const auto& cmds = f->get_graphics()->__commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].op, platform::display::Graphics::Op::BeginFill);
  EXPECT_EQ(cmds[0].color, 0);
  EXPECT_EQ(cmds[0].alpha, 1);
  EXPECT_EQ(cmds[1].width, 256);
  EXPECT_EQ(cmds[1].height, 144);
  EXPECT_EQ(f->get_alpha(), 0);
  step(10);
  EXPECT_EQ(f->get_alpha(), 1);  // a null callback: it only animates
  step(10);
  EXPECT_FALSE(f->get_parent());
}

TEST_F(FadeTest, EllipseGeometryAndTiming) {
  auto e = rt::make<EllipseFade>(nullptr, 30, 0, 24);
  EXPECT_EQ(e->get_x(), 128);
  EXPECT_EQ(e->get_y(), 72 + 24);
  EXPECT_EQ(e->get_scaleX(), 1.5);
  EXPECT_EQ(e->get_scaleY(), 1.5);
  const auto& cmds = e->get_graphics()->__commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].op, platform::display::Graphics::Op::BeginBitmapFill);
  EXPECT_FALSE(cmds[0].repeat);
  EXPECT_FALSE(cmds[0].smooth);
  ASSERT_TRUE(cmds[0].bitmap);
  EXPECT_EQ(cmds[0].matrix.tx, -cmds[0].bitmap->get_width() / 2.0);
  EXPECT_EQ(cmds[0].matrix.ty, -cmds[0].bitmap->get_height() / 2.0);
  EXPECT_EQ(cmds[1].x, -8 * 256);
  EXPECT_EQ(cmds[1].y, -8 * 144);
  EXPECT_EQ(cmds[1].width, 16 * 256);
  EXPECT_EQ(cmds[1].height, 16 * 144);
  EXPECT_EQ(e->dark->get_parent().get(), e.get());
  EXPECT_EQ(e->dark->get_graphics()->__commands()[1].width, 16 * 256);

  // The overlay stays clear for time - 20 frames, then darkens over 20.
  step(10);
  EXPECT_EQ(e->dark->get_alpha(), 0);
  EXPECT_EQ(e->get_alpha(), 1);  // faded in over 10 frames
  step();
  EXPECT_DOUBLE_EQ(e->dark->get_alpha(), 0.05);
  step(18);
  EXPECT_DOUBLE_EQ(e->dark->get_alpha(), 0.95);  // frame 29
  step();
  EXPECT_EQ(e->get_scaleX(), 0.125);  // closed on frame 30; the opening starts from here
  // The opening retargets the overlay before its last darkening step.
  EXPECT_DOUBLE_EQ(e->dark->get_alpha(), 0.95 * 0.95);
  step(20);
  EXPECT_EQ(e->dark->get_alpha(), 0);  // cleared over 20 frames
  EXPECT_EQ(e->get_alpha(), 1);        // opaque until the last 10 frames
  step(5);
  EXPECT_DOUBLE_EQ(e->get_alpha(), 0.5);
  step(5);
  EXPECT_FALSE(e->get_parent());
}

TEST_F(FadeTest, ShortEllipses) {
  // Below 20 frames the overlay's wait ends on the first step: it darkens at once over 20 frames.
  auto e = rt::make<EllipseFade>(nullptr, 10);
  step();
  EXPECT_EQ(e->dark->get_alpha(), 0);
  step();
  EXPECT_DOUBLE_EQ(e->dark->get_alpha(), 0.05);
  // Below 10 frames the removal at the end of the opening ends the last fade.
  auto s = rt::make<EllipseFade>(nullptr, 5);
  step(5);
  EXPECT_TRUE(s->get_parent());
  step(5);
  EXPECT_FALSE(s->get_parent());
}

std::vector<std::string>* fadeTraced = nullptr;
void fadeCapture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (fadeTraced) fadeTraced->push_back(v.toString().std());
}

TEST_F(FadeTest, TheIrisImage) {
  char cwd[PATH_MAX];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(CRAGMERE_SOURCE_DIR), 0);
  orvexfl::Assets::reset();  // the asset cache keeps what it found by path
  Ref<platform::display::BitmapData> img = EllipseFade::image();
  ASSERT_EQ(chdir("/"), 0);
  orvexfl::Assets::reset();
  std::vector<std::string> log;
  fadeTraced = &log;
  rt::TraceFn previous = rt::Trace::setFunction(fadeCapture);
  Ref<platform::display::BitmapData> missing = EllipseFade::image();
  rt::Trace::setFunction(previous);
  fadeTraced = nullptr;
  ASSERT_EQ(chdir(cwd), 0);
  orvexfl::Assets::reset();

  ASSERT_TRUE(img);
  EXPECT_EQ(img->get_width(), 256);
  EXPECT_EQ(img->get_height(), 144);
  // Black all round the edge (continued beyond the image), the hole clear.
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 143}, {255, 143}, {128, 0}, {0, 72}}) {
    EXPECT_EQ(static_cast<uint32_t>(img->getPixel32(x, y)), 0xFF000000u) << x << "," << y;
  }
  EXPECT_EQ(static_cast<uint32_t>(img->getPixel32(128, 72)) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(img->getPixel32(10, 72)) >> 24, 0u);

  EXPECT_EQ(missing->get_width(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Warning: Image 'data/ui/ellipse.png' does not exist!"}));
}

}  // namespace
