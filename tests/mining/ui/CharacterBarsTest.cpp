// The vitals block: which rows it builds, their layout and scale, and the
// numbers following the player's events while it is on the stage.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/CharacterBars.hpp"
#include "mining/ui/support/PanelFixture.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::CharacterBars;

class CharacterBarsTest : public paneltest::PanelFixture {
 protected:
  // A storage of the player holding `value` of `max` (the cached numbers the
  // block reads).
  rt::Ref<mining::item::Storage> storage(const char* name, int32_t value, int32_t max) {
    // Only the cached fields are written and no event is sent, so a test that changes them later
    // dispatches Stat::UPDATED itself before it reads the text.
    rt::Ref<mining::item::Storage> s = player->getStorage(rt::String(name));
    s->cached_value = value;
    s->cached_max_value = max;
    return s;
  }
  // The definitions sit in one map of StatusBars, not in a block. Call this before the block is
  // made, because the rows are built in its constructor.
  void barDef(const char* name, const char* tile) {
    mining::ui::StatusBars::barDefs->set(rt::String(name), rt::make<mining::ui::BarDef>(rt::String(tile), 0));
  }
  void oxygenFlag() { player->state->flags->set(rt::String("show_oxygen"), true); }
  // The text sprites of the block, in child order.
  static std::vector<std::string> texts(const rt::Ref<CharacterBars>& b) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < b->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(b->getChildAt(i))) out.push_back(text(t));
    return out;
  }
};

TEST_F(CharacterBarsTest, RowsScaleAndHeightFollowWhatThePlayerHas) {
  const int32_t L = lh();
  // With a line height of zero the height formula below would no longer depend on the number of
  // rows.
  ASSERT_GT(L, 0);
  struct Case {
    const char* what;
    bool oxygen;
    int32_t storages;  // "power" rows (one storage at most here)
    int32_t rows;
    double scale;
  };
  // Three rows keep full size whichever they are, and the fourth halves the block. So the height
  // is 3 * L + 3 for three rows, but 0.5 * 4 * L + 3 = 2 * L + 3 for four.
  for (const Case& c : std::vector<Case>{{"vitals only", false, 0, 2, 1},
                                         {"oxygen", true, 0, 3, 1},
                                         {"oxygen and power", true, 1, 4, 0.5},
                                         {"power", false, 1, 3, 1}}) {
    // Each case needs a new start: the oxygen flag set for the third case would otherwise still
    // hold in the fourth, which expects no oxygen row.
    fresh();
    if (c.oxygen) oxygenFlag();
    if (c.storages) storage("power", 5, 10);
    auto b = rt::make<CharacterBars>(player, 114, 3);
    EXPECT_EQ(b->rows(), c.rows) << c.what;
    EXPECT_EQ(b->get_scaleX(), c.scale) << c.what;
    EXPECT_EQ(b->get_scaleY(), c.scale) << c.what;
    EXPECT_EQ(b->get_x(), 3) << c.what;
    EXPECT_EQ(b->get_y(), 3) << c.what;
    EXPECT_EQ(b->_height, static_cast<int32_t>(std::floor(c.scale * c.rows * L + 3 + 0.5))) << c.what;
    EXPECT_EQ(b->oxygen != nullptr, c.oxygen) << c.what;
    EXPECT_EQ(b->storage->exists(rt::String("power")), c.storages == 1) << c.what;
  }
}

TEST_F(CharacterBarsTest, StoragesWithoutMaximumDefinitionOrTextAndCoinsGetNoRow) {
  // Coins get a definition and a maximum here, so neither of those can be the reason that their
  // row is left out.
  barDef("coins", "coin");
  barDef("nameless", "power");  // no "common" text
  storage("coins", 5, 10);
  storage("power", 3, 0);       // no maximum
  storage("durability", 1, 2);  // a text, but no bar definition
  storage("nameless", 1, 2);
  auto b = rt::make<CharacterBars>(player, 114, 3);
  // Just health and stamina remain, as each of the four storages fails one condition.
  EXPECT_EQ(b->rows(), 2);
  EXPECT_EQ(b->storage->size(), 0);
}

TEST_F(CharacterBarsTest, LabelsColonsAndTheSeventhRowStartingASecondColumn) {
  oxygenFlag();
  // Two vitals, oxygen and these four storages make seven rows, one more than a column holds.
  const char* names[] = {"power", "capacity", "efficiency", "depth"};
  for (const char* n : names) {
    barDef(n, "power");
    storage(n, 1, 2);
  }
  auto b = rt::make<CharacterBars>(player, 114, 3);
  ASSERT_EQ(b->rows(), 7);
  const int32_t L = lh();
  // The height counts the six rows of the full first column, not all seven: 0.5 * 6 * L + 3.
  EXPECT_EQ(b->_height, static_cast<int32_t>(std::floor(0.5 * 6 * L + 3 + 0.5)));
  // Children come in threes (label, icon, number) per row.
  ASSERT_EQ(b->get_numChildren(), 21);
  auto label = [&](int32_t row) { return rt::as<orvexfl::TextSprite>(b->getChildAt(row * 3)); };
  EXPECT_EQ(text(label(0)), "Health");
  EXPECT_EQ(text(label(1)), "Stamina");
  EXPECT_EQ(text(label(2)), "Oxygen:");
  EXPECT_EQ(text(label(3)), "Power:");
  auto seventh = label(6);
  // The second column starts at 114 - 3 = 111 with the icon, and the label stands 10 further
  // right, at 121. These are the block's own coordinates, so its scale of 0.5 is not in them.
  EXPECT_EQ(seventh->get_x(), 114 - 3 + 10);
  EXPECT_EQ(seventh->get_y(), 0);
  EXPECT_EQ(b->getChildAt(6 * 3 + 1)->get_x(), 114 - 3);
  // The sixth row closes the first column, five unscaled line heights down.
  EXPECT_EQ(label(5)->get_y(), 5 * L);
  // Storage icons of 8-pixel tiles keep their size.
  EXPECT_EQ(b->getChildAt(3 * 3 + 1)->get_scaleX(), 1);
}

TEST_F(CharacterBarsTest, SixteenPixelStorageIconsShowAtHalfSizeAndVitalIconsNever) {
  barDef("power", "sword");  // a 16-pixel tile
  storage("power", 1, 2);
  auto b = rt::make<CharacterBars>(player, 114, 3);
  ASSERT_EQ(b->rows(), 3);
  for (int32_t row : {0, 1}) EXPECT_EQ(b->getChildAt(row * 3 + 1)->get_scaleX(), 1) << row;
  // 16 * 0.5 = 8, so the larger tile takes the same room as the 8-pixel icons.
  EXPECT_EQ(b->getChildAt(2 * 3 + 1)->get_scaleX(), 0.5);
  EXPECT_EQ(b->getChildAt(2 * 3 + 1)->get_scaleY(), 0.5);
}

TEST_F(CharacterBarsTest, AMissingTileGivesAnEmptyIconAndTheRowStays) {
  barDef("power", "no_such_tile");
  storage("power", 1, 2);
  auto b = rt::make<CharacterBars>(player, 114, 3);
  ASSERT_EQ(b->rows(), 3);
  EXPECT_TRUE(loggedLine("No Tile found: no_such_tile"));
  // The empty container still takes its place among the children, which keeps the count of three
  // per row and so the index of every later row right.
  auto icon = rt::as<platform::display::DisplayObjectContainer>(b->getChildAt(2 * 3 + 1));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_numChildren(), 0);
  // The numbers are blank until the block is on the stage, so it is shown before the text is read.
  show(b);
  EXPECT_EQ(text(b->storage->get(rt::String("power"))), "1/2");
}

TEST_F(CharacterBarsTest, NumbersFollowTheEventsOnlyWhileOnTheStage) {
  oxygenFlag();
  // The maximum is large enough to be shortened (1500000 reads "1.5M"), while the small value
  // before the slash is written out.
  rt::Ref<mining::item::Storage> power = storage("power", 15, 1500000);
  auto b = rt::make<CharacterBars>(player, 114, 3);
  EXPECT_EQ(text(b->health), "");
  show(b);
  const std::string maxO = std::to_string(player->getMaxOxygen());
  EXPECT_EQ(text(b->health), "20/20");
  EXPECT_EQ(text(b->stamina), "30/30");
  EXPECT_EQ(text(b->oxygen), std::to_string(player->oxygen) + "/" + maxO);
  EXPECT_EQ(text(b->storage->get(rt::String("power"))), "15/1.5M");

  // The player's setters are enough to update their rows. The storage needs the event dispatched
  // by hand after its cached value changes.
  player->setHealth(15);
  player->setStamina(12);
  player->setOxygen(4);
  power->cached_value = 16;
  power->dispatchEvent(rt::make<rt::Event>(mining::Stat::UPDATED));
  EXPECT_EQ(text(b->health), "15/20");
  EXPECT_EQ(text(b->stamina), "12/30");
  EXPECT_EQ(text(b->oxygen), "4/" + maxO);
  EXPECT_EQ(text(b->storage->get(rt::String("power"))), "16/1.5M");
  // The block also keeps the text it last wrote for each row, with health at index 0.
  EXPECT_EQ(b->shown->get(0), rt::String("15/20"));

  // Any listed storage's "updated" rewrites every storage row.
  hide(b);
  barDef("depth", "power");
  rt::Ref<mining::item::Storage> depth = storage("depth", 1, 9);
  // The rows are fixed when a block is made, so the new storage needs a new block.
  b = rt::make<CharacterBars>(player, 114, 3);
  show(b);
  // Power changes without an event of its own. Its row can read 17 only because the event of depth
  // rewrites it too.
  power->cached_value = 17;
  depth->cached_value = 2;
  depth->dispatchEvent(rt::make<rt::Event>(mining::Stat::UPDATED));
  EXPECT_EQ(text(b->storage->get(rt::String("power"))), "17/1.5M");
  EXPECT_EQ(text(b->storage->get(rt::String("depth"))), "2/9");

  hide(b);
  // Off the stage the block misses this change and keeps the old text. Showing it again reads the
  // player afresh, without another event.
  player->setHealth(10);
  EXPECT_EQ(text(b->health), "15/20");
  show(b);
  EXPECT_EQ(text(b->health), "10/20");
}

TEST_F(CharacterBarsTest, NothingStaysAliveAfterTheBlockLeaves) {
  oxygenFlag();
  storage("power", 1, 2);
  testsupport::expectNoLiveGrowth([&] {
    auto b = rt::make<CharacterBars>(player, 114, 3);
    show(b);
    // Switching between 19 and 20 gives every round a real change of health, whatever the round
    // before left.
    player->setHealth(player->health == 20 ? 19 : 20);
    hide(b);
    // The console is emptied so that lines it keeps from a round do not count as growth.
    orvexfl::DeveloperConsole::clear();
  });
}

}  // namespace
