#pragma once
// Shared pieces of the weather-effect tests: a fixture with a fresh stage,
// the frame hub hooked at priority 1000, an application of 256 x 144
// logical pixels and a scripted random source; a particle that records its
// steps; an effect that spawns such particles and records its spawn calls;
// and helpers over the recorded drawing commands.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "../FrameTestSupport.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/effects/Particle.hpp"
#include "orvexfl/effects/Particles.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Math.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::effects::test {

using platform::display::Graphics;

// A random source that replays `values` (then repeats the last one).
struct Script {
  static inline std::vector<double> values;
  static inline size_t next = 0;
  static double random() {
    if (values.empty()) return 0.5;
    double v = values[next < values.size() ? next : values.size() - 1];
    ++next;
    return v;
  }
  static void set(std::vector<double> v) {
    values = std::move(v);
    next = 0;
  }
};

struct StepCall {
  double dt, frac;
};

class Dot : public Particle {
 public:
  void step(double dt, double frac, const rt::Ref<Graphics>& g) override {
    steps.push_back({dt, frac});
    g->moveTo(x, y);
  }
  std::vector<StepCall> steps;
};

struct SpawnCall {
  int32_t count;
  double left, right, top;
};

// Spawns Dots at the span's left edge and top; records every call.
class DotEffect : public Particles {
 public:
  using Particles::Particles;
  void spawnParticles(int32_t count, double left, double right, double top) override {
    calls.push_back({count, left, right, top});
    for (int32_t i = 0; i < count; ++i) {
      auto d = rt::make<Dot>();
      d->x = left;
      d->y = top;
      particles->push(d);
    }
  }
  void prepareRender() override { ++prepared; }
  std::vector<SpawnCall> calls;
  int prepared = 0;
};

class EffectsTest : public orvexfl::test::FrameTest {
 protected:
  static constexpr const char* kFont = "data/fonts/test.fnt";
  static constexpr int32_t W = 256;
  static constexpr int32_t H = 144;

  void SetUp() override {
    FrameTest::SetUp();
    Particles::__random = &Script::random;
    Script::set({});
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(kFont, rt::make<orvex::text::Font>());
    app = rt::make<Application>("Test", kFont, W, H);
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, OrvexFL::enterFrameFunction(),
                                             false, 1000);
  }
  void TearDown() override {
    platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, OrvexFL::enterFrameFunction());
    app = nullptr;
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    Particles::__random = &rt::Math::random;
    FrameTest::TearDown();
  }
  // A world layer at (x, y) on the stage.
  rt::Ref<platform::display::Sprite> worldAt(double x, double y) {
    auto w = rt::make<platform::display::Sprite>();
    w->set_x(x);
    w->set_y(y);
    return w;
  }
  template <class E>
  rt::Ref<E> onStage(rt::Ref<E> e) {
    platform::Lib::current()->addChild(e);
    return e;
  }
  void frames(int n, double ms = 20) {
    for (int i = 0; i < n; ++i) stageFrame(ms);
  }
  static std::vector<Graphics::Command> commands(const rt::Ref<Particles>& e) {
    return e->get_graphics()->__commands();
  }

  rt::Ref<Application> app;
};

}  // namespace orvexfl::effects::test
