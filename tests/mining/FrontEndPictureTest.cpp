// Pictures of the front end against goldens (golden/title_screen.png,
// golden/splash.png): the title screen with the focus moved down onto
// "options", and the splash half faded out over it. The game's 256 x 144 screen is drawn at
// pixel scale 1 and read back in tiles of the test window's size.
// The splash shows the core data's title picture (data/ui/title_full.jpg,
// 512 x 288, so it is scaled by one half), the title screen its picture with
// the logo (data/ui/title.png, also at half scale).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/GoldenPicture.hpp"

using mining::Main;

namespace {

using rendertest::Screen;

class FrontEndPictureTest : public minetest::MainFixture {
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

  // The game's screen (the container and fullRes) at scale 1, read back
  // window by window.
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
          for (int x = 0; x < Screen::W && tx + x < SCREEN_W; ++x) shot->setPixel32(tx + x, ty + y, part->getPixel32(x, y));
      }
    return shot;
  }
  static void press(int32_t code) {
    using platform::events::KeyboardEvent;
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  Screen screen;
};

TEST_F(FrontEndPictureTest, TheTitleMenuWithItsFocus) {
  if (IsSkipped()) return;
  orvexfl::adv::AdvApp::openStores(rt::String(Main::PRODUCT));
  Main::setSlot(rt::String("slot0"), rt::io::Bytes::ofData({1, 2, 3}), false);
  platform::SharedObject::closeAll();
  orvexfl::adv::AdvApp::_saves = nullptr;
  orvexfl::adv::AdvApp::settings = nullptr;
  start(true);
  frame(Main::SPLASH_HOLD + Main::SPLASH_FADE + 1);
  press(40);  // down: the focus from "newgame" onto "options"
  frame(1);
  testsupport::compareWithGolden(shoot(), "tests/mining/golden/title_screen.png");
}

TEST_F(FrontEndPictureTest, TheSplashFadingOutOverTheTitle) {
  if (IsSkipped()) return;
  start(true);
  frame(Main::SPLASH_HOLD + Main::SPLASH_FADE / 2);
  ASSERT_TRUE(Main::splashSprite());
  testsupport::compareWithGolden(shoot(), "tests/mining/golden/splash.png");
}

}  // namespace
