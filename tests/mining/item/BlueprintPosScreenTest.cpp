// The placement cursor on screen: its preview (a white square standing in
// for the structure's picture) is drawn green through the valid tint where
// the rule accepts the spot and red where it refuses, at the cursor's
// translucency over what lies behind.
#include <gtest/gtest.h>

#include <cmath>

#include "mining/item/BlueprintPos.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Function.hpp"
#include "tiles/EmptyTile.hpp"

namespace {

using mining::item::BlueprintPos;

class BlueprintPosScreenTest : public orvexfl::test::TextPixelTest {
 protected:
  // The colour at (x, y) of the rendered stage as 0..255 channels.
  struct Rgb {
    int r, g, b;
  };
  Rgb at(const platform::display::BitmapData& shot, int x, int y) {
    const uint32_t c = static_cast<uint32_t>(shot.getPixel32(x, y));
    return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
  }
  // What a white picture tinted by the multipliers shows at alpha 0.7 over
  // the background (multipliers above 1 brighten up to full intensity).
  static Rgb expected(Rgb bg, double r, double g, double b) {
    auto mix = [](int under, double m) {
      return int(std::lround(under * 0.3 + 255 * std::min(1.0, m) * 0.7));
    };
    return {mix(bg.r, r), mix(bg.g, g), mix(bg.b, b)};
  }
  static void near(Rgb got, Rgb want) {
    EXPECT_NEAR(got.r, want.r, 4);
    EXPECT_NEAR(got.g, want.g, 4);
    EXPECT_NEAR(got.b, want.b, 4);
  }
};

TEST_F(BlueprintPosScreenTest, TheCursorIsGreenWhereTheRuleAcceptsAndRedWhereItRefuses) {
  auto view = rt::make<mining::renderer::AreaRenderer>();
  stage->addChild(view);
  // Spots left of x 48 are accepted.
  auto canPlace = rt::nativeFunction([](rt::Args a) {
    const int32_t x = rt::arg(a, 0).toInt(), y = rt::arg(a, 1).toInt();
    return x < 48 ? rt::Dynamic(rt::make<orvex::display::IPoint2D>(x, y)) : rt::Dynamic();
  });
  auto cursor = rt::make<BlueprintPos>(view, tiles::EmptyTile::get(), rt::String("single"), true, 16, 16, 16, 16, 0.0,
                                       0, canPlace, nullptr, nullptr, nullptr, false);
  auto picture = rt::make<platform::display::Shape>();
  picture->get_graphics()->beginFill(0xFFFFFF, 1);
  picture->get_graphics()->drawRect(0, 0, 16, 16);
  cursor->addChild(picture);
  ASSERT_TRUE(cursor->parentRaw());
  // The camera follows the cursor; here the view stays at the origin.
  auto still = [&] {
    view->set_x(0);
    view->set_y(0);
  };
  still();

  renderer->render(*stage);
  auto shot = renderer->readPixels();
  const Rgb bg = at(*shot, 90, 60);
  near(at(*shot, 24, 24), expected(bg, 0.4, 2.0, 0.4));
  // Nothing is drawn beside the cursor.
  near(at(*shot, 60, 24), bg);

  cursor->updatePos(64, 16);
  still();
  renderer->render(*stage);
  shot = renderer->readPixels();
  near(at(*shot, 72, 24), expected(bg, 2.5, 0.5, 0.5));
  near(at(*shot, 24, 24), bg);
  stage->removeChild(view);
}

}  // namespace
