// Which structures keep an inventory and which records carry it, what can be
// added, and the notice of a delivery by a character.

#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

using namespace model_test;
using mining::structure::Structure;
using objects_test::structureInfo;

namespace {

class StructureInventoryTest : public ModelFixture {
 protected:
  static void texts(const std::string& entries) {
    orvex::common::Lang::loadLanguage(
        *areatest::xml(R"(<lang id="en"><section id="common">)" + entries + "</section></lang>"), rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
  }
  static rt::Ref<mining::npc::NPC> npc() {
    auto info = rt::make<mining::world::ObjectInfo>(view("<npc id='miner' icon='miner_face'/>"));
    return rt::make<mining::npc::NPC>(info, 0, 0);
  }
};

TEST_F(StructureInventoryTest, TheDefinitionSaysWhetherItKeepsOneAndFromWhichRecordVersion) {
  struct Case {
    const char* include;  // null: no "includeInventory"
    bool keeps;           // an inventory is made (records of the current version carry it)
    std::vector<std::pair<int32_t, bool>> read;
  } cases[] = {
      {nullptr, false, {{0, false}, {81, false}}},
      {"false", false, {{0, false}, {81, false}}},
      {"true", true, {{33, false}, {34, true}}},
      {"40", true, {{39, false}, {40, true}}},
      {"40th", true, {{39, false}, {40, true}}},  // the leading digits
      {"soon", true, {{0, true}, {11, true}}},     // no number: every version
      {"90", false, {{81, false}, {90, true}}},    // carried only by records still to come
  };
  auto coal = rt::make<mining::item::ItemInfo>(view("<item id='coal'/>"));
  for (const Case& c : cases) {
    const std::string attr = c.include ? std::string(" includeInventory='") + c.include + "'" : "";
    SCOPED_TRACE(attr);
    auto s = structureInfo("<structure id='box' width='16' height='16'" + attr + "/>")->create(0, 0);
    EXPECT_EQ(static_cast<bool>(s->inventory), c.keeps);
    for (auto [version, carried] : c.read) EXPECT_EQ(s->canReadInventory(version), carried) << version;
    // Only what it can hold goes in: without an inventory nothing is taken and nothing announced.
    int32_t said = 0;
    s->addEventListener(Structure::NOTIFY_NPC, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
    EXPECT_EQ(s->canAddItem(coal), c.keeps);
    mining::npc::NPC::NOTIFY_AWAY = false;  // no notice: the delivery itself is what is checked
    s->addItem(npc(), coal, 2);
    EXPECT_EQ(said, c.keeps ? 1 : 0);
    if (s->inventory) { EXPECT_EQ(s->inventory->getItemCount(coal), 2); }
  }
}

TEST_F(StructureInventoryTest, ADeliveryAwayFromTheShownAreaIsAddedAndAnnouncedWithoutANotice) {
  texts(R"(<text id="storehouse_add">{count} {item}</text>)");
  mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  mining::npc::NPC::NOTIFY_AWAY = false;
  auto area = rt::make<mining::world::Area>(rt::String(), -1);  // not shown: no renderer
  auto worker = npc();
  area->addObject(worker);
  auto store = structureInfo("<structure id='store' width='16' height='16' includeInventory='true'/>")->create(0, 0);
  area->addStructure(store, nullptr);
  auto ore = rt::make<mining::item::ItemInfo>(view("<item id='ore'/>"));
  int32_t said = 0;
  store->addEventListener(Structure::NOTIFY_NPC, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  store->addItem(worker, ore, 5);
  EXPECT_EQ(said, 1);
  EXPECT_EQ(store->inventory->getItemCount(ore), 5);
  EXPECT_EQ(mining::ui::NotificationQueue::texts->length(), 0);
}

TEST_F(StructureInventoryTest, TheNoticeFillsEveryPlaceholderInTheTemplatesOrder) {
  texts(R"(<text id="storehouse_add">{npc} left {count} {item} in {storehouse} ({count})</text>)");
  mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  mining::npc::NPC::NOTIFY_AWAY = true;  // shown though the character is in no shown area
  auto worker = npc();
  auto ore = rt::make<mining::item::ItemInfo>(view("<item id='ore'/>"));
  // Without a running game the notice's sprite cannot be drawn; the queue
  // has taken its text by then.
  try {
    Structure::npcAddNotification(rt::String("[color=ff2222]Shed[/color]"), worker, ore, 5, 3, rt::String());
  } catch (const rt::Throw&) {
  }
  ASSERT_EQ(mining::ui::NotificationQueue::texts->length(), 1);
  const std::string item = "[color=ff2222]" + mining::item::Item::getIconDisplay(ore, rt::String()).std() + " " +
                           orvex::common::Lang::getText(rt::String("item.names"), rt::String("ore"))->get().toString().std() +
                           "[/color]";
  // The character has an icon of its own: its display without extra markup.
  const std::string who = worker->info->getDisplay(false, rt::String()).std();
  EXPECT_EQ(mining::ui::NotificationQueue::texts->get(0).std(),
            who + " left 5 " + item + " in [color=ff2222]Shed[/color] (5)");
}

}  // namespace
