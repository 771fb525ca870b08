// The mod.io sign-in window on the GL renderer (Mesa under Xvfb), the whole
// 256 x 144 container drawn at 3/8 scale:
//   golden/modio_login_keyboard.png  an address typed, the arrow keys (out of
//                                    the field) on cancel;
//   golden/modio_login_gamepad.png   the same reached with a gamepad's stick,
//                                    back on OK.
// CRAGMERE_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include "mining/mods/ModIOLoginWindow.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "platform/app/Gamepad.hpp"
#include "runtime/Xml.hpp"
#include "support/GoldenPicture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/StageInput.hpp"

namespace {

using mining::mods::_ModIO::LoginWindow;

class ModIOLoginWindowPixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {
 protected:
  rt::Ref<LoginWindow> open() {
    control();
    auto c = orvexfl::Application::instance->container;
    playertest::loadCoreTexts("modio_session.xml");
    auto w = rt::make<LoginWindow>(rt::Ref<rt::Object>(c),
                                   orvex::common::Lang::getText(rt::String("modio"), rt::String("login"))->get().toString(),
                                   nullptr);
    c->addDisplay(w, 2);
    Data::frame(30);  // slid in
    EXPECT_EQ(orvexfl::Application::focus.get(), w->text.get());
    w->text->insert(rt::String("ann@example.org"));
    return w;
  }
  static std::string which(const rt::Ref<LoginWindow>& w) {
    const rt::Object* s = w->clickables->selected.get();
    return s == nullptr ? "none" : s == w->ok.get() ? "ok" : s == w->cancelButton.get() ? "cancel" : "other";
  }
  void shot(const char* golden) {
    rt::Ref<platform::display::BitmapData> picture = hudtest::wideShot(*renderer, stage, W, H);
    testsupport::compareWithGolden(picture, std::string("tests/mining/mods/golden/") + golden);
  }
  static void key(int32_t code) {
    stageinput::press(code);
    Data::frame(2);
  }
};

TEST_F(ModIOLoginWindowPixelTest, ReachedByKeyboard) {
  auto w = open();
  // The field keeps the arrow keys for its cursor; once the player leaves it
  // the arrows move over the buttons.
  orvexfl::Application::setFocus(nullptr);
  std::string path = which(w);  // the first selection
  key(39);  // right
  path += " " + which(w);
  key(39);  // at the last: no wrap
  path += " " + which(w);
  EXPECT_EQ(path, "ok cancel cancel");
  shot("modio_login_keyboard.png");
  w->close();
  Data::frame(12);
}

TEST_F(ModIOLoginWindowPixelTest, ReachedByGamepad) {
  auto w = open();
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  auto step = [&](int32_t axis, double value) {
    pad->__axis(axis, value);
    Data::frame(2);
    pad->__axis(axis, 0);
    Data::frame(2);
  };
  EXPECT_EQ(which(w), "ok");  // the first selection
  step(0, 0.9);
  EXPECT_EQ(which(w), "cancel");
  step(0, 0.9);  // no wrap
  EXPECT_EQ(which(w), "cancel");
  step(0, -0.9);
  EXPECT_EQ(which(w), "ok");
  shot("modio_login_gamepad.png");
  pad->__disconnect();
  w->close();
  Data::frame(12);
}

}  // namespace
