// Modifying stations: which items slot 0 admits, what a modifier makes of
// an item (transforms, the "m" parameter, nothing), crafting into the
// storehouse (and nothing when the slots make nothing), the record and the
// operate window.

#include "mining/structure/Modify.hpp"

#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/ModifyWindow.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/SlotRecords.hpp"

using namespace model_test;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::structure::Modify;
using mining::structure::Structure;
using objects_test::structureInfo;

namespace {

// Runs the station on a handful of made-up items, so each admission or result can be traced to an
// attribute visible in SetUp. Core data plays no part here.
class ModifyTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    // The modifiers differ in what they carry: rune has modifiers alone, shaper has two transforms
    // as well as modifiers, and pebble has neither. The other items vary slot, canModify, range
    // and the equip action, which decide admission.
    for (const char* text : {
             "<item id='collar' slot='familiar'/>",
             "<item id='locked_collar' slot='familiar' canModify='false'/>",
             "<item id='helm' slot='head'><action id='equip'/></item>",
             "<item id='stiff_helm' slot='head' canModify='false'><action id='equip'/></item>",
             "<item id='odd_stone' canModify='true'/>",
             "<item id='plain_stone'/>",
             "<item id='sling' slot='familiar' range='4' canModify='true'/>",
             "<item id='all_slot' slot='all'/>",
             "<item id='warded' slot='familiar'/>",
             "<item id='rune'><modifiers attack='1'/></item>",
             "<item id='shaper'><modifyTransform from='helm' to='nowhere'/>"
             "<modifyTransform from='collar' to='warded'/><modifiers defense='1'/></item>",
             "<item id='pebble'/>",
         })
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
    player = local();
    // Crafting delivers into the storehouse, so the player gets one made of a single empty
    // inventory; stored() looks there.
    auto parts = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    parts->push(rt::make<mining::item::Inventory>());
    player->storehouseInventory = rt::make<mining::item::CompoundInventory>(parts);
  }
  void TearDown() override {
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // The attributes are spliced into the definition, so an empty string gives a station with no
  // modifySlot at all. The id "bench" is also the one the record test expects in the saved bytes.
  static rt::Ref<Modify> station(const std::string& attrs = "") {
    return rt::cast<Modify>(
        structureInfo("<structure id='bench' type='modify' width='32' height='32' " + attrs + "/>")->create(0, 0));
  }
  // Writes the slots' item fields directly, past canModify, the player's inventory and the
  // "updated" event; a null id empties the slot. The first item gets value 7 so that a result can
  // be told apart: 7 means the item was carried over, 0 that it was newly made.
  static void fill(const rt::Ref<Modify>& m, const char* a, const char* b, const char* name = nullptr) {
    m->slots->get(0)->item = a ? rt::make<Item>(item(a), 7, name ? rt::String(name) : rt::String()) : nullptr;
    m->slots->get(1)->item = b ? rt::make<Item>(item(b), 0, rt::String()) : nullptr;
  }
  // Counts items that match in value and in name, so a result that lost either one is not found.
  int32_t stored(const char* id, int32_t value, const rt::String& name) {
    return player->storehouseInventory->getItemValueCount(item(id), value, name);
  }

  rt::Ref<mining::Player> player;
};

TEST_F(ModifyTest, SlotZeroAdmitsByEquipmentSlotAndCanModify) {
  // With the attribute absent, "familiar" applies: collar matches it and helm does not. odd_stone
  // has no slot but gets in through canModify='true', while canModify='false' shuts out
  // locked_collar and stiff_helm despite their slots. sling is refused even with a matching slot
  // and canModify='true', because it has a range. Under "all", helm with its equip action is
  // admitted and collar without one is not.
  struct Case {
    const char* modifySlot;  // null: attribute absent
    const char* id;
    bool admitted;
  } cases[] = {
      {nullptr, "collar", true},       {nullptr, "locked_collar", false}, {nullptr, "helm", false},
      {nullptr, "odd_stone", true},    {nullptr, "plain_stone", false},  {nullptr, "sling", false},
      {"all", "helm", true},           {"all", "stiff_helm", false},     {"all", "collar", false},
      {"all", "odd_stone", true},      {"all", "all_slot", true},        {"all", "sling", false},
      {"head", "helm", true},          {"head", "collar", false},
  };
  for (const Case& c : cases) {
    rt::Ref<Modify> m = station(c.modifySlot ? std::string("modifySlot='") + c.modifySlot + "'" : "");
    EXPECT_EQ(m->modifySlot, rt::String(c.modifySlot ? c.modifySlot : "familiar"));
    EXPECT_EQ(m->canModify(item(c.id)), c.admitted) << (c.modifySlot ? c.modifySlot : "-") << " " << c.id;
  }
}

TEST_F(ModifyTest, TheModifierDecidesTheResult) {
  rt::Ref<Modify> m = station();
  // A transform to a registered id: the new item, value 0, the custom name kept.
  fill(m, "collar", "shaper", "&Rex");
  rt::Ref<Item> made = m->slotCreates(player);
  ASSERT_TRUE(made);
  // Of shaper's two transforms the one whose "from" is collar applies, and it wins over shaper's
  // modifiers: the name below stays plain "&Rex", with no "m" added.
  EXPECT_EQ(made->info.get(), item("warded").get());
  EXPECT_EQ(made->value, 0);
  EXPECT_EQ(made->getNameStr(), rt::String("&Rex"));

  // A transform to an unregistered id falls back to the modifier rule (and is reported).
  fill(m, "helm", "shaper", "&Cap");
  made = m->slotCreates(player);
  ASSERT_TRUE(made);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No Item found: nowhere"));
  EXPECT_EQ(made->info.get(), item("helm").get());
  EXPECT_EQ(made->value, 7);
  // The modifier rule keeps the item and its value and writes the modifier's id into the name.
  // That mark is what blocks the second application below.
  EXPECT_EQ(ItemInfo::getParameter(made->getNameStr(), rt::String("m")), rt::String("shaper"));

  // The same modifier a second time gives nothing.
  m->slots->get(0)->item = made;
  EXPECT_FALSE(m->slotCreates(player));

  // A modifier without transform or "modifiers", an item with "range", an empty slot: nothing.
  fill(m, "collar", "pebble");
  EXPECT_FALSE(m->slotCreates(player));
  fill(m, "sling", "rune");
  // rune does work on a collar, and fill() skipped the admission check, so this shows slotCreates
  // itself refusing an item with a range.
  EXPECT_FALSE(m->slotCreates(player));
  fill(m, "collar", nullptr);
  EXPECT_FALSE(m->slotCreates(player));
  fill(m, nullptr, "rune");
  EXPECT_FALSE(m->slotCreates(player));
}

TEST_F(ModifyTest, CraftingConsumesBothItemsAndStoresTheResult) {
  rt::Ref<Modify> m = station();
  int updates = 0;
  // The listeners go on before fill(), which is harmless because fill() dispatches nothing; the
  // count of 0 further down confirms it.
  for (int i = 0; i < 2; ++i)
    m->slots->get(i)->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++updates; }));
  fill(m, "collar", "rune", "&Rex");
  // Taken before crafting, since craft empties the slots. The stored item carries this name with
  // its "m" parameter, not plain "&Rex", and stored() needs the exact one.
  const rt::String name = m->slotCreates(player)->getNameStr();
  // Without a player to receive the result nothing is consumed.
  EXPECT_FALSE(m->craft(nullptr));
  EXPECT_TRUE(m->slots->get(0)->item);
  EXPECT_TRUE(m->slots->get(1)->item);
  EXPECT_EQ(updates, 0);
  const int32_t exp = player->experience;
  EXPECT_TRUE(m->craft(player));
  EXPECT_FALSE(m->slots->get(0)->item);
  EXPECT_FALSE(m->slots->get(1)->item);
  // One event per emptied slot.
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(stored("collar", 7, name), 1);
  // The result goes to the storehouse and not to the inventory the player carries.
  EXPECT_EQ(player->inventory->getItemCount(item("collar")), 0);
  EXPECT_EQ(player->experience, exp + 2);

  // Slots that make nothing keep their items: nothing is consumed or given.
  fill(m, "collar", "pebble");
  EXPECT_FALSE(m->craft(player));
  EXPECT_TRUE(m->slots->get(0)->item);
  EXPECT_TRUE(m->slots->get(1)->item);
  // Still the total after the first craft: a craft that makes nothing earns no experience.
  EXPECT_EQ(player->experience, exp + 2);
}

TEST_F(ModifyTest, TheRecordHoldsBothSlots) {
  rt::Ref<Modify> m = station();
  // One slot filled and one empty, so that both encodings appear in the record.
  fill(m, "collar", nullptr, "&Rex");
  RecordWriter payload;
  // The slot count comes first, then the slots in index order; an empty one still takes its place.
  payload.u8(2);
  structuretest::heldItem(payload, "collar", 7, "&Rex");
  structuretest::emptySlot(payload);
  EXPECT_EQ(structuretest::save(m), structuretest::framed("bench", payload).bytes);

  // Read back at the current version and in place before the payload length (version 55).
  for (int32_t version : {80, 55}) {
    RecordWriter w = structuretest::framed("bench", payload, version);
    w.end();
    auto got = structuretest::load(w, version);
    ASSERT_EQ(got.size(), 1u) << version;
    auto back = rt::as<Modify>(got[0]);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->slots->get(0)->item);
    EXPECT_EQ(back->slots->get(0)->item->value, 7);
    EXPECT_EQ(back->slots->get(0)->item->getNameStr(), rt::String("&Rex"));
    EXPECT_FALSE(back->slots->get(1)->item);
  }
}

TEST_F(ModifyTest, OperatingOpensTheModifyingWindowAndDismantlingReturnsTheItems) {
  // Starts a fresh list, so the single entry checked below is the window this station opened.
  mining::ui::ModifyWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::ModifyWindow>>>();
  rt::Ref<Modify> m = station();
  m->onOperate(player);
  ASSERT_EQ(mining::ui::ModifyWindow::opened->length(), 1);
  auto w = mining::ui::ModifyWindow::opened->get(0);
  EXPECT_EQ(w->structure.get(), m.get());
  EXPECT_EQ(w->player.as<mining::Player>().get(), player.get());
  EXPECT_TRUE(w->inventory.as<mining::item::BaseInventory>());
  EXPECT_EQ(w->get_parent()->get_parent().get(), app->container.get());

  fill(m, "collar", "rune");
  m->onDismantle(player);
  // fill() took nothing from the inventory, so these counts of 1 come from dismantling alone.
  EXPECT_EQ(player->inventory->getItemCount(item("collar")), 1);
  EXPECT_EQ(player->inventory->getItemCount(item("rune")), 1);
  EXPECT_FALSE(m->slots->get(0)->item);
}

}  // namespace
