// The core data's burrow on the GL renderer (Mesa under Xvfb), housing a
// burrower that misses 10 of its 30 food units, with three marsh eggs in the
// player's inventory: operated by the player, its window lists the animal
// row first (captioned "Burrower", the burrower's icon and name), then the
// feeding recipe; right of the list stands the food gauge with the burrower
// above it, and below the list the burrow's remove button.
//   golden/lair_window.png             as opened, the focus on the animal row
//                                      (the pane empty, so the gauge shows);
//   golden/lair_window_animal_row.png  the focus moved down to the feeding
//                                      recipe and back up onto the animal row,
//                                      whose burrower the details pane shows:
//                                      by the arrow keys, and the same by the
//                                      gamepad's stick.
// The whole UI container is drawn at twice its size (CRAGMERE_UPDATE_GOLDEN=1
// writes the pictures anew). A table of key presses walks the rows, and
// feeding from the keyboard fills the gauge.

#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/support/AnimalWindowScene.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/LairWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"

namespace {

using mining::structure::Lair;
using mining::ui::_Lair::LairWindow;

class LairWindowPixelTest : public animalwindow::AnimalWindowScene {
 protected:
  rt::Ref<LairWindow> openBurrow() {
    control();
    give("marsh_egg", 3);
    burrow = rt::as<Lair>(place("burrow", 416));
    EXPECT_TRUE(burrow);
    if (!burrow) return nullptr;
    burrow->setAnimal(rt::String("burrower"), rt::Dynamic(20));
    EXPECT_EQ(burrow->get_animal()->value, 10);
    rt::Ref<LairWindow> w = open<LairWindow>(burrow);
    EXPECT_TRUE(w && w->animalRow());
    return w && w->animalRow() ? w : nullptr;
  }
  // The focus is on the animal row and the pane shows the burrower.
  void expectBurrowerShown(const rt::Ref<LairWindow>& w) {
    EXPECT_EQ(focus(w), "animal");
    EXPECT_EQ(w->details->info.as<rt::Object>().get(), static_cast<rt::Object*>(burrow->get_animal().get()));
    EXPECT_TRUE(w->details->get_visible());
  }
  rt::Ref<Lair> burrow;
};

TEST_F(LairWindowPixelTest, TheKeysWalkTheRows) {
  rt::Ref<LairWindow> w = openBurrow();
  ASSERT_TRUE(w);
  struct Step {
    int32_t key;
    const char* focus;
  };
  const Step steps[] = {
      {stageinput::KEY_DOWN, "feed_burrower"},  // from the animal row onto the feeding recipe
      {stageinput::KEY_DOWN, "animal"},         // past the last row: round to the first
      {stageinput::KEY_UP, "feed_burrower"},    // and up past the first to the last
      {stageinput::KEY_UP, "animal"},
      {stageinput::KEY_RIGHT, "close"},         // across to the close button
      {stageinput::KEY_LEFT, "animal"},         // back onto the row level with it, the top one
  };
  std::string path = focus(w);
  std::string expected = "animal";
  for (const Step& s : steps) {
    key(s.key);
    path += " " + focus(w);
    expected += std::string(" ") + s.focus;
  }
  EXPECT_EQ(path, expected);
}

TEST_F(LairWindowPixelTest, AsOpened) {
  rt::Ref<LairWindow> w = openBurrow();
  ASSERT_TRUE(w);
  EXPECT_EQ(focus(w), "animal");
  EXPECT_FALSE(w->details->get_visible());
  EXPECT_TRUE(w->feed->get_visible());
  EXPECT_EQ(w->feed->fuel_num->get().toString().std(), "20/30");
  EXPECT_GT(w->feedLabel->get_numChildren(), 0);  // the burrower over the gauge
  shot("lair_window.png");
}

TEST_F(LairWindowPixelTest, TheAnimalRowReachedByKeyboard) {
  rt::Ref<LairWindow> w = openBurrow();
  ASSERT_TRUE(w);
  key(stageinput::KEY_DOWN);
  EXPECT_EQ(focus(w), "feed_burrower");
  key(stageinput::KEY_UP);
  expectBurrowerShown(w);
  shot("lair_window_animal_row.png");
}

TEST_F(LairWindowPixelTest, TheAnimalRowReachedByGamepad) {
  rt::Ref<LairWindow> w = openBurrow();
  ASSERT_TRUE(w);
  stick(1, 0.9);
  EXPECT_EQ(focus(w), "feed_burrower");
  stick(1, -0.9);
  expectBurrowerShown(w);
  shot("lair_window_animal_row.png");  // as by the keys
}

TEST_F(LairWindowPixelTest, FeedingFromTheKeyboardFillsTheGauge) {
  rt::Ref<LairWindow> w = openBurrow();
  ASSERT_TRUE(w);
  mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
  key(stageinput::KEY_DOWN);
  key(stageinput::KEY_ENTER);
  // One egg fills the 10 units it misses: the count offered starts there.
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  rt::Ref<mining::ui::ItemCountPrompt> prompt = mining::ui::ItemCountPrompt::opened->get(0);
  mining::ui::ItemCountPrompt::opened = nullptr;
  EXPECT_EQ(prompt->max, 1);
  prompt->choose(1);
  EXPECT_EQ(burrow->get_animal()->value, 0);
  EXPECT_EQ(w->feed->fuel_num->get().toString().std(), "30/30");
  EXPECT_EQ(player()->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("marsh_egg"))), 2);
  // The pane shows the feeding recipe again, with the count left.
  EXPECT_EQ(w->details->info.as<rt::Object>().get(), static_cast<rt::Object*>(
                                                         mining::item::Recipe::get(rt::String("feed_burrower")).get()));
}

}  // namespace
