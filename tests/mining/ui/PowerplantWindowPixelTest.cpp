// The core data's dragon furnace on the GL renderer (Mesa under Xvfb),
// holding 100 of 400 fuel units and housing an ember drake that has eaten
// 50 of its 200 food units: operated by the player, its window lists the
// coal recipe and, at the end, the animal row (captioned "Familiar", the
// drake's icon and name); right of the list stand the food gauge with the
// drake above it and the fuel gauge below. The focus is moved onto the
// animal row, whose drake the details pane then shows:
//   golden/powerplant_window_keyboard.png  by the arrow keys;
//   golden/powerplant_window_gamepad.png   by the gamepad's stick.
// The whole UI container is drawn at twice its size (CRAGMERE_UPDATE_GOLDEN=1
// writes the pictures anew). A table of key presses walks the rows.

#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/structure/support/AnimalWindowScene.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/PowerplantWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"

namespace {

using mining::structure::Powerplant;
using mining::ui::PowerplantWindow;

class PowerplantWindowPixelTest : public animalwindow::AnimalWindowScene {
 protected:
  rt::Ref<PowerplantWindow> openFurnace() {
    control();
    give("coal", 3);
    furnace = rt::as<Powerplant>(place("power_plant", 416));
    EXPECT_TRUE(furnace);
    if (!furnace) return nullptr;
    furnace->fuel = 100;
    furnace->set_animal(rt::make<mining::item::Item>(mining::item::ItemInfo::get(rt::String("ember_drake")), 50,
                                                     rt::String()));
    rt::Ref<PowerplantWindow> w = open<PowerplantWindow>(furnace);
    EXPECT_TRUE(w && w->animalRow());
    return w && w->animalRow() ? w : nullptr;
  }
  // The focus is on the animal row and the pane shows the drake.
  void expectDrakeShown(const rt::Ref<PowerplantWindow>& w) {
    EXPECT_EQ(focus(w), "animal");
    EXPECT_EQ(w->details->info.as<rt::Object>().get(), static_cast<rt::Object*>(furnace->get_animal().get()));
    EXPECT_TRUE(w->feed->get_visible());
    EXPECT_EQ(w->feed->fuel_num->get().toString().std(), "150/200");
    EXPECT_EQ(w->gauge->fuel_num->get().toString().std(), "100/400");
  }
  rt::Ref<Powerplant> furnace;
};

TEST_F(PowerplantWindowPixelTest, TheKeysWalkTheRows) {
  rt::Ref<PowerplantWindow> w = openFurnace();
  ASSERT_TRUE(w);
  struct Step {
    int32_t key;
    const char* focus;
  };
  const Step steps[] = {
      {stageinput::KEY_DOWN, "animal"},            // from the fuel recipe onto the animal row
      {stageinput::KEY_DOWN, "power_plant_coal"},  // past the last row: round to the first
      {stageinput::KEY_UP, "animal"},              // and up past the first to the last
      {stageinput::KEY_RIGHT, "close"},            // across to the close button
      {stageinput::KEY_LEFT, "power_plant_coal"},  // back onto the row level with it, the top one
      {stageinput::KEY_UP, "animal"},
  };
  std::string path = focus(w);
  std::string expected = "power_plant_coal";
  for (const Step& s : steps) {
    key(s.key);
    path += " " + focus(w);
    expected += std::string(" ") + s.focus;
  }
  EXPECT_EQ(path, expected);
}

TEST_F(PowerplantWindowPixelTest, AsOpened) {
  rt::Ref<PowerplantWindow> w = openFurnace();
  ASSERT_TRUE(w);
  // The focus on the first row; the pane empty, so both gauges show.
  EXPECT_EQ(focus(w), "power_plant_coal");
  EXPECT_FALSE(w->details->get_visible());
  EXPECT_TRUE(w->feed->get_visible());
  EXPECT_EQ(w->feed->fuel_num->get().toString().std(), "150/200");
  EXPECT_EQ(w->gauge->fuel_num->get().toString().std(), "100/400");
  EXPECT_GT(w->feedLabel->get_numChildren(), 0);  // the drake over the food gauge
  shot("powerplant_window.png");
}

TEST_F(PowerplantWindowPixelTest, TheAnimalRowReachedByKeyboard) {
  rt::Ref<PowerplantWindow> w = openFurnace();
  ASSERT_TRUE(w);
  key(stageinput::KEY_DOWN);
  expectDrakeShown(w);
  shot("powerplant_window_animal_row.png");
}

TEST_F(PowerplantWindowPixelTest, TheAnimalRowReachedByGamepad) {
  rt::Ref<PowerplantWindow> w = openFurnace();
  ASSERT_TRUE(w);
  stick(1, -0.9);  // up, round to the last row
  expectDrakeShown(w);
  shot("powerplant_window_animal_row.png");  // as by the keys
}

}  // namespace
