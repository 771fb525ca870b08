// The core data's modify station: it takes any piece of equipment, the
// whetstone rune turns the worn hatchet into a keen one (and changes
// nothing else), the ember rune sets itself into what it modifies, the
// station lists its rune recipe, and its texts are there.

#include "mining/Iteration.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/CoreDataPlayerFixture.hpp"
#include "mining/ui/CraftingWindow.hpp"

using mining::item::ItemInfo;
using mining::structure::Modify;

namespace {

// Both tests start from a station built out of the loaded core definitions, with the player
// fixture supplying the inventory that the slots are filled from.
class ModifyStationDataTest : public playertest::CoreDataPlayerFixture {
 protected:
  void SetUp() override {
    loadCore({"enchanting.xml", "modify_station.xml"});
    auto info = mining::structure::StructureInfo::getStructure(rt::String("modify_station"));
    // An id that is not registered leaves the station null, so each test asserts it first and
    // fails there instead of dereferencing null.
    station = info ? rt::as<Modify>(info->create(0, 0)) : nullptr;
  }
  void TearDown() override {
    // The reference is dropped before the base class tears down what the station was built on.
    station = nullptr;
    CoreDataPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  void put(int slot, const char* id) {
    player->inventory->addItems(item(id), 1);
    // The ItemParent names the player's inventory, so the item is added there first.
    station->getSlot(slot)->setItem(rt::Dynamic(player), rt::make<mining::item::ItemParent>(
                                                             player->inventory, item(id), 1, 0, rt::String()));
  }

  rt::Ref<Modify> station;
};

TEST_F(ModifyStationDataTest, TheStationTakesAnyEquipmentAndItsRunesWork) {
  ASSERT_TRUE(station);
  EXPECT_EQ(station->modifySlot, rt::String("all"));
  for (const char* id : {"worn_hatchet", "keen_hatchet", "familiar_collar", "ash_blade"})
    EXPECT_TRUE(station->canModify(item(id))) << id;
  // Counterpart to the loop above: without a refusal, a station that admitted everything would
  // pass.
  EXPECT_FALSE(station->canModify(item("spark_dust")));
  // The third case below rests on this: ember_rune transforms nothing, so its result comes from
  // its modifiers.
  EXPECT_TRUE(ItemInfo::hasModifiers(item("ember_rune")));

  // The first row swaps the item and leaves "m" empty; the last keeps worn_hatchet and records
  // ember_rune in "m". In the middle row ash_blade yields nothing, although the station admits it.
  struct Case {
    const char* item;
    const char* rune;
    const char* made;  // null: nothing
    const char* m;     // the "m" parameter of the result
  } cases[] = {{"worn_hatchet", "whetstone_rune", "keen_hatchet", ""},
               {"ash_blade", "whetstone_rune", nullptr, ""},
               {"worn_hatchet", "ember_rune", "worn_hatchet", "ember_rune"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " + " + c.rune);
    // slotCreates leaves the slots filled, so each pass puts its items over those of the pass
    // before.
    put(0, c.item);
    put(1, c.rune);
    rt::Ref<mining::item::Item> made = station->slotCreates(player);
    if (!c.made) {
      EXPECT_FALSE(made);
      continue;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->info.get(), item(c.made).get());
    const rt::String m = ItemInfo::getParameter(made->getNameStr(), rt::String("m"));
    // A name without an "m" parameter gives null, which is folded to "" to match the table.
    EXPECT_EQ(m.isNull() ? std::string() : m.std(), c.m);
  }
}

TEST_F(ModifyStationDataTest, TheStationListsItsRuneRecipeAndHasItsTexts) {
  ASSERT_TRUE(station);
  std::vector<std::string> ids;
  mining::Iteration::forEach(
      rt::Dynamic(mining::ui::CraftingWindow::getRecipes(player, station->info->xml)),
      [&](const rt::Dynamic& r) { ids.push_back(r.as<mining::item::Recipe>()->id.std()); });
  // Comparing the whole list also catches an extra recipe, not just a missing one.
  EXPECT_EQ(ids, std::vector<std::string>{"modify_station_ember_rune"});
  ASSERT_TRUE(playertest::loadCoreTexts("modify_station.xml"));
  struct Text {
    const char* section;
    const char* id;
    const char* en;
  } texts[] = {{"structure", "modify_station", "Modify station"}, {"common", "creates", "Creates"},
               {"controls", "equipment", "Equipment"},            {"actions", "enchant", "Enchant"},
               {"item.names", "whetstone_rune", "Whetstone rune"}};
  for (const Text& t : texts)
    EXPECT_EQ(orvex::common::Lang::getText(t.section, t.id)->get().toString().std(), t.en) << t.id;
}

}  // namespace
