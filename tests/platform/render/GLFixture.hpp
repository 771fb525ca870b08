#pragma once
// A hidden window with a GL context per test suite (under the display that
// scripts/test provides through xvfb-run, or SDL's offscreen driver), a
// renderer and a stage of its size per test, and a small reference model
// of premultiplied drawing to compute expected pixels with. Tests skip when
// no context can be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Affine.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/render/GLRenderer.hpp"
#include "platform/render/HiddenGLContext.hpp"
#include "platform/render/RenderSession.hpp"

namespace rendertest {

using platform::display::Affine;

// A colour, premultiplied, 0..1.
struct Px {
  double r = 0, g = 0, b = 0, a = 0;
};

// Straight colour 0xRRGGBB with alpha to premultiplied.
inline Px premul(int rgb, double alpha) {
  return Px{((rgb >> 16) & 255) / 255.0 * alpha, ((rgb >> 8) & 255) / 255.0 * alpha, (rgb & 255) / 255.0 * alpha,
            alpha};
}
inline Px straight(double r, double g, double b, double a) { return Px{r * a, g * a, b * a, a}; }

// Expected pictures: layers drawn in order over a background, each a
// function from a stage point to the premultiplied colour it draws there
// (nothing outside its shape).
class Reference {
 public:
  using Sampler = std::function<std::optional<Px>(double x, double y)>;
  Px background{0, 0, 0, 1};
  double alphaValue = 1;  // BlendModeManager::ALPHA_VALUE

  void add(Sampler s, int32_t blend = platform::display::BlendMode::NORMAL) { layers_.push_back({std::move(s), blend}); }

  Px at(double x, double y) const {
    using platform::display::BlendMode;
    Px d = background;
    for (const Layer& l : layers_) {
      const std::optional<Px> o = l.sample(x, y);
      if (!o) continue;
      const Px s = *o;
      const double k = 1 - s.a;
      switch (l.blend) {
        case BlendMode::ADD:
          d = Px{s.r + d.r, s.g + d.g, s.b + d.b, d.a};
          break;
        case BlendMode::MULTIPLY:
          d = Px{s.r * d.r + d.r * k, s.g * d.g + d.g * k, s.b * d.b + d.b * k, d.a};
          break;
        case BlendMode::DIFFERENCE:
          d = Px{(1 - d.r) * s.r, (1 - d.g) * s.g, (1 - d.b) * s.b, d.a};
          break;
        default:
          d = Px{s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, d.a};
          break;
      }
      d.a = s.a * alphaValue + d.a * k;
      d = Px{std::min(d.r, 1.0), std::min(d.g, 1.0), std::min(d.b, 1.0), std::min(d.a, 1.0)};
    }
    return d;
  }

  // The colour at the centre of pixel (px, py), or nothing when the centre
  // lies so close to an edge of some shape (or texel) that rasterisation may
  // go either way.
  std::optional<Px> pixel(int px, int py) const {
    const double cx = px + 0.5, cy = py + 0.5, e = 0.02;
    const Px c = at(cx, cy);
    for (auto [dx, dy] : {std::pair{e, 0.0}, {-e, 0.0}, {0.0, e}, {0.0, -e}}) {
      const Px o = at(cx + dx, cy + dy);
      if (std::abs(o.r - c.r) > 1e-9 || std::abs(o.g - c.g) > 1e-9 || std::abs(o.b - c.b) > 1e-9) return std::nullopt;
    }
    return c;
  }

 private:
  struct Layer {
    Sampler sample;
    int32_t blend;
  };
  std::vector<Layer> layers_;
};

// A rectangle of local coordinates (x0..x1, y0..y1) mapped to the stage by m.
inline Reference::Sampler rect(const Affine& m, double x0, double y0, double x1, double y1, Px colour) {
  const Affine inv = m.inverse();
  return [=](double x, double y) -> std::optional<Px> {
    const double u = inv.mapX(x, y), v = inv.mapY(x, y);
    if (u >= std::min(x0, x1) && u < std::max(x0, x1) && v >= std::min(y0, y1) && v < std::max(y0, y1)) return colour;
    return std::nullopt;
  };
}

// A stage-aligned box x0..x1, y0..y1.
inline Reference::Sampler box(double x0, double y0, double x1, double y1, Px colour) {
  return rect(Affine{}, x0, y0, x1, y1, colour);
}

// Premultiplied texel of an image as the renderer uploads it.
inline Px texel(const platform::display::BitmapData& img, int x, int y) {
  const uint32_t c = static_cast<uint32_t>(img.getPixel32(x, y));
  const uint32_t a = c >> 24;
  const auto pm = [a](uint32_t v) { return ((v * a + 127) / 255) / 255.0; };
  return Px{pm((c >> 16) & 255), pm((c >> 8) & 255), pm(c & 255), a / 255.0};
}

class GLTest : public ::testing::Test {
 protected:
  static constexpr int W = 96;
  static constexpr int H = 64;

  // One context for the whole process, kept until exit: closing the GL
  // driver unloads it, and what the driver and SDL keep for the process would
  // then be reported as leaks by the sanitizer build.
  static void SetUpTestSuite() {
    if (!tried()) {
      tried() = true;
      // Without a session bus (CI), SDL's input-method probe would try to
      // start one and leave a leaked connection attempt behind; hidden test
      // windows need none.
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
      context() = platform::render::HiddenGLContext::create(W, H, &whyNot()).release();
    }
  }

  void SetUp() override {
    if (!context()) GTEST_SKIP() << "no GL context: " << whyNot();
    context()->makeCurrent();
    platform::render::BlendModeManager::ALPHA_VALUE = 1;
    platform::render::BlendModeManager::FORCE_MODE = platform::render::BlendModeManager::NONE;
    renderer = std::make_unique<platform::render::GLRenderer>(W, H);
    stage = rt::make<platform::display::Stage>(W, H);
  }
  void TearDown() override {
    // Whatever a test drew, the renderer issued no call GL rejected.
    if (renderer) {
      EXPECT_EQ(rs().gl.getError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    stage = nullptr;
    renderer.reset();
    platform::render::BlendModeManager::ALPHA_VALUE = 1;
    platform::render::BlendModeManager::FORCE_MODE = platform::render::BlendModeManager::NONE;
  }

  // Renders the stage and compares every pixel with the reference that is
  // not on an edge; returns how many pixels were compared.
  int renderAndCompare(const Reference& ref, int tolerance = 3) {
    renderer->render(*stage);
    rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
    int compared = 0, failures = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::optional<Px> e = ref.pixel(x, y);
        if (!e) continue;
        ++compared;
        const uint32_t c = static_cast<uint32_t>(shot->getPixel32(x, y));
        const int got[3] = {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
        const int want[3] = {int(std::lround(e->r * 255)), int(std::lround(e->g * 255)), int(std::lround(e->b * 255))};
        for (int k = 0; k < 3; ++k)
          if (std::abs(got[k] - want[k]) > tolerance) {
            if (++failures <= 12)
              ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": got " << got[k] << ", want "
                            << want[k];
            break;
          }
      }
    EXPECT_EQ(failures, 0);
    return compared;
  }

  // How many pixels of a W x H shot are not black.
  static int litPixels(const platform::display::BitmapData& shot) {
    int lit = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) lit += (static_cast<uint32_t>(shot.getPixel32(x, y)) & 0xFFFFFF) != 0;
    return lit;
  }

  // The colour of one screen pixel after the last render, 0xRRGGBB.
  uint32_t pixelAt(int x, int y) {
    return static_cast<uint32_t>(renderer->readPixels()->getPixel32(x, y)) & 0xffffff;
  }

  // Whether a screen pixel is within `tolerance` of 0xRRGGBB on every channel.
  ::testing::AssertionResult near(int x, int y, uint32_t rgb, int tolerance = 2) {
    const uint32_t got = pixelAt(x, y);
    for (int shift : {16, 8, 0})
      if (std::abs(int((got >> shift) & 255) - int((rgb >> shift) & 255)) > tolerance)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", not "
                                             << rgb;
    return ::testing::AssertionSuccess();
  }

  platform::render::RenderSession& rs() { return renderer->session(); }

  std::unique_ptr<platform::render::GLRenderer> renderer;
  rt::Ref<platform::display::Stage> stage;

 private:
  static platform::render::HiddenGLContext*& context() {
    static platform::render::HiddenGLContext* c = nullptr;
    return c;
  }
  static bool& tried() {
    static bool t = false;
    return t;
  }
  static std::string& whyNot() {
    static std::string s;
    return s;
  }
};

// A GL test drawing a scene built with one of the game's fixtures, held as
// `data`: D is a struct over that fixture that reaches its SetUp and TearDown
// and whose own test body never runs. `data` is set up once the context is
// there and torn down after clearScene() (by default: the stage emptied); a
// skipped test touches neither.
template <class D>
class GLSceneTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    data.SetUp();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      clearScene();
      data.TearDown();
    }
    GLTest::TearDown();
  }
  virtual void clearScene() {
    if (stage) stage->removeChildren();
  }

  D data;
};

// The GL context and renderer held as a member beside another fixture (the
// game's own); its own test body never runs. It skips the test when no
// context can be made.
struct Screen : GLTest {
  void TestBody() override {}
  using GLTest::H;
  using GLTest::renderer;
  using GLTest::SetUp;
  using GLTest::SetUpTestSuite;
  using GLTest::TearDown;
  using GLTest::W;
};

}  // namespace rendertest
