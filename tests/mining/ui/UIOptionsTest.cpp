// The interface options list: its rows, what every option writes into its
// static and its settings key (two keys differ from their ids, one value is
// stored inverted), the notification choices, left and right on its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/support/OptionListFixture.hpp"
#include "mining/support/OptionWindows.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/UIOptions.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "mining/support/WindowSteps.hpp"

using mining::Main;
using mining::Player;
using mining::ui::NotificationQueue;
using mining::ui::UIOptions;

namespace {

class UIOptionsTest : public optiontest::OptionListFixture<UIOptions> {};

TEST_F(UIOptionsTest, TheListShowsItsOptionsUnderItsTitle) {
  auto w = open();
  EXPECT_EQ(optiontest::idsOf(w),
            (std::vector<std::string>{"textspeed", "notifications", "notify_away", "blueprint_all", "move_all",
                                      "warn_toss", "item_discover", "prompt_count", "fade_ui", "back"}));
  EXPECT_TRUE(optiontest::shows(w, orvex::common::Lang::getText(rt::String("options"), rt::String("ui"))));
  w->onHover(rt::Dynamic(rt::String("fade_ui")));
  EXPECT_TRUE(w->details->get_visible());
  w->onSelect(rt::Dynamic(rt::String("back")));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(UIOptionsTest, EverySwitchWritesItsStaticUnderItsKey) {
  struct Case {
    int32_t index;
    const char* key;
    bool* target;
    bool inverted;
  } cases[] = {{2, "notify_away", &mining::npc::NPC::NOTIFY_AWAY, false},
               {3, "blueprint_all", &mining::ui::InventoryList::BLUEPRINT_ALL, false},
               {4, "move_all", &Player::MOVE_ALL, false},
               {5, "warn_toss", &Player::WARN_TOSS, false},
               {6, "item_discover", &Player::ITEM_DISCOVER, false},
               {7, "no_count", &Main::NO_COUNT, true}};
  for (const Case& c : cases) {
    auto option = item<mining::ui::BoolValue>(c.index);
    ASSERT_TRUE(option) << c.key;
    for (bool v : {false, true}) {
      option->setValue(v);
      EXPECT_EQ(option->getValue(), v) << c.key;
      EXPECT_EQ(*c.target, v != c.inverted) << c.key;
      EXPECT_EQ(stored(c.key), rt::Dynamic(v != c.inverted)) << c.key;
    }
  }
  EXPECT_EQ(item<mining::ui::BoolValue>(7)->id.std(), "prompt_count");
  EXPECT_TRUE(stored("prompt_count").isNull());
}

TEST_F(UIOptionsTest, TextSpeedAndFadeAreSlidersOverTheirStatics) {
  auto speed = item<mining::ui::_UIOptions::TextSpeed>(0);
  EXPECT_EQ(speed->id.std(), "textspeed");
  EXPECT_DOUBLE_EQ(speed->getValue(), 0.2);  // the default 4
  speed->setValue(0);
  EXPECT_DOUBLE_EQ(orvexfl::RevealText::TEXT_SPEED, 0);
  EXPECT_EQ(stored("text_speed"), rt::Dynamic(0.0));
  speed->setValue(0.0625);
  EXPECT_DOUBLE_EQ(orvexfl::RevealText::TEXT_SPEED, 1.25);
  data()->set(rt::Atom("text_speed"), rt::Dynamic(6.0));
  speed->updateSettings();
  EXPECT_DOUBLE_EQ(orvexfl::RevealText::TEXT_SPEED, 6.0);

  auto fade = item<mining::ui::_UIOptions::FadeUI>(8);
  fade->setValue(0.5);
  EXPECT_DOUBLE_EQ(mining::ui::GUI::FADE, 0.5);
  EXPECT_EQ(stored("fade_ui"), rt::Dynamic(0.5));
  data()->remove(rt::Atom("fade_ui"));
  fade->setValue(0.5);  // the value it has: nothing written
  EXPECT_TRUE(stored("fade_ui").isNull());
}

TEST_F(UIOptionsTest, TheNotificationChoicesWrapAndAreNamedAtHalfSize) {
  auto hide = item<mining::ui::_UIOptions::HideNotifications>(1);
  EXPECT_DOUBLE_EQ(hide->getSize(), 0.5);
  NotificationQueue::OPTIONS = 0;
  hide->setOption(hide->getOption() - 1);
  EXPECT_EQ(NotificationQueue::OPTIONS, 7);
  EXPECT_EQ(hide->optionToString(7),
            orvex::common::Lang::getText(rt::String("options"), rt::String("hide_queue_element_critical")));
  hide->setOption(hide->getOption() + 1);
  EXPECT_EQ(NotificationQueue::OPTIONS, 0);
  EXPECT_EQ(stored("notifications"), rt::Dynamic(0));
  // A stored value out of range names nothing; a step brings it back among
  // the eight flag sets.
  NotificationQueue::OPTIONS = 100;
  EXPECT_FALSE(hide->optionToString(hide->getOption()));
  hide->setOption(hide->getOption() + 1);
  EXPECT_EQ(NotificationQueue::OPTIONS, 101 % 8);
}

TEST_F(UIOptionsTest, LeftAndRightStepTheChoiceButPassTheCheckBoxes) {
  auto w = open();
  NotificationQueue::OPTIONS = 2;
  ASSERT_TRUE(optiontest::select(w, "notifications"));
  EXPECT_TRUE(optiontest::tap("right"));
  EXPECT_EQ(NotificationQueue::OPTIONS, 3);
  ASSERT_TRUE(optiontest::select(w, "move_all"));
  auto e = rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("left"));
  w->tap(e);
  EXPECT_FALSE(e->isImmediatePropagationStopped());
}

}  // namespace
