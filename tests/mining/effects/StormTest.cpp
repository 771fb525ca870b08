// Storms in a running game: the rain fades in and out, the picture greys
// and darkens through the colour matrix, the sky's storm-hidden layers fade
// the other way, lightning waits and flashes, and every waiting script's
// continuation runs exactly once, also when a stop or a new storm cuts a
// fade short. Nothing stays alive once a storm has ended.
#include "mining/effects/Storm.hpp"

#include <gtest/gtest.h>

#include "runtime/Math.hpp"

#include <string>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "support/LiveCensus.hpp"

using mining::effects::Storm;
using mining::renderer::Parallax;

namespace {

double stormZero() { return 0; }

class StormTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    const std::string text =
        "<parallax id='s'><layer storm='false'><rect color='ffffff' width='8' height='8'/></layer></parallax>";
    Parallax::loadParallax(model_test::view(text));
    world = rt::make<mining::renderer::AreaRenderer>(nullptr);
    sky = Parallax::create(nullptr, world, rt::String("s"));
  }
  void TearDown() override {
    if (Storm::instance) Storm::instance->stop();
    Storm::__random = &rt::Math::random;
    Parallax::instance = nullptr;
    sky = nullptr;
    world = nullptr;
    MainFixture::TearDown();
  }
  double skyAlpha() const { return sky->no_storm->get(0)->get_alpha(); }
  // A continuation that counts its calls.
  rt::Ref<rt::Function> counter(int& n) {
    return rt::nativeFunction([&n](rt::Args) {
      ++n;
      return rt::Dynamic();
    });
  }
  rt::Ref<Storm> storm() { return rt::make<Storm>(world, 2.0); }
  static rt::Ref<platform::geom::Matrix4> installed() {
    auto box = rt::as<orvexfl::FramebufferSprite>(mining::Main::getContainer());
    return box ? box->colorMatrix : nullptr;
  }
  rt::Ref<mining::renderer::AreaRenderer> world;
  rt::Ref<Parallax> sky;
};

TEST_F(StormTest, WithoutAFadeTheStormIsLiveBeforeTheContinuationRuns) {
  auto s = storm();
  EXPECT_FALSE(Storm::hasStorm());  // not from construction
  bool liveInside = false;
  int calls = 0;
  s->start(0, rt::nativeFunction([&](rt::Args) {
             liveInside = Storm::instance.get() == s.get();
             ++calls;
             return rt::Dynamic();
           }));
  EXPECT_TRUE(liveInside);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s->rain->get_alpha(), 1);
  EXPECT_EQ(skyAlpha(), 0);
  EXPECT_EQ(s->stormPower, 1);
  // Full strength: half grey at 0.65 brightness.
  const double t = 0.5, b = 0.65;
  EXPECT_FLOAT_EQ(s->colorMatrix->get(0), (1 - t) * b + 0.3086 * t * b);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(1), 0.6094 * t * b);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(6), 0.082 * t * b);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(10), (1 - t) * b + 0.082 * t * b);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(3), 0);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(15), 1);
  if (auto box = rt::as<orvexfl::FramebufferSprite>(mining::Main::getContainer())) {
    EXPECT_EQ(box->colorMatrix.get(), s->colorMatrix.get());
  }
}

TEST_F(StormTest, AFadeInGreysThePictureAndFadesTheSkyWithTheRain) {
  auto s = storm();
  int calls = 0;
  s->start(100, counter(calls));
  EXPECT_TRUE(Storm::hasStorm());  // the rain reached the stage
  EXPECT_EQ(s->rain->get_alpha(), 0);
  EXPECT_EQ(skyAlpha(), 1);
  frame(50);
  const double a = s->rain->get_alpha();
  EXPECT_GT(a, 0.3);
  EXPECT_LT(a, 0.7);
  EXPECT_EQ(calls, 0);
  frame(1);  // the step reads the rain's alpha of the frame before
  const double now = s->rain->get_alpha();
  EXPECT_NEAR(s->stormPower, now, 0.02);
  EXPECT_NEAR(skyAlpha(), 1 - now, 0.02);
  frame(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s->rain->get_alpha(), 1);
  frame(2);
  EXPECT_EQ(s->stormPower, 1);
  EXPECT_EQ(skyAlpha(), 0);
  // Fading out: the continuation runs once the rain has gone; the picture and the sky come back.
  int out = 0;
  s->stop(20, counter(out));
  EXPECT_TRUE(Storm::hasStorm());
  frame(30);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Storm::hasStorm());
  EXPECT_FALSE(s->rain->get_parent());
  EXPECT_FALSE(installed());
  EXPECT_EQ(skyAlpha(), 1);
}

TEST_F(StormTest, EveryWaitingContinuationRunsExactlyOnce) {
  struct Case {
    const char* name;
    int stopFade;  // -1: a new storm replaces the first instead of a stop
  } cases[] = {{"a stop during the fade-in", 50}, {"an instant stop during the fade-in", 0},
               {"a new storm over a fading one", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = storm();
    int in = 0, out = 0, second = 0;
    first->start(100, counter(in));
    frame(10);
    rt::Ref<Storm> next;
    if (c.stopFade >= 0) {
      first->stop(c.stopFade, counter(out));
    } else {
      next = storm();
      next->start(10, counter(second));
      EXPECT_EQ(Storm::instance.get(), next.get());
      EXPECT_FALSE(first->rain->get_parent());  // removed at once
    }
    EXPECT_EQ(in, 1);  // the script waiting for the storm to come in goes on
    frame(120);
    EXPECT_EQ(in, 1);
    if (c.stopFade >= 0) {
      EXPECT_EQ(out, 1);
      EXPECT_FALSE(Storm::instance);
    } else {
      EXPECT_EQ(second, 1);
      // The new storm's own fade-out is heard once too.
      next->stop(5, counter(out));
      next->stop(0, counter(out));  // a second stop cuts the first one short
      EXPECT_EQ(out, 2);
      frame(10);
      EXPECT_EQ(out, 2);
    }
  }
}

TEST_F(StormTest, LightningWaitsFlashesAndOnlyWhileFlashingIsAllowed) {
  Storm::__random = &stormZero;  // the shortest wait (250) and every flash frame bright
  auto s = storm();
  s->start();
  EXPECT_EQ(s->lightning_ct, 250);
  frame(249);
  EXPECT_FALSE(s->lightning);
  frame(2);
  EXPECT_LT(s->lightning_ct, 0);
  EXPECT_TRUE(s->lightning);
  EXPECT_FLOAT_EQ(s->colorMatrix->get(0), 0.5 * 1.5 + 0.3086 * 0.5 * 1.5);
  frame(25);  // the flash is over: a new wait
  EXPECT_GT(s->lightning_ct, 200);
  EXPECT_FALSE(s->lightning);
  // With flashing off the counter stands still.
  mining::Main::ALLOW_FLASH = false;
  const double ct = s->lightning_ct;
  frame(400);
  EXPECT_EQ(s->lightning_ct, ct);
  EXPECT_FALSE(s->lightning);
  mining::Main::ALLOW_FLASH = true;
}

TEST_F(StormTest, NothingStaysAliveAfterAStormEnds) {
  // The shown game's per-frame work keeps a bounded history: let it fill first.
  frame(180);
  testsupport::expectNoLiveGrowth(
      [&] {
        int done = 0;
        {
          auto s = storm();
          s->start(5, counter(done));
        }
        frame(8);
        Storm::instance->stop(5, counter(done));
        frame(8);
        EXPECT_EQ(done, 2);
        EXPECT_FALSE(Storm::instance);
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
