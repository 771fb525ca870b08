// The HUD's item parts on the GL renderer (Mesa under Xvfb), from the core
// data's art: a player carrying arrows, ember arrows and a token, with the
// hunting bow and the spiked shield worn, hotkeys holding arrows, an outfit
// (bow and shield), ember arrows and the token, and a load of two thirds of
// the capacity. Two regions of the container, drawn at twice its size (in
// viewport-sized tiles), against golden pictures (CRAGMERE_UPDATE_GOLDEN=1
// writes them anew):
//   golden/hud_lower_edge.png  x 104..256, y 96..144: the equipment buttons,
//                              both hotkey rows with counts and the outfit's
//                              stacked icons, the inventory button's bag and
//                              load bar;
//   golden/hud_selectors.png   x 130..200, y 0..24: the weapon's projectile
//                              display with its count (the shield's, firing
//                              the same arrows, stands back).

#include <gtest/gtest.h>

#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/support/HudGear.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

struct Gear : hudtest::HudGear {
  void TestBody() override {}
  using hudtest::HudGear::def;
  using hudtest::HudGear::frames;
  using hudtest::HudGear::give;
  using hudtest::HudGear::player;
  using hudtest::HudGear::SetUp;
  using hudtest::HudGear::TearDown;
  using hudtest::HudGear::wear;
};

class HudItemPartsPixelTest : public hudtest::HudSceneTest<Gear> {
 protected:
  // The container region (x0, y0)-(x1, y1) at twice its size, drawn a
  // viewport at a time.
  rt::Ref<platform::display::BitmapData> region(int x0, int y0, int x1, int y1) {
    rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
    const int w = (x1 - x0) * 2, h = (y1 - y0) * 2;
    auto out = rt::make<platform::display::BitmapData>(w, h, true, 0);
    box->set_scaleX(2);
    box->set_scaleY(2);
    for (int ty = 0; ty < h; ty += H)
      for (int tx = 0; tx < w; tx += W) {
        box->set_x(-(x0 * 2 + tx));
        box->set_y(-(y0 * 2 + ty));
        renderer->render(*stage);
        rt::Ref<platform::display::BitmapData> part = renderer->readPixels();
        for (int y = 0; y < H && ty + y < h; ++y)
          for (int x = 0; x < W && tx + x < w; ++x) out->setPixel32(tx + x, ty + y, part->getPixel32(x, y));
      }
    return out;
  }
  static int lit(const rt::Ref<platform::display::BitmapData>& b) {
    int n = 0;
    for (int y = 0; y < b->get_height(); ++y)
      for (int x = 0; x < b->get_width(); ++x) n += (static_cast<uint32_t>(b->getPixel32(x, y)) & 0xFFFFFF) != 0;
    return n;
  }
};

TEST_F(HudItemPartsPixelTest, HotkeysBagAndSelectors) {
  rt::Ref<mining::Player> p = data.player;
  data.give("field_arrow", 20);
  data.give("ember_arrow", 3);
  data.give("miners_token", 1);
  data.wear("hunting_bow");
  data.wear("spiked_shield");
  p->setHotkey(0, Gear::def("field_arrow")->asItem());
  p->_setHotkey(1, rt::String("hunting_bow&spiked_shield"));
  p->setHotkey(4, Gear::def("ember_arrow")->asItem());
  p->setHotkey(5, Gear::def("miners_token")->asItem());
  p->capacity->set(rt::Dynamic(6));  // a load of 4: two thirds
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  hud->init();
  rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
  ASSERT_TRUE(box);
  stage->addChild(box);
  Gear::frames(21);  // fades and the load bar's slide are over
  ASSERT_TRUE(hud->projectiles && hud->projectiles->get_visible());
  EXPECT_FALSE(hud->projectiles_offhand->get_visible());
  ASSERT_EQ(box->getWidth(), 256);
  ASSERT_EQ(box->getHeight(), 144);
  rt::Ref<platform::display::BitmapData> lower = region(104, 96, 256, 144);
  EXPECT_GT(lit(lower), 400);
  testsupport::compareWithGolden(lower, "tests/mining/ui/golden/hud_lower_edge.png");
  rt::Ref<platform::display::BitmapData> top = region(130, 0, 200, 24);
  EXPECT_GT(lit(top), 60);
  testsupport::compareWithGolden(top, "tests/mining/ui/golden/hud_selectors.png");
}

}  // namespace
