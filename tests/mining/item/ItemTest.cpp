// Item instances: the shown-name rule of their custom name, the value rules
// (events, the range every record can hold), wear through an inventory, the
// icon tag, the overlays and the lookups of the custom name's parameters.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::ItemMutable;
using model_test::view;

class ItemTest : public model_test::ModelFixture {
 protected:
  static rt::Ref<ItemInfo> load(const std::string& text) {
    ItemInfo::loadItem(view(text));
    return ItemInfo::get(view(text)->get(rt::String("id")));
  }
  // Counts the "update_value" events of an item.
  static int* countValueEvents(const rt::Ref<Item>& item) {
    static int n;
    n = 0;
    item->addEventListener(rt::Atom(Item::UPDATE_VALUE), rt::fn([](const rt::Ref<rt::Event>&) { ++n; }));
    return &n;
  }
};

TEST_F(ItemTest, TheShownNameFollowsTheCustomName) {
  auto lang = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Lamp")));
  struct Case {
    std::optional<std::string> custom;
    std::string shown;
  };
  const Case cases[] = {{std::nullopt, "Lamp"}, {"ax&", "Lamp"},  {"Torch", "Torch"}, {"ax&Mine", "Mine"},
                        {"ax&a&b", "a&b"},      {"&", "Lamp"},    {"", "Lamp"},       {"&Bob", "Bob"}};
  for (const Case& c : cases) {
    auto m = rt::make<ItemMutable>(lang, c.custom ? rt::String(*c.custom) : rt::String());
    EXPECT_EQ(m->get().toString().std(), c.shown) << (c.custom ? *c.custom : "null");
  }
}

TEST_F(ItemTest, ValuesStayWithinTheRangeEveryRecordHolds) {
  auto info = rt::make<ItemInfo>(rt::String("lamp"));
  // The item-data record reserves 0xFFFE and 0xFFFF, so no value reaches them.
  EXPECT_EQ(info->asItem(0x12345, rt::String("ttorch&My lamp"))->value, 0xFFFD);
  EXPECT_EQ(info->asItem(-4)->value, 0);
  auto item = info->asItem(7, rt::String("ttorch&My lamp"));
  EXPECT_EQ(item->info, info);
  EXPECT_EQ(item->getNameStr().std(), "ttorch&My lamp");
  int* events = countValueEvents(item);
  item->setValue(7);
  EXPECT_EQ(*events, 0);
  item->setValue(70000);
  EXPECT_EQ(item->value, 0xFFFD);
  item->setValue(-1);
  EXPECT_EQ(item->value, 0);
  EXPECT_EQ(*events, 2);
  EXPECT_EQ(Item::getIconDisplay(info, rt::String()).std(), "[icon=lamp]");
  EXPECT_EQ(Item::getIconDisplay(info, rt::String("a&b c")).std(), "[icon=lamp name=a%26b%20c]");
}

TEST_F(ItemTest, AnItemNeedsADefinition) {
  EXPECT_THROW(rt::make<Item>(rt::Ref<ItemInfo>(), 0, rt::String()), rt::Throw);
}

TEST_F(ItemTest, SetNameAnnouncesOnlyAChange) {
  auto item = load(R"(<item id="lamp"/>)")->asItem(0, rt::String("&A"));
  // The name listens to the shared language text while it has listeners,
  // so the counter must outlive this test: it is shared, not on the stack.
  auto counter = std::make_shared<int>(0);
  int& updates = *counter;
  auto listener = rt::fn([counter](const rt::Ref<rt::Event>&) { ++*counter; });
  item->name->addEventListener(orvex::common::mutables::Mutable::UPDATED, listener);
  item->setName(rt::String("&A"));
  EXPECT_EQ(updates, 0);
  item->setName(rt::String("&B"));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(item->name->get().toString().std(), "B");
  item->setName(rt::String());
  EXPECT_EQ(updates, 2);
  EXPECT_TRUE(item->getNameStr().isNull());
  item->name->removeEventListener(orvex::common::mutables::Mutable::UPDATED, listener);
}

TEST_F(ItemTest, IncreaseValueWearsOnlyDurableItemsAndStaysInRange) {
  auto drill = load(R"(<item id="drill" durability="100"/>)")->asItem(10, rt::String("&Mine"));
  auto rock = load(R"(<item id="rock"/>)")->asItem(10);
  int* drillEvents = countValueEvents(drill);

  rock->increaseValue(nullptr, 5);
  EXPECT_EQ(rock->value, 10);

  drill->increaseValue(nullptr, 0);
  EXPECT_EQ(*drillEvents, 0);
  drill->increaseValue(nullptr, 30);
  EXPECT_EQ(drill->value, 40);
  EXPECT_EQ(*drillEvents, 1);
  drill->increaseValue(nullptr, -50);  // mending past new stops at 0
  EXPECT_EQ(drill->value, 0);
  drill->increaseValue(nullptr, 70000);
  EXPECT_EQ(drill->value, 0xFFFD);
  EXPECT_EQ(*drillEvents, 3);
  EXPECT_EQ(drill->getDurability(), 100);
  EXPECT_EQ(drill->getFeed(), 100 - 0xFFFD);
}

TEST_F(ItemTest, ProjectileAndTileComeFromTheParametersFirst) {
  auto arrow = load(R"(<item id="arrow"/>)");
  auto bolt = load(R"(<item id="bolt"/>)");
  auto bow = load(R"(<item id="bow" projectile="arrow"/>)");
  EXPECT_EQ(bow->asItem()->getDefaultProjectile(), arrow);
  EXPECT_EQ(bow->asItem(0, rt::String("pbolt&"))->getDefaultProjectile(), bolt);
  EXPECT_EQ(bow->asItem(0, rt::String("pnothing&"))->getDefaultProjectile(), arrow);
  EXPECT_FALSE(arrow->asItem()->getDefaultProjectile());
  EXPECT_FALSE(arrow->asItem()->getTile());
}

TEST_F(ItemTest, OverlaysComeFromParametersThenAttributes) {
  load(R"(<item id="arrow"/>)");
  load(R"(<item id="gem"/>)");
  load(R"(<item id="flag"/>)");
  auto bow = load(R"(<item id="bow" rightIcon="gem" leftIcon="flag"/>)");
  mining::Main::error = false;
  struct Case {
    const char* name;
    int children;  // picture + overlays
  };
  // The picture may be missing without tiles; count the halved overlays.
  for (const Case& c : {Case{nullptr, 2}, Case{"parrow&", 2}, Case{"lgem,pnone&", 2}}) {
    auto target = rt::make<platform::display::Sprite>();
    Item::addIcon(target, bow, 0, c.name ? rt::String(c.name) : rt::String());
    int halves = 0;
    std::vector<double> xs;
    for (int32_t i = 0; i < target->get_numChildren(); ++i)
      if (target->getChildAt(i)->get_scaleX() == 0.5) {
        ++halves;
        xs.push_back(target->getChildAt(i)->get_x());
        EXPECT_EQ(target->getChildAt(i)->get_y(), 5);
      }
    EXPECT_EQ(halves, c.children) << (c.name ? c.name : "null");
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0], 8);
    EXPECT_EQ(xs[1], 0);
  }
  // "pnone" names nothing registered: reported, then the next source is tried, and the run does not count
  // as failed (custom names come from any text).
  EXPECT_TRUE(traced("No Item found: none"));
  EXPECT_FALSE(mining::Main::error);
}

}  // namespace

namespace {

TEST_F(ItemTest, ScriptsReachItemsByName) {
  auto lamp = load(R"(<item id="lamp" durability="100"/>)");
  const rt::ClassInfo* cls = rt::ClassInfo::byName("com.tamsinvoll.mining.item.Item");
  ASSERT_TRUE(cls);
  const rt::Dynamic args[] = {rt::Dynamic(lamp), rt::Dynamic(5), rt::Dynamic(rt::String("&Old"))};
  const rt::Dynamic item(cls->create(rt::Args(args, 3)));
  EXPECT_EQ(rt::Reflect::callField(item, rt::Atom("getNameStr"), {}).toString().std(), "&Old");
  EXPECT_EQ(rt::Reflect::callField(item, rt::Atom("getFeed"), {}).toInt(), 95);
  // Setting the value by name stores it and announces nothing.
  int* events = countValueEvents(rt::fromDynamic<rt::Ref<Item>>(item));
  rt::Reflect::setField(item, rt::Atom("value"), rt::Dynamic(9));
  EXPECT_EQ(rt::Reflect::field(item, rt::Atom("value")).toInt(), 9);
  EXPECT_EQ(*events, 0);
  const rt::Dynamic statics(rt::Reflect::field(rt::Dynamic(rt::make<rt::ClassValue>(cls)), rt::Atom("UPDATE_VALUE")));
  EXPECT_EQ(statics.toString().std(), "update_value");
}

}  // namespace
