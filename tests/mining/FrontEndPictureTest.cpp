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

#include "mining/support/ScreenPicture.hpp"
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

class FrontEndPictureTest : public minetest::ScreenPictureFixture {};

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
