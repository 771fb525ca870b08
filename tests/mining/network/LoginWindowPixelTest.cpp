// The cloud-save sign-in window on the GL renderer (Mesa under Xvfb), the
// whole 256 x 144 container drawn at 3/8 scale:
//   golden/login_window_keyboard.png  a name typed, the password masked, the
//                                     arrow keys (out of the fields) on the
//                                     create-account button;
//   golden/login_window_gamepad.png   the same reached with a gamepad's stick:
//                                     the check box unticked with A, the focus
//                                     moved on to confirm.
// CRAGMERE_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include "controls/ClickableHandler.hpp"
#include "mining/network/LoginWindow.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"
#include "platform/app/Gamepad.hpp"
#include "support/GoldenPicture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/StageInput.hpp"

namespace {

using mining::network::LoginWindow;

class LoginWindowPixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {
 protected:
  rt::Ref<LoginWindow> open() {
    control();
    auto c = orvexfl::Application::instance->container;
    playertest::loadCoreTexts("cloud_login.xml");
    auto w = rt::make<LoginWindow>(rt::Ref<rt::Object>(c),
                                   orvex::common::Lang::getText(rt::String("cloud"), rt::String("login"))->get().toString(),
                                   nullptr);
    c->addDisplay(w, 2);
    Data::frame(30);  // slid in
    EXPECT_EQ(orvexfl::Application::focus.get(), w->text.get());
    w->text->insert(rt::String("ann42"));
    w->pass->insert(rt::String("secret"));
    return w;
  }
  static std::string which(const rt::Ref<LoginWindow>& w) {
    const rt::Object* s = w->clickables->selected.get();
    return s == nullptr ? "none" : s == w->remember.get() ? "remember" : s == w->ok.get() ? "ok"
         : s == w->createButton.get() ? "create" : s == w->cancelButton.get() ? "cancel" : "other";
  }
  void shot(const char* golden) {
    rt::Ref<platform::display::BitmapData> picture = hudtest::wideShot(*renderer, stage, W, H);
    testsupport::compareWithGolden(picture, std::string("tests/mining/network/golden/") + golden);
  }
  static void key(int32_t code) {
    stageinput::press(code);
    Data::frame(2);
  }
};

TEST_F(LoginWindowPixelTest, ReachedByKeyboard) {
  auto w = open();
  // The fields keep the arrow keys for their cursor; once the player leaves
  // them the arrows move over the check box and the buttons.
  orvexfl::Application::setFocus(nullptr);
  std::string path = which(w);  // the first selection
  key(40);  // down
  path += " " + which(w);
  key(39);  // right
  path += " " + which(w);
  key(39);
  key(39);  // at the last: no wrap
  path += " " + which(w);
  key(37);  // left
  path += " " + which(w);
  EXPECT_EQ(path, "remember ok create cancel create");
  shot("login_window_keyboard.png");
  w->close();
  Data::frame(12);
}

TEST_F(LoginWindowPixelTest, ReachedByGamepad) {
  auto w = open();
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  auto step = [&](int32_t axis, double value) {
    pad->__axis(axis, value);
    Data::frame(2);
    pad->__axis(axis, 0);
    Data::frame(2);
  };
  EXPECT_EQ(which(w), "remember");  // the first selection
  pad->__button(0, true);  // A
  pad->__button(0, false);
  Data::frame(2);
  EXPECT_FALSE(w->remember->isChecked());
  step(1, 0.9);  // on to confirm
  EXPECT_EQ(which(w), "ok");
  shot("login_window_gamepad.png");
  pad->__disconnect();
  w->close();
  Data::frame(12);
}

}  // namespace
