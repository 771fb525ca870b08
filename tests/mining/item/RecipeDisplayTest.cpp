// Recipes made on demand (fuel, repair) and what every recipe shows.
#include <gtest/gtest.h>

#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreTexts.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Std.hpp"
#include "support/Paths.hpp"

using mining::item::ItemInfo;
using mining::item::Recipe;

namespace {

// Builds on the inventory fixture and adds the recipe texts, since several names checked here are
// looked up in them. The item bar brings durability 100 and a name of its own for the created-item
// cases.
class RecipeDisplayTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    ASSERT_TRUE(playertest::loadCoreTexts("recipes.xml"));
    coal = def("<item id='coal_lump'/>");
    bar = def("<item id='bar' name='>>Bar' durability='100'/>");
  }
  // Reads the observable at the moment of the call, so one that was kept can be read again after a
  // change. Anything that is no Mutable gives "(none)", which fails a comparison instead of
  // crashing the test.
  static std::string text(const rt::Dynamic& observable) {
    auto m = observable.as<orvex::common::mutables::Mutable>();
    return m ? m->get().toString().std() : "(none)";
  }
  static rt::Ref<Recipe> make(const std::string& xml) { return rt::make<Recipe>(model_test::view(xml)); }
  rt::Ref<ItemInfo> coal, bar;
};

TEST_F(RecipeDisplayTest, AFuelRecipeBurnsOneItemAndReadsAsTheFuelWord) {
  rt::Ref<Recipe> r = Recipe::createFuel(coal, 25);
  EXPECT_EQ(r->id.std(), "fuel_coal_lump");
  EXPECT_FALSE(r->creates);
  EXPECT_EQ(r->fuel, 25);
  ASSERT_EQ(r->numRequirements(), 1);
  EXPECT_EQ(r->requires_->get(0)->id.std(), "coal_lump");
  EXPECT_EQ(r->requires_->get(0)->count, 1);
  EXPECT_TRUE(r->types && r->types->size() == 0);
  // The recipe is built from the item alone: no element stands behind it, and it is not registered
  // under its id, so exists() does not find it.
  EXPECT_FALSE(r->xml);
  EXPECT_FALSE(Recipe::exists(r->id));
  EXPECT_EQ(r->getFirstRequirement(), coal);
  EXPECT_EQ(text(r->getName()), "Fuel: 25");
  // While the details name the fuel, that name replaces the word.
  Recipe::fuelName = rt::String(">>Oil");
  EXPECT_EQ(text(r->getName()), "Oil: 25");
  // A name that is no reference: the "common" text of that id.
  Recipe::fuelName = rt::String("coins");
  EXPECT_EQ(text(r->getName()),
            orvex::common::Lang::getText(rt::String("common"), rt::String("coins"))->get().toString().std() + ": 25");
  // fuelName is static and would change the name of later fuel recipes too, so it goes back to
  // null before the default word is checked again.
  Recipe::fuelName = rt::String();
  // The name follows a change of language.
  rt::Dynamic name = r->getName();
  // The observable was fetched before the switch and is only read after it, so the same object has
  // to deliver the new word.
  orvex::common::Lang::setLang(rt::String("de"));
  EXPECT_EQ(text(name), "Brennstoff: 25");
}

TEST_F(RecipeDisplayTest, RepairRecipesNameTheirItemValueNameAndFlag) {
  def("<item id='cloth'/>");
  rt::Ref<ItemInfo> vest = def(
      "<item id='vest' durability='90'><repair><item id='cloth' count='2'/><flag id='tailor'/></repair>"
      "<repair><item id='bar'/></repair></item>");
  // The id joins item, value, name and flag, so repairs that differ in one of them get different
  // ids. A null name is written as "null".
  rt::Ref<Recipe> worn = Recipe::createRepair(vest, 40, rt::String(), false);
  rt::Ref<Recipe> equipped = Recipe::createRepair(vest, 40, rt::String(), true);
  EXPECT_EQ(worn->id.std(), "repair_vest_40_null_false");
  EXPECT_EQ(equipped->id.std(), "repair_vest_40_null_true");
  // The last argument decides the fuel: 1 when it is false, -1 when it is true.
  EXPECT_EQ(worn->fuel, 1);
  EXPECT_EQ(equipped->fuel, -1);
  ASSERT_TRUE(worn->creates);
  EXPECT_EQ(worn->creates->item, vest);
  EXPECT_EQ(worn->creates->value, 40);
  EXPECT_EQ(worn->creates->count, 1);
  // Only the first "repair" element supplies requirements.
  ASSERT_EQ(worn->numRequirements(), 2);
  EXPECT_EQ(worn->requires_->get(0)->id.std(), "cloth");
  EXPECT_EQ(worn->requires_->get(1)->type.std(), "flag");
  // The recipe keeps an element when the item has a "repair" child; made from the "repair"
  // attribute, as for the pick below, it has none.
  EXPECT_TRUE(worn->xml);
  EXPECT_EQ(Recipe::createRepair(vest, 3, rt::String("Lucky"), false)->id.std(), "repair_vest_3_Lucky_false");

  rt::Ref<Recipe> byAttribute = Recipe::createRepair(def("<item id='pick' repair='bar'/>"), 0, rt::String(), false);
  ASSERT_EQ(byAttribute->numRequirements(), 1);
  EXPECT_EQ(byAttribute->requires_->get(0)->id.std(), "bar");
  EXPECT_FALSE(byAttribute->xml);
  // An unknown item in the attribute still yields a recipe, with no requirement and one report.
  rt::Ref<Recipe> unknown = Recipe::createRepair(def("<item id='axe' repair='mithril'/>"), 0, rt::String(), false);
  EXPECT_EQ(unknown->numRequirements(), 0);
  EXPECT_EQ(traced("No Item found: mithril"), 1u);
}

TEST_F(RecipeDisplayTest, NamesComeFromTheTitleTheFuelOrTheCreatedItem) {
  EXPECT_EQ(text(make("<recipe id='r' creates='bar' title='>>Forged bar'/>")->getName()), "Forged bar");
  EXPECT_EQ(text(make("<recipe id='r' creates='bar'/>")->getName()), "Bar");
  EXPECT_EQ(text(make("<recipe id='r' creates='bar' name='Gleaming'/>")->getName()), "Gleaming");
  // Neither title nor item: the fuel form, also for no fuel at all.
  EXPECT_EQ(text(make("<recipe id='r'/>")->getName()), "Fuel: 0");
  // Fuel wins over "creates": the name is that of a fuel recipe although bar is a known item.
  EXPECT_EQ(text(make("<recipe id='r' creates='bar' fuel='7'/>")->getName()), "Fuel: 7");
  // A title that names no text falls back to the next rule.
  EXPECT_EQ(text(make("<recipe id='r' creates='bar' title='nosection.notext'/>")->getName()), "Bar");
}

TEST_F(RecipeDisplayTest, IconsSitOnATenPixelBaseline) {
  playertest::loadCoreArt("core_tiles.png", 16, 16, "tiles.xml");
  tiles::Tile::loadTilesheet(
      rt::String("short_tiles"),
      rt::Xml::parseElement(rt::String("<tilesheet id='short_tiles' sheet='core_tiles.png' width='16' height='10'/>")),
      rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/"));
  tiles::Tile::setTile(rt::String("short_stone"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile sheet='short_tiles' x='0' y='0'/>")));

  auto tall = make("<recipe id='r' icon='stone'/>")->createIcon().as<platform::display::Sprite>();
  ASSERT_TRUE(tall);
  ASSERT_EQ(tall->get_numChildren(), 1);
  // 10 - 16 = -6, so the 16 pixel tile is raised until it ends at y 10. The shift sits on a child
  // inside a sprite, so a caller can position the sprite without losing it.
  EXPECT_EQ(tall->getChildAt(0)->get_y(), -6);
  auto exact = make("<recipe id='r' icon='short_stone'/>")->createIcon().as<platform::display::DisplayObject>();
  ASSERT_TRUE(exact);
  // This tile is exactly 10 high: 10 - 10 = 0, so no shift is needed and it comes back with no
  // parent around it.
  EXPECT_EQ(exact->get_y(), 0);
  EXPECT_FALSE(exact->get_parent());
  EXPECT_TRUE(make("<recipe id='r' icon='no_such_tile'/>")->createIcon().isNull());
  EXPECT_TRUE(make("<recipe id='r'/>")->createIcon().isNull());
  // Without an icon of its own the recipe shows one for the created item.
  EXPECT_FALSE(make("<recipe id='r' creates='bar'/>")->createIcon().isNull());
  EXPECT_TRUE(make("<recipe id='r' creates='bar'/>")->getElement().isNull());
}

TEST_F(RecipeDisplayTest, InformationIsTheCreatedItemsLinesThenTheDescription) {
  auto target = rt::make<platform::display::Sprite>();
  // With nothing to show, addInfo returns the start y of 7 unchanged and adds no child; a
  // description that names no text counts as nothing.
  EXPECT_EQ(make("<recipe id='r'/>")->addInfo(target, 100, 0, 7), 7);
  EXPECT_EQ(make("<recipe id='r' description='no.such_text'/>")->addInfo(target, 100, 0, 7), 7);
  EXPECT_EQ(target->get_numChildren(), 0);

  auto itemOnly = rt::make<platform::display::Sprite>();
  const double afterItem = make("<recipe id='r' creates='bar' value='10'/>")->addInfo(itemOnly, 100, 0, 7);
  const double itemOnlyChildren = itemOnly->get_numChildren();
  auto both = rt::make<platform::display::Sprite>();
  const double afterBoth =
      make("<recipe id='r' creates='bar' value='10' description='recipe.iron_bar_bulk_info'/>")->addInfo(both, 100, 0, 7);
  // Compared with the item-only run and not with fixed numbers, so font and line height do not
  // matter.
  EXPECT_GT(afterBoth, afterItem);
  EXPECT_GT(both->get_numChildren(), itemOnlyChildren);
}

}  // namespace
