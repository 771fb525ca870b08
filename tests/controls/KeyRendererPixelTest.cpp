// Key glyphs on screen: a gamepad button and a right mouse button (its
// highlight mirrored) drawn by key renderers from the real key-cap sheet,
// every pixel compared with the sheet's cells.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/KeyRenderer.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Point.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::ControlSettings;
using rendertest::Px;
using rendertest::Reference;

// Cell (col, row) of the sheet drawn centred on (cx, cy), mirrored or not.
Reference::Sampler cell(const platform::display::BitmapData& img, int col, int row, double cx, double cy, bool mirror) {
  return [&img, col, row, cx, cy, mirror](double x, double y) -> std::optional<Px> {
    const double u = mirror ? 16 - (x - cx) : 16 + (x - cx), v = 16 + (y - cy);
    if (u < 0 || v < 0 || u >= 32 || v >= 32) return std::nullopt;
    return rendertest::texel(img, col * 32 + static_cast<int>(std::floor(u)), row * 32 + static_cast<int>(std::floor(v)));
  };
}

class KeyRendererPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    rt::ClassInfo::resetAllStatics();
    orvexfl::AutoTileBitmap::reset();
    orvexfl::Assets::reset();
    platform::Lib::reset();
    stage = platform::Lib::createStage(W, H);
    AbstractKey::key_bitmap = orvexfl::AutoTileBitmap::get(rt::String("data/ui/keys.png"), 32, 32,
                                                          rt::make<platform::geom::Point>(16, 16));
    ASSERT_TRUE(AbstractKey::key_bitmap);
  }
  void TearDown() override {
    GLTest::TearDown();
    platform::Lib::reset();
    orvexfl::AutoTileBitmap::reset();
    orvexfl::Assets::reset();
    rt::ClassInfo::resetAllStatics();
  }
  static rt::Ref<ControlSettings> binding(const rt::Ref<AbstractKey>& key) {
    auto s = rt::make<ControlSettings>();
    s->key_map->set(rt::Dynamic(key), rt::Dynamic(rt::String("act")));
    return s;
  }
};

TEST_F(KeyRendererPixelTest, GlyphsComeFromTheirCellsCentredOnThePosition) {
  auto button = rt::make<controls::KeyRenderer>(rt::String("act"), 24, 24,
                                                binding(rt::make<orvexfl::bindings::ControllerKey>(0)));
  auto mouse =
      rt::make<controls::KeyRenderer>(rt::String("act"), 72, 24, binding(rt::make<orvexfl::bindings::MouseKey>(2)));
  platform::Lib::current()->addChild(button);
  platform::Lib::current()->addChild(mouse);

  const platform::display::BitmapData& img = *AbstractKey::key_bitmap->bitmap;
  Reference ref;
  ref.add(cell(img, 0, 1, 24, 24, false));  // "A"
  ref.add(cell(img, 0, 0, 72, 24, false));  // mouse body
  ref.add(cell(img, 4, 0, 72, 24, true));   // its right button, the left one mirrored
  EXPECT_GT(renderAndCompare(ref), 1500);
}

}  // namespace
