/*
 * Checks how an inventory counts, selects, wears out, merges and crafts items. An inventory files
 * its entries under item, value and name, and an entry can remain with a count of zero, so the
 * tests look both at totals and at which entry is chosen. Most tests fill an Inventory, run one
 * operation and compare either its return value or a sorted list of the entries still held.
 * Crafting joins these parts: a recipe's needs are checked against the stock, taken from it, and
 * the product is added. Breakage notices and achievements go through shared statics, which the
 * tests compare by difference or put back afterwards.
 */
#include "mining/item/BaseInventory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "platform/SharedObject.hpp"

using mining::item::BaseInventory;
using mining::item::Inventory;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::npc::Requirement;
using mining::item::Recipe;
using mining::ui::NotificationQueue;

namespace {

// A null string, meaning "no name" or "no prefix".
const rt::String kNone;

class BaseInventoryTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    ore = def(R"(<item id="ore" weight="1"/>)");
    // The broken attribute names the item that takes the pick's place when its value reaches the
    // durability of 10.
    pick = def(R"(<item id="pick" durability="10" broken="pick_broken"/>)");
    def(R"(<item id="pick_broken" durability="4"/>)");
    inv = rt::make<Inventory>();
  }

  // Every held entry as "id:value:name:count", sorted.
  static std::vector<std::string> contents(const rt::Ref<Inventory>& inv) {
    std::vector<std::string> out;
    for (const rt::Ref<mining::item::ItemData>& s : inv->items->values()) {
      rt::Ref<mining::item::ItemDataIterator> it = s->getItemValues();
      while (it->hasNext()) {
        rt::Ref<mining::item::ItemValueCt> e = it->next();
        // Entries with a count of zero may still be listed by the iterator. They are left out
        // because they hold nothing.
        if (e->count > 0)
          out.push_back(e->item->id.std() + ":" + std::to_string(e->value) + ":" + str(e->name) + ":" +
                        std::to_string(e->count));
      }
    }
    // Sorting makes the comparison independent of the order in which the inventory lists its
    // entries.
    std::sort(out.begin(), out.end());
    return out;
  }
  // This is a running total over the whole program, so a test has to compare it before and after
  // an action.
  static size_t notices() { return static_cast<size_t>(NotificationQueue::handedOver); }
  static std::string itemText(const rt::Ref<Item>& i) {
    return i ? i->info->id.std() + ":" + std::to_string(i->value) + ":" + str(i->getCustomName()) : "null";
  }
  static rt::Ref<Recipe> recipe(std::vector<rt::Ref<Requirement>> needs) {
    auto r = rt::make<Recipe>(rt::String("r"));
    for (auto& n : needs) r->requires_->push(n);
    return r;
  }
  // The kind "item" is paid from the inventory; any other kind, such as "dig", is not an item to
  // be taken.
  static rt::Ref<Requirement> need(const char* item, int32_t count, const char* kind = "item") {
    return rt::make<Requirement>(rt::String(kind), rt::String(), rt::String(item), count, false);
  }

  rt::Ref<ItemInfo> ore, pick;
  rt::Ref<Inventory> inv;
};

TEST_F(BaseInventoryTest, NamePrefixRule) {
  struct Case {
    const char* name;
    const char* prefix;
    bool match;
  };
  // The part of a name before "&" is its parameter part. A null prefix accepts names where that
  // part is absent or empty, so "&Bob" matches and "c2&Bob" does not. A prefix may be written with
  // or without its closing "&".
  for (const Case& c : {Case{nullptr, nullptr, true}, Case{nullptr, "a", false}, Case{"Bob", nullptr, true},
                        Case{"&Bob", nullptr, true}, Case{"&c2&Bob", nullptr, false}, Case{"c2&Bob", nullptr, false}, Case{"c2&Bob", "c2", true},
                        Case{"c2&Bob", "c2&", true}, Case{"c2&Bob", "d", false}, Case{"", nullptr, true}}) {
    const rt::String name = c.name ? rt::String(c.name) : rt::String();
    const rt::String prefix = c.prefix ? rt::String(c.prefix) : rt::String();
    EXPECT_EQ(BaseInventory::startsWith(name, prefix), c.match)
        << (c.name ? c.name : "null") << " / " << (c.prefix ? c.prefix : "null");
  }
}

TEST_F(BaseInventoryTest, CountsByValueAndByNamePrefix) {
  // Without further arguments the items are added with value 0 and no name.
  inv->addItems(ore, 2);
  inv->addItems(ore, 4, 5);
  inv->addItems(ore, 1, 0, rt::String("c2&Bob"));
  inv->addItems(ore, 1, 0, rt::String("&Al"));
  inv->addItems(ore, 3, 0, rt::String("Cy"));
  EXPECT_EQ(inv->getItemCount(ore), 11);
  EXPECT_EQ(inv->getItemCount(pick), 0);
  EXPECT_EQ(inv->getItemValueCount(ore, 0, kNone), 2);
  EXPECT_EQ(inv->getItemValueCount(ore, 5, kNone), 4);
  // Value and name must belong to the same entry: there are ores of value 5 and ores named "Cy",
  // but none that are both.
  EXPECT_EQ(inv->getItemValueCount(ore, 5, rt::String("Cy")), 0);
  EXPECT_EQ(inv->getItemValueCount(pick, 0, kNone), 0);
  // A null prefix: unnamed items and names without a parameter part.
  EXPECT_EQ(inv->getItemNameCount(ore, kNone), 2 + 4 + 1 + 3);
  EXPECT_EQ(inv->getItemNameCount(ore, rt::String("c2")), 1);
  EXPECT_EQ(inv->getItemNameCount(pick, kNone), 0);
}

TEST_F(BaseInventoryTest, SelectionPicksHeldEntriesAndSkipsEmptyOnes) {
  // With nothing held, or with a null item, selection returns null and does not throw.
  EXPECT_EQ(itemText(inv->selectItem(ore, 0, kNone)), "null");
  EXPECT_EQ(itemText(inv->selectItem(nullptr, 0, kNone)), "null");
  inv->addItems(ore, 1, 3);
  inv->getItem(ore)->add(0, 8, kNone);  // an entry that lists no item
  // Taking away the one ore of value 3 leaves an entry without a name and with a count of zero,
  // which selection has to pass over.
  inv->addItems(ore, -1, 3);
  inv->addItems(ore, 1, 7, rt::String("a"));
  inv->addItems(ore, 1, 7, rt::String("b"));
  inv->addItems(ore, 1, 3, rt::String("c"));
  EXPECT_EQ(itemText(inv->selectItem(ore, 3, rt::String("c"))), "ore:3:c");
  // Not held: the first entry that holds an item, never the empty one.
  EXPECT_EQ(itemText(inv->selectItem(ore, 99, kNone)), "ore:7:a");
  EXPECT_EQ(itemText(inv->selectItem(ore, 8, kNone)), "ore:7:a");
  EXPECT_EQ(itemText(inv->selectMaxValue(ore, kNone)), "ore:7:a");
  // This empty entry has the highest value of all. It must not win, either for a null prefix or
  // for its own name "c".
  inv->getItem(ore)->add(0, 50, rt::String("c"));
  EXPECT_EQ(itemText(inv->selectMaxValue(ore, kNone)), "ore:7:a");
  EXPECT_EQ(itemText(inv->selectMaxValue(ore, rt::String("c"))), "ore:3:c");
  // Unlike selectItem, selectMaxValue has no fallback: if no held name matches the prefix, the
  // result is null.
  EXPECT_EQ(itemText(inv->selectMaxValue(ore, rt::String("z"))), "null");
}

TEST_F(BaseInventoryTest, ChangeValueWearsBreaksAndClamps) {
  def(R"(<item id="cup" durability="6" broken="pick_broken" brokenValue="2"/>)");
  def(R"(<item id="vase" durability="5"/>)");
  def(R"(<item id="glass" durability="5" breakable="false"/>)");
  def(R"(<item id="odd" durability="lots"/>)");
  // The from and to members are the old and the new value, not a difference. The from value can
  // differ from the one held, which is how the tests ask for an entry that is not there.
  struct Case {
    const char* item;
    int32_t held, from, to;
    std::vector<std::string> after;
    size_t notices;
  };
  // An item breaks when its new value reaches its durability, so 10 breaks a pick and 5 does not.
  // The name carries over to the broken form. Values below zero are raised to 0 before they are
  // stored.
  const std::vector<Case> cases = {
      {"ore", 0, 0, 4, {"ore:0:n:1"}, 0},                 // no durability: nothing at all
      {"pick", 2, 2, 5, {"pick:5:n:1"}, 0},
      {"pick", 2, 2, -5, {"pick:0:n:1"}, 0},              // raised to 0
      {"pick", 2, 3, 5, {"pick:2:n:1"}, 0},               // (item, 3, name) is not held: nothing moves
      {"pick", 2, 2, 10, {"pick_broken:4:n:1"}, 1},       // the broken form at its durability
      {"cup", 0, 0, 6, {"pick_broken:2:n:1"}, 1},         // ... or at "brokenValue"
      {"vase", 1, 1, 9, {}, 1},                           // no broken form: removed
      {"odd", 0, 0, 0, {}, 1},                            // durability 0: any change breaks
      {"glass", 0, 0, 9, {"glass:9:n:1"}, 0},             // unbreakable passes its durability
      {"glass", 0, 0, 70000, {"glass:65533:n:1"}, 0},     // values stay below the record markers
  };
  for (const Case& c : cases) {
    // Each case gets its own inventory, so what one case leaves behind cannot change the next.
    auto held = rt::make<Inventory>();
    rt::Ref<ItemInfo> item = ItemInfo::_get(rt::String(c.item));
    held->addItems(item, 1, c.held, rt::String("n"));
    const size_t before = notices();
    held->changeValue(item, rt::String("n"), c.from, c.to);
    EXPECT_EQ(contents(held), c.after) << c.item << " " << c.from << "->" << c.to;
    EXPECT_EQ(notices() - before, c.notices) << c.item << " " << c.from << "->" << c.to;
  }
}

TEST_F(BaseInventoryTest, TheBreakageNoticeShowsTheLanguageTextWithTheItem) {
  // The language has to be loaded, chosen and its caches refreshed before the item breaks, because
  // the notice text is put together at that moment.
  orvex::common::Lang::loadLanguage(
      *model_test::element("<lang id='en'><section id='common'><text id='broken'>{item} broke!</text></section>"
                           "<section id='item.names'><text id='pick'>Pick</text></section></lang>"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  orvex::common::Lang::updateCaches();
  // With an array in place the queue keeps the text of each notice. It is set back to null at the
  // end so that later tests do not record.
  NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  inv->addItems(pick, 1, 9, kNone);
  inv->changeValue(pick, kNone, 9, 10);
  ASSERT_EQ(NotificationQueue::texts->length(), 1);
  const std::string notice = NotificationQueue::texts->get(0).std();
  // The text before "broke!" shows that {item} was replaced by the item's display name, closed by
  // a colour tag.
  EXPECT_NE(notice.find("Pick[/color] broke!"), std::string::npos) << notice;
  // The raw key in the notice would mean that the text was not found in the language.
  EXPECT_EQ(notice.find("common>broken"), std::string::npos) << notice;
  NotificationQueue::texts = nullptr;
}

TEST_F(BaseInventoryTest, BulkAddsAndSetsCounts) {
  inv->addItemCount(ore, 3);
  // The result tells whether the count changed, so setting 5 a second time gives false.
  EXPECT_TRUE(inv->setItemCount(ore, 5));
  EXPECT_EQ(inv->getItemCount(ore), 5);
  EXPECT_FALSE(inv->setItemCount(ore, 5));
  auto other = rt::make<Inventory>();
  other->addItems(pick, 2, 4, rt::String("x"));
  other->addItems(ore, 1);
  inv->addAll(other);
  // The ore is added to the 5 already there, and the picks keep their value of 4 and their name.
  EXPECT_EQ(contents(inv), (std::vector<std::string>{"ore:0:-:6", "pick:4:x:2"}));
  // addAll copies the holdings; the source keeps its own.
  EXPECT_EQ(other->getItemCount(pick), 2);
  inv->addAll(inv);  // adding itself doubles it once
  EXPECT_EQ(inv->getItemCount(ore), 12);
}

TEST_F(BaseInventoryTest, MaxCraftDividesHoldingsByNeeds) {
  auto gem = def(R"(<item id="gem"/>)");
  struct Case {
    int32_t needOre, needGem, holdOre, holdGem, max;
  };
  // The smallest quotient decides: 10 ore at 3 each allow 3, 12 gems at 5 each allow 2, so the
  // result is 2. A line that needs 0 sets no limit and must not be divided by. The result is held
  // at 9999.
  for (const Case& c : {Case{3, 5, 10, 12, 2}, Case{3, 5, 2, 12, 0}, Case{0, 5, 10, 12, 2}, Case{0, 0, 1, 1, 9999},
                        Case{1, 1, 20000, 20000, 9999}}) {
    auto held = rt::make<Inventory>();
    held->addItems(ore, c.holdOre);
    held->addItems(gem, c.holdGem);
    EXPECT_EQ(held->maxCraft(nullptr, recipe({need("ore", c.needOre), need("gem", c.needGem)})), c.max)
        << c.needOre << "/" << c.needGem << " of " << c.holdOre << "/" << c.holdGem;
  }
  // A recipe without lines has nothing to limit it and gives the same upper bound.
  EXPECT_EQ(inv->maxCraft(nullptr, recipe({})), 9999);
}

// Records the achievements granted instead of keeping them.
class GrantedAchievements : public orvexfl::achievement::Achievements {
 public:
  using Achievements::Achievements;
  // The base method is not called, so nothing is stored. Returning true reports the achievement as
  // granted.
  bool gainAchievement(const rt::String& name, bool) override {
    gained.push_back(name.std());
    return true;
  }
  std::vector<std::string> gained;
};

// Two lines that use up the same item are paid from one stock: 3 + 2 ore need
// 5, so 4 held ore make nothing and take nothing.
TEST_F(BaseInventoryTest, RepeatedLinesOfOneItemArePaidFromOneStock) {
  // Checking each line by itself would accept 4 ore, since 4 covers 3 and also covers 2. The lines
  // have to be added up per item first.
  auto r = recipe({need("ore", 3), need("ore", 2)});
  r->creates = rt::make<mining::item::ItemValueCt>(pick, 1, 0, rt::String());
  struct Case {
    int32_t held, max;
    bool crafts;
  };
  // With 11 ore the maximum is 11 / 5 = 2, yet just one is crafted below, which takes 5 and leaves
  // 6.
  for (const Case& c : {Case{4, 0, false}, Case{5, 1, true}, Case{11, 2, true}}) {
    auto held = rt::make<Inventory>();
    held->addItems(ore, c.held);
    EXPECT_EQ(held->maxCraft(nullptr, r), c.max) << c.held;
    EXPECT_EQ(held->craft(r, 1), c.crafts) << c.held;
    EXPECT_EQ(held->getItemCount(ore), c.crafts ? c.held - 5 : c.held) << c.held;
  }
}

TEST_F(BaseInventoryTest, CraftingChecksConsumesAndProducesOnce) {
  // Making another achievements object replaces the shared instance, so the old one is kept here
  // and put back at the end.
  const rt::Ref<orvexfl::achievement::Achievements> before = orvexfl::achievement::Achievements::instance;
  auto granted = rt::make<GrantedAchievements>(platform::SharedObject::getLocal(rt::String("recipe_grants")));
  auto r = recipe({need("ore", 2)});
  // One crafting gives two picks of value 3 named "fine".
  r->creates = rt::make<mining::item::ItemValueCt>(pick, 2, 3, rt::String("fine"));
  r->achievement = rt::String("smith");
  inv->addItems(ore, 5);
  // The whole amount is checked before anything is taken. Three times 2 ore is 6, so with 5 held
  // the craft fails and the stock stays as it was.
  EXPECT_FALSE(inv->craft(r, 3));  // needs 6
  EXPECT_EQ(inv->getItemCount(ore), 5);
  EXPECT_EQ(inv->getItemCount(pick), 0);
  inv->addItems(ore, 1);
  EXPECT_TRUE(inv->canCraft(nullptr, r, 3));
  EXPECT_TRUE(inv->craft(r, 3));
  // Three craftings of two picks give 6, and the ore is used up to the last piece.
  EXPECT_EQ(contents(inv), std::vector<std::string>{"pick:3:fine:6"});
  // The achievement is reported once for the whole craft, not once for each of the three.
  EXPECT_EQ(granted->gained, std::vector<std::string>{"smith"});
  // Kinds other than items count as their own count without a player.
  auto dig = recipe({need("x", 2, "dig")});
  EXPECT_TRUE(inv->useIngredients(dig, 1));
  // The line needs 2 and counts as having 2, so one round passes and a second, which would need 4,
  // does not.
  EXPECT_FALSE(inv->useIngredients(dig, 2));
  EXPECT_TRUE(inv->canCraft(nullptr, recipe({}), 5));
  orvexfl::achievement::Achievements::instance = before;
}

TEST_F(BaseInventoryTest, IngredientsComeBackAndUnknownIdsAreReported) {
  // Each count is multiplied by 3, so 2 ore come back as 6. The "dig" line returns nothing, and
  // the unknown id is logged once and skipped without stopping the others.
  inv->addIngredients(recipe({need("ore", 2), need("nothing", 1), need("x", 4, "dig")}), 3);
  EXPECT_EQ(contents(inv), std::vector<std::string>{"ore:0:-:6"});
  EXPECT_EQ(traced("No Item found: nothing"), 1u);
}

TEST_F(BaseInventoryTest, AbstractOperationsThrow) {
  // The base class can be created; it is the call to an operation it leaves to its subclasses that
  // throws.
  auto base = rt::make<BaseInventory>();
  try {
    base->getItemCount(ore);
    // Reached only when the call returns normally, so a base class that quietly answers fails the
    // test.
    FAIL() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
  }
}

}  // namespace
