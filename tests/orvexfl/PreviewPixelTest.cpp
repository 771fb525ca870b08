// A live layered figure on screen: its layers' colours are applied when
// drawing, and a colour changed by name shows on the next render.
#include <gtest/gtest.h>

#include "orvexfl/LayerFixture.hpp"
#include "orvexfl/Preview.hpp"
#include "platform/Lib.hpp"
#include "platform/render/GLFixture.hpp"

namespace {

using rendertest::Px;
using rendertest::Reference;

// The 8 x 8 sheet cell at (sx, sy) drawn at (px, py), recoloured with `color`.
Reference::Sampler cell(double px, double py, int sx, int sy, int32_t color) {
  return [=](double x, double y) -> std::optional<Px> {
    if (x < px || y < py || x >= px + 8 || y >= py + 8) return std::nullopt;
    const uint32_t c = static_cast<uint32_t>(
        layertest::sourcePixel(sx + static_cast<int>(x - px), sy + static_cast<int>(y - py)));
    if ((c >> 24) == 0) return std::nullopt;
    return rendertest::premul(static_cast<int>(layertest::tint(c, color) & 0xFFFFFF), 1);
  };
}

class PreviewPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    data.SetUp();
    platform::Lib::reset();
    stage = platform::Lib::createStage(W, H);
  }
  void TearDown() override {
    if (!IsSkipped()) data.TearDown();
    GLTest::TearDown();
    platform::Lib::reset();
  }
  struct Data : layertest::LayerTest {
    void TestBody() override {}
    using layertest::LayerTest::define;
    using layertest::LayerTest::SetUp;
    using layertest::LayerTest::TearDown;
  } data;
};

TEST_F(PreviewPixelTest, LayerColoursShowAndFollowSetColor) {
  data.define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1">
      <layer tile="body" color="skin"><frame/></layer>
      <layer tile="half" color="cloth"><frame/></layer>
    </layers>)");
  auto colors = rt::make<orvexfl::LayerManager::Colors>();
  colors->set(rt::String("skin"), 0x51A3FF);
  auto p = rt::make<orvexfl::Preview>(rt::String("fig"), colors, nullptr, 0);
  p->set_x(10);
  p->set_y(20);
  platform::Lib::current()->addChild(p);

  Reference first;
  first.add(cell(10, 20, 0, 0, 0x51A3FF));
  first.add(cell(10, 20, 24, 8, 0xA3A3A3));  // the opaque left half of "half", unchanged
  EXPECT_GT(renderAndCompare(first), W * H / 2);

  p->setColor(rt::String("cloth"), 0x5050A3);
  Reference second;
  second.add(cell(10, 20, 0, 0, 0x51A3FF));
  second.add(cell(10, 20, 24, 8, 0x5050A3));
  EXPECT_GT(renderAndCompare(second), W * H / 2);
}

}  // namespace
