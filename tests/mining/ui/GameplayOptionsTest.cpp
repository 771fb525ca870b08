// The gameplay options list: its rows and description pane, what every option
// writes into its static and its settings key, left and right on its rows,
// and the flush when it closes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/support/OptionListFixture.hpp"
#include "mining/support/OptionWindows.hpp"
#include "mining/ui/AutoCollect.hpp"
#include "mining/ui/GameplayOptions.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/StorehousePriority.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "mining/support/WindowSteps.hpp"

using mining::Main;
using mining::Player;
using mining::ui::GameplayOptions;

namespace {

// Item indexes used with item() match the row order the first test lists: 0 is max_overweight, 9
// is allow_flash. Inserting or moving an option shifts the indexes in the tests below. The "back"
// row comes after them and has no value behind it here.
class GameplayOptionsTest : public optiontest::OptionListFixture<GameplayOptions> {};

TEST_F(GameplayOptionsTest, TheListShowsItsOptionsAndDescribesTheHoveredOne) {
  auto w = open();
  EXPECT_EQ(optiontest::idsOf(w),
            (std::vector<std::string>{"max_overweight", "auto_heal", "auto_stamina", "auto_collect", "blueprint_place",
                                      "talk_quest", "mine_walkways", "hotkey_switch", "storehouse_priority",
                                      "allow_flash", "back"}));
  EXPECT_EQ(w->get_x(), 3);
  EXPECT_TRUE(optiontest::shows(w, orvex::common::Lang::getText(rt::String("options"), rt::String("gameplay"))));
  EXPECT_EQ(w->details->get_x(), 180);
  // The first row is selected as the window opens: its description shows.
  auto describes = [](const char* id) {
    return orvex::common::Lang::getText(rt::String("option.descriptions"), rt::String(id))->get().toString();
  };
  EXPECT_EQ(w->details->info, describes("max_overweight"));
  EXPECT_TRUE(w->details->get_visible());
  w->onHover(rt::Dynamic(rt::String("auto_heal")));
  EXPECT_EQ(w->details->info, describes("auto_heal"));
  EXPECT_TRUE(w->details->get_visible());
  // Ten options plus "back" make 11 rows, with 8 pixels added to the total height. The pane is
  // centred on that height and rounded half up: if the spare space were 149, half is 74.5 and the
  // pane would sit at y 75.
  const double rows = 11 * mining::ui::OptionRenderer::rowHeight() + 8;
  EXPECT_EQ(w->details->get_y(), std::floor((rows - w->details->_height) * 0.5 + 0.5));
  EXPECT_GT(w->details->_height, 0);
  w->onHover(rt::Dynamic(rt::String("no such option")));
  EXPECT_FALSE(w->details->get_visible());
  // Hovering a known row brings the pane back first, so the next check shows that a null hover
  // hides it by itself and does not just find it still hidden from the unknown id.
  w->onHover(rt::Dynamic(rt::String("auto_heal")));
  w->onHover(rt::Dynamic());
  EXPECT_FALSE(w->details->get_visible());
  w->onSelect(rt::Dynamic(rt::String("auto_heal")));  // the row toggles itself, the window does nothing
  EXPECT_TRUE(w->get_parent());
  w->onSelect(rt::Dynamic(rt::String("back")));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
}

// Each case ties one item index to the id, which doubles as the settings key, and to the static
// the game reads. Index 0 (a slider) and 3 (a three-way choice) are left out because they are not
// BoolValue items and have their own tests.
TEST_F(GameplayOptionsTest, EverySwitchWritesItsStaticAndItsKey) {
  struct Case {
    int32_t index;
    const char* key;
    bool* target;
  } cases[] = {{1, "auto_heal", &Player::AUTO_HEAL},
               {2, "auto_stamina", &Player::AUTO_STAMINA},
               {4, "blueprint_place", &Player::BLUEPRINT_PLACE},
               {5, "talk_quest", &Player::TALK_QUEST},
               {6, "mine_walkways", &mining::world::Area::MINE_WALKWAYS},
               {7, "hotkey_switch", &Player::HOTKEY_SWITCH},
               {8, "storehouse_priority", &Player::STOREHOUSE_PRIORITY},
               {9, "allow_flash", &Main::ALLOW_FLASH}};
  for (const Case& c : cases) {
    auto option = item<mining::ui::BoolValue>(c.index);
    ASSERT_TRUE(option) << c.key;
    EXPECT_EQ(option->id.std(), c.key);
    for (bool v : {!*c.target, !!*c.target ? false : true, true}) {
      option->setValue(v);
      // One setValue must show up in three places: the static, the option's own getter and the
      // settings store.
      EXPECT_EQ(*c.target, v) << c.key;
      EXPECT_EQ(option->getValue(), v) << c.key;
      EXPECT_EQ(stored(c.key), rt::Dynamic(v)) << c.key;
    }
  }
}

// The limit is the slider position times 2000, cut down to a whole number. 0.9999 gives 1999.8 and
// so 1999, where rounding would give 2000.
TEST_F(GameplayOptionsTest, TheOverweightSliderCoversTwoThousandUnitsFloored) {
  auto overweight = item<mining::ui::_GameplayOptions::Overweight>(0);
  EXPECT_DOUBLE_EQ(overweight->getValue(), 0.5);  // the default 1000
  for (auto [value, limit] : std::vector<std::pair<double, int32_t>>{{0, 0}, {1, 2000}, {0.5, 1000}, {0.9999, 1999}}) {
    overweight->setValue(value);
    EXPECT_EQ(mining::renderer::PlayerRenderer::max_overweight, limit) << value;
    EXPECT_EQ(stored("max_overweight"), rt::Dynamic(limit)) << value;
  }
}

TEST_F(GameplayOptionsTest, AutoCollectWrapsAroundItsThreeChoices) {
  auto collect = item<mining::ui::AutoCollect>(3);
  // The choices run from -1 to 1. One step below -1 asks for -2 and lands on 1; one step above 1
  // asks for 2 and lands on -1.
  Player::AUTO_COLLECT = -1;
  collect->setOption(collect->getOption() - 1);
  EXPECT_EQ(Player::AUTO_COLLECT, 1);
  EXPECT_EQ(stored("auto_collect"), rt::Dynamic(1));
  collect->setOption(collect->getOption() + 1);
  EXPECT_EQ(Player::AUTO_COLLECT, -1);
  EXPECT_EQ(collect->optionToString(0), orvex::common::Lang::getText(rt::String("entry"), rt::String("default")));
  // Only setOption wraps. Asking for the text of 2, which is outside the range, gives nothing.
  EXPECT_FALSE(collect->optionToString(2));
  // The steps above left a value under this key, so it is removed first; a null afterwards then
  // proves that no write happened.
  data()->remove(rt::Atom("auto_collect"));
  collect->setOption(-1);  // no change: nothing written
  EXPECT_TRUE(stored("auto_collect").isNull());
}

TEST_F(GameplayOptionsTest, TheSameStorehousePriorityWritesNothing) {
  auto priority = item<mining::ui::StorehousePriority>(8);
  // The static is set directly, not through the option, so the starting value is known and no key
  // is written by the setup.
  Player::STOREHOUSE_PRIORITY = false;
  data()->remove(rt::Atom("storehouse_priority"));
  priority->setValue(false);
  EXPECT_TRUE(stored("storehouse_priority").isNull());
  priority->setValue(true);  // no local player: the static and the key only
  EXPECT_TRUE(Player::STOREHOUSE_PRIORITY);
  EXPECT_EQ(stored("storehouse_priority"), rt::Dynamic(true));
}

TEST_F(GameplayOptionsTest, LeftAndRightStepSlidersAndChoicesButPassCheckBoxes) {
  auto w = open();
  mining::renderer::PlayerRenderer::max_overweight = 1000;
  ASSERT_TRUE(optiontest::select(w, "max_overweight"));
  EXPECT_TRUE(optiontest::tap("right"));
  // One step is a sixteenth of the slider: 0.5 becomes 0.5625, and 0.5625 times 2000 is 1125.
  EXPECT_EQ(mining::renderer::PlayerRenderer::max_overweight, 1125);
  Player::AUTO_COLLECT = 0;
  ASSERT_TRUE(optiontest::select(w, "auto_collect"));
  EXPECT_TRUE(optiontest::tap("left"));
  EXPECT_EQ(Player::AUTO_COLLECT, -1);
  for (const char* id : {"auto_heal", "back"}) {
    ASSERT_TRUE(optiontest::select(w, id));
    const bool heal = Player::AUTO_HEAL;
    // The event is made here and handed straight to the window so that its propagation flag can be
    // read afterwards. Not stopped means that later listeners still get the key, and the check box
    // must not have changed either.
    auto e = rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("right"));
    w->tap(e);
    EXPECT_FALSE(e->isImmediatePropagationStopped()) << id;
    EXPECT_EQ(Player::AUTO_HEAL, heal) << id;
  }
}

TEST_F(GameplayOptionsTest, TwoWindowsShowTheSameCurrentValues) {
  auto first = open();
  item<mining::ui::BoolValue>(1)->setValue(false);
  // The first window is closed and settled before the second opens, so the value can't come from a
  // window still showing. The equal child counts show that opening again neither adds nor loses
  // rows.
  first->close();
  model_test::settle(first);
  auto second = open();
  EXPECT_FALSE(item<mining::ui::BoolValue>(1)->getValue());
  EXPECT_EQ(second->sprite->get_numChildren(), first->sprite->get_numChildren());
}

TEST_F(GameplayOptionsTest, LeavingTheStageFlushesTheStore) {
  auto w = open();
  item<mining::ui::BoolValue>(9)->setValue(false);
  w->destroy(nullptr);  // no removal event: nothing reaches the disk
  // Closing the stores makes the next getLocal read what was saved. The null below also shows that
  // closeAll does not itself write pending values.
  platform::SharedObject::closeAll();
  auto reopened = platform::SharedObject::getLocal(rt::String("settings"),
                                                   orvexfl::adv::AdvApp::storeFolder(rt::String(Main::PRODUCT)));
  EXPECT_TRUE(reopened->data->get(rt::Atom("allow_flash")).isNull());
  // The options write through AdvApp::settings, so it must point at the reopened store before the
  // next setValue; otherwise the value would go to the closed one.
  orvexfl::adv::AdvApp::settings = reopened;
  w->init(nullptr);
  // ALLOW_FLASH is already false from the first half, so this switch has to write its key even
  // when the value does not change, unlike the storehouse priority.
  item<mining::ui::BoolValue>(9)->setValue(false);
  // Taking the window off its parent is the step that saves; the destroy call above skipped it.
  w->get_parent()->removeChild(w);
  platform::SharedObject::closeAll();
  reopened = platform::SharedObject::getLocal(rt::String("settings"),
                                              orvexfl::adv::AdvApp::storeFolder(rt::String(Main::PRODUCT)));
  EXPECT_EQ(reopened->data->get(rt::Atom("allow_flash")), rt::Dynamic(false));
}

}  // namespace
