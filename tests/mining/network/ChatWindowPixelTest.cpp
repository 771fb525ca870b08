// The chat window on the GL renderer (Mesa under Xvfb), drawn at twice the
// size, as the game shows its interface, over a green backdrop (the world
// behind it): the picture holds the window's lower left corner, its newest
// lines, the ">" sign and the field.
// Keyboard: Tab (the "chat" control) slides it down, a typed line and Enter
// put the player's own line under the prompt line, and the next line being
// typed stands in the field with its caret (golden/chat_keyboard.png).
// Gamepad: the controller's "chat" action opens it over two received lines,
// a player's in its colour and a notice, the field focused and empty, its
// caret showing (golden/chat_gamepad.png); "cancel" slides it away.
// CRAGMERE_UPDATE_GOLDEN=1 writes the goldens anew.
#include <gtest/gtest.h>

#include "controls/Controller.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/ChatItemRenderer.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/support/ChatProbe.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/events/TextEvent.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::network::ChatWindow;

class ChatWindowPixelTest : public hudtest::HudSceneTest<hudtest::PlayerSceneData> {
 protected:
  void clearScene() override {
    ChatWindow::reset();
    HudSceneTest::clearScene();
  }
  static void typeText(const rt::Ref<ChatWindow>& w, const char* s) {
    w->text->dispatchEvent(
        rt::make<platform::events::TextEvent>(platform::events::TextEvent::TEXT_INPUT, true, false, rt::String(s)));
  }
  // The game's container at twice the size, as the game shows its
  // interface, with only the chat's layer shown over a green backdrop (the
  // world behind it): the window's lower left corner, its newest lines and
  // the field, fills the picture.
  void stageChat() {
    rt::Ref<ChatWindow> w = ChatWindow::instance;
    ASSERT_TRUE(w && w->get_parent());
    rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
    ASSERT_TRUE(box);
    for (int32_t i = 0; i < box->get_numChildren(); ++i)
      box->getChildAt(i)->set_visible(box->getChildAt(i).get() == w->get_parent().get());
    world = rt::make<platform::display::Sprite>();
    world->get_graphics()->beginFill(0x6A7F5A, 1);
    world->get_graphics()->drawRect(0, 0, 400, 300);
    world->get_graphics()->endFill();
    w->get_parent()->addChildAt(world, 0);
    box->set_x(0);
    box->set_y(H - 2 * w->getHeight());
    box->set_scaleX(2);
    box->set_scaleY(2);
    stage->addChild(box);
  }
  void unstageChat() {
    if (world) orvexfl::OrvexFL::remove(world);
    world = nullptr;
  }
  rt::Ref<platform::display::Sprite> world;
  // A gamepad's press and release of a control action.
  static void pad(const char* action) {
    controls::Controller::instance->press(rt::String(action), -1);
    controls::Controller::instance->release(rt::String(action), -1);
  }
};

TEST_F(ChatWindowPixelTest, ByKeyboardALineSentAndTheNextBeingTyped) {
  ChatWindow::reset();
  control();
  playertest::StageKeys keys;
  keys.keyDown(9);  // Tab: the "chat" control
  keys.releaseKeys();
  auto w = ChatWindow::instance;
  ASSERT_TRUE(w);
  Data::frame(12);  // slid in
  EXPECT_EQ(w->get_y(), 0);
  EXPECT_EQ(orvexfl::Application::focus.get(), static_cast<rt::Object*>(w->text.get()));
  typeText(w, "hello there");
  keys.keyDown(13);
  keys.releaseKeys();
  EXPECT_EQ(nettest::shownLines(w).back(), "Localhost: hello there");
  EXPECT_EQ(w->inputText().std(), "");
  typeText(w, "/he");
  Data::frame(1);
  ASSERT_NO_FATAL_FAILURE(stageChat());
  expectStageAsGolden("tests/mining/network/golden/chat_keyboard.png");
  unstageChat();
  // Escape, the cancel control, slides it away.
  keys.keyDown(27);
  keys.releaseKeys();
  Data::frame(12);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(ChatWindowPixelTest, ByGamepadTheReceivedLinesAndAnEmptyFocusedField) {
  ChatWindow::reset();
  control();
  ChatWindow::receiveMessage(rt::String("bob"), rt::String("anyone seen the smith?"));
  ChatWindow::receiveMessage(rt::String(), rt::String("cid joined the game"));
  pad("chat");
  auto w = ChatWindow::instance;
  ASSERT_TRUE(w);
  Data::frame(12);
  EXPECT_EQ(nettest::shownLines(w).size(), 3u);
  EXPECT_EQ(orvexfl::Application::focus.get(), static_cast<rt::Object*>(w->text.get()));
  ASSERT_NO_FATAL_FAILURE(stageChat());
  expectStageAsGolden("tests/mining/network/golden/chat_gamepad.png");
  unstageChat();
  pad("cancel");
  Data::frame(12);
  EXPECT_FALSE(w->get_parent());
}

}  // namespace
