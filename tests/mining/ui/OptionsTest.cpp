// The in-game menu: "cancel" during a game opens it on layer 2 as an open
// window (the world pauses), the press that opened it does not close it,
// "cancel" closes it once it is in, "Resume" closes it, and "Save and quit"
// without a slot to save into keeps the game running.
#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/ui/Options.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"

using mining::Main;
using mining::ui::Options;

namespace {

constexpr int32_t KEY_ESCAPE = 27, KEY_DOWN = 40, KEY_ENTER = 13;

class OptionsTest : public minetest::MainFixture {
 protected:
  static void press(int32_t code) {
    using platform::events::KeyboardEvent;
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  // The menu on layer 2, or null.
  static rt::Ref<Options> menu() {
    auto box = Main::getContainer();
    if (!box || box->get_numChildren() < 3) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(2));
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto o = rt::as<Options>(layer->getChildAt(i))) return o;
    return nullptr;
  }
};

TEST_F(OptionsTest, CancelOpensAndClosesThePausingMenu) {
  start();
  press(KEY_ESCAPE);  // no game: nothing
  EXPECT_FALSE(menu());
  app->player = rt::make<mining::Player>(rt::EmptyTag{});
  press(KEY_ESCAPE);
  rt::Ref<Options> m = menu();
  ASSERT_TRUE(m);
  EXPECT_GT(orvexfl::WindowCount::window_ct, 0);
  EXPECT_TRUE(Main::isPaused());
  EXPECT_EQ(m->selectedKey().std(), "resume");
  press(KEY_ESCAPE);  // still sliding in
  EXPECT_TRUE(menu());
  frame(11);
  EXPECT_TRUE(m->opened);
  press(KEY_ESCAPE);
  frame(11);
  EXPECT_FALSE(menu());
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
  EXPECT_FALSE(Main::isPaused());

  // "Resume" closes it too.
  press(KEY_ESCAPE);
  frame(11);
  ASSERT_TRUE(menu());
  press(KEY_ENTER);
  frame(11);
  EXPECT_FALSE(menu());

  // "Save and quit" with no slot: the game and the menu stay.
  press(KEY_ESCAPE);
  frame(11);
  ASSERT_TRUE(menu());
  press(KEY_DOWN);
  EXPECT_EQ(menu()->selectedKey().std(), "save_quit");
  press(KEY_ENTER);
  EXPECT_TRUE(app->player);
  EXPECT_TRUE(menu());
  EXPECT_FALSE(Main::isTitleScreen());
}

}  // namespace
