// A picture of the controls screen against a golden
// (tests/mining/golden/controls_screen.png): the keyboard page on the game's
// 256 x 144 screen at pixel scale 1, the selection moved down to "select",
// and the binding of "inventory" taken by "attack", so its row shows "none".
#include <gtest/gtest.h>

#include <vector>

#include "controls/Controller.hpp"
#include "mining/MainFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Controls.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using rendertest::Screen;

class ControlsPictureTest : public minetest::MainFixture {
 protected:
  static constexpr int SCREEN_W = 256, SCREEN_H = 144;

  void SetUp() override {
    MainFixture::SetUp();
    platform::System::setArgs(std::vector<rt::String>{rt::String("-pScale"), rt::String("1")});
    Screen::SetUpTestSuite();
    screen.SetUp();
  }
  void TearDown() override {
    orvexfl::Assets::reset();
    MainFixture::TearDown();
    screen.TearDown();
  }

  rt::Ref<platform::display::BitmapData> shoot() {
    auto shot = rt::make<platform::display::BitmapData>(SCREEN_W, SCREEN_H, false, static_cast<int32_t>(0xFF000000));
    std::vector<rt::Ref<platform::display::DisplayObject>> layers = {app->container, app->fullRes};
    if (app->top) app->top->set_visible(false);
    for (int ty = 0; ty < SCREEN_H; ty += Screen::H)
      for (int tx = 0; tx < SCREEN_W; tx += Screen::W) {
        for (const auto& l : layers) {
          l->set_scaleX(1);
          l->set_scaleY(1);
          l->set_x(-tx);
          l->set_y(-ty);
        }
        screen.renderer->render(*platform::Lib::stage());
        rt::Ref<platform::display::BitmapData> part = screen.renderer->readPixels();
        for (int y = 0; y < Screen::H && ty + y < SCREEN_H; ++y)
          for (int x = 0; x < Screen::W && tx + x < SCREEN_W; ++x)
            shot->setPixel32(tx + x, ty + y, part->getPixel32(x, y));
      }
    return shot;
  }
  static void key(const rt::Atom& type, int32_t code) {
    platform::Lib::stage()->dispatchEvent(rt::make<platform::events::KeyboardEvent>(type, true, false, 0, code));
  }
  static void press(int32_t code) {
    key(platform::events::KeyboardEvent::KEY_DOWN, code);
    key(platform::events::KeyboardEvent::KEY_UP, code);
  }
  Screen screen;
};

TEST_F(ControlsPictureTest, TheKeyboardPageWithItsFocus) {
  if (IsSkipped()) return;
  start();
  auto container = orvexfl::Application::instance->container;
  auto controls = rt::make<mining::ui::Controls>(rt::Ref<rt::Object>(container));
  container->addDisplay(controls, 2);
  frame(15);
  controls->onSelect(rt::Dynamic(rt::String("attack")));
  frame(1);
  press('V');
  frame(1);
  press(40);  // down: from the first row to "select"
  frame(2);
  testsupport::compareWithGolden(shoot(), "tests/mining/golden/controls_screen.png");
}

}  // namespace
