/*
 * Checks what breaking a tile costs the player and gives back, and when tools and pumps may run.
 * Most tests build a pickaxe from an XML definition, put it in its slot and call mineTile(), then
 * read the wear, the storage pool, the stamina, the experience and the loot. Permission is tested
 * apart from payment: canMineTile() and canPump() only ask, while mineTile() and doPump() spend.
 * The last tests reach the same events and methods by name through the reflection layer.
 */
#include <string>

#include "mining/DigEvent.hpp"
#include "mining/ToolEvent.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/support/LootSteps.hpp"
#include "mining/support/CombatFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using combattest::CombatFixture;
using mining::item::Equipment;
using mining::item::ItemCt;

namespace {

class PlayerMiningTest : public CombatFixture {
 protected:
  // A pickaxe with stamina 3 and storage cost 1 from the "power" pool;
  // `attrs` adds or replaces attributes.
  rt::Ref<Equipment> pick(const std::string& id, const std::string& attrs = "") {
    // The default storage attributes are left out as soon as `attrs` mentions storage, because an
    // XML element must not carry the same attribute twice.
    return rt::as<Equipment>(item("<item id='" + id + "' slot='pickaxe' durability='100' stamina='3' " +
                                  (attrs.find("storage") == std::string::npos ? "storageType='power' storageCost='1' "
                                                                              : "") +
                                  attrs + "/>"));
  }
};

// What breaking one tile costs and gives (the player starts with 30 stamina).
TEST_F(PlayerMiningTest, BreakingATileWearsPaysAndRewards) {
  struct Case {
    const char* name;
    const char* attrs;       // extra pickaxe attributes
    const char* efficiency;  // the modifier's "efficiency" ("-": modifier without one, null: no modifier)
    int32_t cost, pool;      // tile's mine cost; power pool (-1: none)
    int32_t wear, poolAfter, stamina, exp;
  };
  // A tile counts as its mine cost + 1. For "plain" that is 3 units: wear 3, pool 10 - 3 x 1 = 7,
  // stamina 3 x 3 = 9, experience 3. Efficiency 2 halves the costs and rounds up (wear 1.5 to 2,
  // stamina 4.5 to 5) but leaves the experience at 3. In the short pool case 2 x 4 = 8 is due and
  // only 5 is there, so the pool ends at 0 and the tile still breaks.
  const Case cases[] = {
      {"plain", "", nullptr, 2, 10, 3, 7, 9, 3},
      {"halved by efficiency 2", "", "2", 2, 10, 2, 8, 5, 3},
      {"mine cost 0 counts once", "", nullptr, 0, 10, 1, 9, 3, 1},
      {"stamina not scaled", "scaleCost='false'", nullptr, 2, 10, 3, 7, 3, 3},
      {"stamina scaled unless false", "scaleCost='no'", nullptr, 2, 10, 3, 7, 9, 3},
      {"no pool entry costs nothing", "", nullptr, 2, -1, 3, -1, 9, 3},
      {"a short pool is emptied", "storageType='power' storageCost='4'", nullptr, 1, 5, 2, 0, 6, 2},
      {"no storage cost", "storageType='power' storageCost='0'", nullptr, 2, 10, 3, 10, 9, 3},
      {"modifier without efficiency", "", "-", 2, 10, 3, 7, 9, 3},
      {"efficiency 0 divides nothing", "", "0", 2, 10, 3, 7, 9, 3},
      {"negative efficiency divides nothing", "", "-2", 2, 10, 3, 7, 9, 3},
      {"infinite efficiency divides nothing", "", "inf", 2, 10, 3, 7, 9, 3},
      {"efficiency that is no number divides nothing", "", "fast", 2, 10, 3, 7, 9, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new player for each case, so that wear, pool and experience from one row cannot leak into
    // the next.
    player = local(type("<slot id='pickaxe'/>"));
    player->stamina = player->getMaxStamina();
    if (c.pool >= 0) powerPool(c.pool);
    // Each case needs its own id, since items are defined by id and the attributes differ from row
    // to row.
    const std::string id = "pick" + std::to_string(++n);
    std::string name;
    if (c.efficiency) {
      const std::string eff = std::string(c.efficiency) == "-" ? "attack='1'" : "efficiency='" + std::string(c.efficiency) + "'";
      item("<item id='mod" + id + "'><modifiers " + eff + "/></item>");
      // The tool refers to its modifier through its name: "m", the modifier item's id, then "&".
      name = "mmod" + id + "&";
    }
    rt::Ref<mining::item::Item> tool = wear(player, pick(id, c.attrs), 0, name);
    const int32_t exp = player->experience;
    player->mineTile(tool, rt::Dynamic(), 3, 4, nullptr, c.cost);
    // The wear is read from the equipment slot, which shows that the worn item itself was updated.
    EXPECT_EQ(player->equipment->getItem(rt::String("pickaxe"))->value, c.wear);
    if (c.poolAfter >= 0) {
      EXPECT_EQ(power(), c.poolAfter);
    }
    if (c.pool < 0) {
      // Paying from a pool that does not exist must not create an entry for it.
      EXPECT_FALSE(player->hasStorage(rt::String("power")));
    }
    EXPECT_EQ(player->stamina, 30 - c.stamina);
    EXPECT_EQ(player->experience - exp, c.exp);
  }
}

TEST_F(PlayerMiningTest, AToolInTheInventoryWearsThere) {
  rt::Ref<Equipment> def = pick("spare", "storageType='power' storageCost='0'");
  player->inventory->addItems(def, 1, 5);
  // The tool is a separate item equal to the stack in the inventory, not taken from a slot, so
  // mineTile() has to find the stack by definition and wear.
  auto tool = rt::make<mining::item::Item>(def, 5, rt::String());
  player->mineTile(tool, rt::Dynamic(), 0, 0, nullptr, 1);
  // Mine cost 1 means 2 units of wear: the item moves from the stack at wear 5 to one at wear 7.
  EXPECT_EQ(player->inventory->getItemValueCount(def, 7, rt::String()), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(def, 5, rt::String()), 0);
}

TEST_F(PlayerMiningTest, LootGoesStraightIntoTheInventoryWhileTheAreaIsNotShown) {
  rt::Ref<mining::item::ItemInfo> ore = item("<item id='copper_ore' type='material'/>");
  rt::Ref<mining::item::Item> tool = wear(player, pick("p"), 0);
  field->addObject(player);
  // The area has no renderer, so there is no picture for the loot to fly through and it is
  // credited within the call.
  player->mineTile(tool, rt::Dynamic(), 3, 4, rt::make<ItemCt>(ore, 2), 0);
  EXPECT_EQ(player->inventory->getItemCount(ore), 2);
}

TEST_F(PlayerMiningTest, LootOfAShownAreaFliesFromTheTileAndArrives) {
  rt::Ref<mining::item::ItemInfo> ore = item("<item id='copper_ore' type='material'/>");
  rt::Ref<mining::item::Item> tool = wear(player, pick("p"), 0);
  field->addObject(player);
  field->renderer = rt::make<mining::renderer::AreaRenderer>(nullptr);
  // A fresh list, so that the only record in it comes from the call below.
  mining::renderer::CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  player->mineTile(tool, rt::Dynamic(), 3, 4, rt::make<ItemCt>(ore, 2), 0);
  ASSERT_EQ(mining::renderer::CollectLoot::collects->length(), 1);
  rt::Ref<rt::Anon> rec = mining::renderer::CollectLoot::collects->get(0);
  // The flight starts at tile (3, 4) in pixels: x is 3 x 16 = 48 and y is 4 x 16 + 8 = 72.
  EXPECT_EQ(rec->get("x").toFloat(), 48);
  EXPECT_EQ(rec->get("y").toFloat(), 72);
  EXPECT_EQ(rec->get("renderer").object(), field->renderer.get());
  EXPECT_EQ(player->inventory->getItemCount(ore), 0);  // still in flight
  // Runs the flight to its end; the inventory is credited on arrival and not when the tile breaks.
  loot_test::settle(rec->get("loot").as<mining::renderer::CollectLoot>());
  EXPECT_EQ(player->inventory->getItemCount(ore), 2);
  EXPECT_EQ(player->experience, 1);  // the rest of the break still happens
  // The area lets go of the renderer that was attached just for this test.
  field->renderer = nullptr;
}

TEST_F(PlayerMiningTest, TheStorageCostDecidesWhetherATileCanBeStarted) {
  struct Case {
    const char* name;
    const char* attrs;
    int32_t pool;  // -1: no pool entry
    bool can;
  };
  // The last row shows that a pool equal to the cost is enough. The check compares the pool with
  // the bare storageCost, although mineTile() charges it once per unit.
  const Case cases[] = {
      {"no storage cost", "storageType='power' storageCost='0'", -1, true},
      {"no pool entry", "storageType='power' storageCost='1'", -1, false},
      {"pool too small", "storageType='power' storageCost='3'", 2, false},
      {"pool holds the cost", "storageType='power' storageCost='2'", 2, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = local(type("<slot id='pickaxe'/>"));
    warnings = 0;
    // A refusal must warn exactly once and a permission not at all, so the counter starts from 0
    // in each case.
    countWarnings();
    if (c.pool >= 0) powerPool(c.pool);
    rt::Ref<Equipment> tool = pick("p" + std::to_string(++n), c.attrs);
    EXPECT_EQ(player->canMineTile(tool, rt::Dynamic(), 0, 0, 5), c.can);
    EXPECT_EQ(warnings, c.can ? 0 : 1);
    if (c.pool >= 0) {
      EXPECT_EQ(power(), c.pool);  // asking spends nothing
    }
  }
}

TEST_F(PlayerMiningTest, PumpsRunOnlyWhenEquippedAndPaidFor) {
  EXPECT_FALSE(player->canPump());
  // Without a pump, doPump() answers null; otherwise it returns the slot that the pump is used
  // from.
  EXPECT_TRUE(player->doPump().isNull());
  auto pump = rt::as<Equipment>(item("<item id='hand_pump' slot='pickaxe'><pump stamina='2' storage='power' cost='3'/></item>"));
  player->_pump = pump;
  powerPool(2);
  // The pump is there but the pool holds 2 and the cost is 3, so it may not run.
  EXPECT_FALSE(player->canPump());
  player = local(type("<slot id='pickaxe'/>"));
  player->stamina = 30;
  player->_pump = pump;
  powerPool(5);
  ASSERT_TRUE(player->canPump());
  EXPECT_EQ(player->doPump(), rt::String("pickaxe"));
  // One run costs 2 stamina (30 to 28) and 3 from the pool (5 to 2).
  EXPECT_EQ(player->stamina, 28);
  EXPECT_EQ(power(), 2);
}

TEST_F(PlayerMiningTest, ToolAndDigEventsAreMadeAndReadByName) {
  rt::Ref<mining::item::ItemInfo> def = pick("p");
  const rt::ClassInfo* dig = rt::ClassInfo::byName("com.tamsinvoll.mining.DigEvent");
  ASSERT_TRUE(dig);
  // The constructor's arguments in order: type, item, projectile, name, slot, tx and ty. The empty
  // third one checks that a missing projectile stays null.
  rt::Dynamic args[] = {rt::Dynamic(rt::String("dig")), rt::Dynamic(def), rt::Dynamic(), rt::Dynamic(rt::String("mx&")),
                        rt::Dynamic(rt::String("pickaxe")), rt::Dynamic(5), rt::Dynamic(-2)};
  rt::Dynamic e(dig->create(rt::Args(args, 7)));
  ASSERT_TRUE(e.as<mining::ToolEvent>());
  EXPECT_EQ(e.as<mining::ToolEvent>()->type, mining::Player::DIG);
  EXPECT_EQ(rt::Reflect::field(e, rt::Atom("item")).object(), def.get());
  EXPECT_TRUE(rt::Reflect::field(e, rt::Atom("projectile")).isNull());
  EXPECT_EQ(rt::Reflect::field(e, rt::Atom("name")).toString(), rt::String("mx&"));
  EXPECT_EQ(rt::Reflect::field(e, rt::Atom("slot")).toString(), rt::String("pickaxe"));
  EXPECT_EQ(rt::Reflect::field(e, rt::Atom("tx")).toInt(), 5);
  // A negative tile coordinate has to pass through the dynamic values with its sign.
  EXPECT_EQ(rt::Reflect::field(e, rt::Atom("ty")).toInt(), -2);
  EXPECT_FALSE(e.as<mining::ToolEvent>()->bubbles || e.as<mining::ToolEvent>()->cancelable);
}

TEST_F(PlayerMiningTest, MiningIsReachableByName) {
  // With a storage cost of 0 no pool is needed, so canMineTile() can say yes without any set-up.
  rt::Ref<Equipment> def = pick("p", "storageType='power' storageCost='0'");
  rt::Ref<mining::item::Item> tool = wear(player, def, 0);
  rt::Dynamic self(player);
  EXPECT_TRUE(rt::Reflect::callField(self, rt::Atom("canMineTile"),
                                     {rt::Dynamic(def), rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(1)})
                  .toBool());
  rt::Reflect::callField(self, rt::Atom("mineTile"),
                         {rt::Dynamic(tool), rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(1)});
  // Mine cost 1 gives 1 + 1 = 2 experience, which proves that the call by name ran the real method
  // with its arguments in place.
  EXPECT_EQ(player->experience, 2);
  EXPECT_FALSE(rt::Reflect::callField(self, rt::Atom("canPump"), {}).toBool());
}

}  // namespace
