// Feeding: the auto plan over the inventory's accepted foods, the prompt's
// lines and what confirming or cancelling gives, the full message in either
// mode, the counts of select mode, and foods that feed nothing.
#include <gtest/gtest.h>

#include <string>

#include "mining/item/Action.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/support/SlotsOwner.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::FeedItem;
using mining::item::ItemInfo;

// Each window FeedItem opens is read back from the static array FeedItem::shown, in the order of
// opening. An entry is a string map with "kind" and "window", plus "text" or "initial" for some
// kinds. The index passed to window() or prompt() therefore counts the windows opened since the
// array was last replaced.
class FeedItemTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    me = local();
    // The pet's foods cover the cases the tests need: berry worth 3 and listed twice, nut worth 4,
    // air worth nothing and void below nothing. The rock is an item but no food of the pet.
    for (const char* def : {
             R"(<item id="pet" durability="100" breakable="false"><food id="berry" value="3"/><food id="nut" value="4"/><food id="air" value="0"/>)"
             R"(<food id="void" value="-2"/><food id="berry" value="3"/></item>)",
             R"(<item id="berry"/>)", R"(<item id="nut"/>)", R"(<item id="air"/>)", R"(<item id="void"/>)",
             R"(<item id="rock"/>)"})
      ItemInfo::loadItem(model_test::view(def));
    // The array is static, so a fresh one per test keeps the indices starting at 0.
    FeedItem::shown = rt::make<rt::DynArray>();
    // The tests expect messages that start with "Full " or "Feed ", so the leading ">>" is not
    // part of the shown text. {item} becomes the coloured name and {list} the lines of planned
    // foods.
    action = rt::make<mining::item::Action>(
        rt::String("feed"), rt::String("Feed"),
        model_test::view(R"(<action id="feed" full=">>Full {item}!" auto=">>Feed {item} with{list}?"/>)"));
  }
  // The references held here are dropped before the base fixture takes its player down.
  void TearDown() override {
    FeedItem::shown = nullptr;
    me = nullptr;
    action = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::get(rt::String(id)); }
  // For the pet, `value` is its hunger; foods are given at 0.
  void give(const char* id, int32_t count, int32_t value = 0) { me->inventory->addItems(def(id), count, value); }
  int32_t count(const char* id) { return me->inventory->getItemCount(def(id)); }
  // True only for exactly one pet at this value, so two pets that end up at the same value make it
  // false.
  bool petAt(int32_t value) { return me->inventory->getItemValueCount(def("pet"), value, rt::String()) == 1; }
  // An auto feeding of the held pet with hunger `value`.
  rt::Ref<FeedItem> autoFeed(int32_t value, rt::Ref<rt::Function> onResult = nullptr,
                             rt::Ref<rt::Function> onDismiss = nullptr, rt::Ref<rt::Function> autoText = nullptr) {
    // A missing text callback is replaced by the default one, so this helper cannot produce select
    // mode. Tests of that mode construct FeedItem themselves with a null callback.
    if (!autoText) autoText = rt::fn([](rt::Dynamic m, rt::Dynamic l) { return FeedItem::fastFeedDefault(m, l); });
    return rt::make<FeedItem>(action, me, def("pet"), value, rt::String(), nullptr, false, autoText, onResult,
                              onDismiss);
  }
  rt::Ref<rt::DynStringMap> window(int32_t i) { return FeedItem::shown->get(i).as<rt::DynStringMap>(); }
  rt::Ref<mining::ui::Prompt> prompt(int32_t i) {
    return window(i)->get(rt::String("window")).as<mining::ui::Prompt>();
  }
  // The text entry may be a plain value or a Mutable, which has to be unwrapped first to get at
  // the string.
  static std::string textOf(const rt::Ref<rt::DynStringMap>& w) {
    rt::Dynamic t = w->get(rt::String("text"));
    if (auto m = t.as<orvex::common::mutables::Mutable>()) return m->get().toString().std();
    return t.toString().std();
  }
  rt::Ref<mining::Player> me;
  rt::Ref<mining::item::Action> action;
};

// Hunger 10 with berries first in the inventory: both berries give 6, and one nut gives the
// missing 4. That leaves no berries, 4 of 5 nuts and a pet at 0.
TEST_F(FeedItemTest, TheAutoPlanTakesFoodsInInventoryOrderUntilTheHungerIsMet) {
  give("pet", 1, 10);
  give("berry", 2);
  give("nut", 5);
  auto feed = autoFeed(10);
  // Five food entries make four keys, because the repeated berry falls together with the first.
  EXPECT_EQ(feed->food->keys().size(), 4u);
  ASSERT_EQ(FeedItem::shown->length(), 1);
  EXPECT_EQ(window(0)->get(rt::String("kind")).toString(), rt::String("prompt"));
  const std::string text = textOf(window(0));
  const size_t berry = text.find("\n[color=770000][icon=berry] [/color] x2\n");
  // A single unit carries no count, so the template's question mark follows the nut's entry
  // directly, where the berries have " x2".
  const size_t nut = text.find("[icon=nut] [/color]?");
  // Finding the text at position 0 with rfind is a test for a prefix.
  EXPECT_EQ(text.rfind("Feed [color=770000]", 0), 0u) << text;
  EXPECT_NE(berry, std::string::npos) << text;
  EXPECT_NE(nut, std::string::npos);
  EXPECT_LT(berry, nut);

  prompt(0)->accept();
  EXPECT_EQ(count("berry"), 0);
  EXPECT_EQ(count("nut"), 4);
  EXPECT_TRUE(petAt(0));
}

// With a result callback, FeedItem takes the foods but leaves the pet's own value alone and hands
// the new value over. Declining reports the old value unchanged, and the dismiss callback runs
// either way.
TEST_F(FeedItemTest, ConfirmingNeverGoesBelowZeroAndTheResultCallbackGetsTheValue) {
  give("pet", 1, 5);
  give("berry", 9);
  int result = -100, dismissed = 0;
  auto onResult = rt::fn([&](int32_t v) { result = v; });
  auto onDismiss = rt::fn([&]() { ++dismissed; });
  autoFeed(5, onResult, onDismiss);
  prompt(0)->accept();
  EXPECT_EQ(result, 0);  // 2 berries: 6 of 5
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(count("berry"), 7);
  EXPECT_TRUE(petAt(5));  // left to the callback
  autoFeed(5, onResult, onDismiss);
  // The array was not replaced in between, so the second feeding's prompt is at index 1.
  prompt(1)->decline();
  EXPECT_EQ(result, 5);
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(count("berry"), 7);
}

// Nothing held here can feed: air is worth 0, void -2, and the rock is no food. The callbacks
// still run once, with the hunger unchanged at 6, so a caller waiting for the result is not left
// hanging.
TEST_F(FeedItemTest, NoFoodFoundEndsAtOnceEvenWithAPrefilledList) {
  give("pet", 1, 6);
  give("air", 3);
  give("void", 3);
  give("rock", 3);
  int result = -1, dismissed = 0;
  // The callback can write to the list it is given, but a rock pushed there does not count as food
  // found, and no prompt opens.
  auto prefill = rt::fn([&](rt::Dynamic, rt::Dynamic list) {
    list.as<rt::DynArray>()->push(rt::Dynamic(rt::make<mining::item::ItemCt>(def("rock"), 1)));
    return FeedItem::fastFeedDefault(rt::Dynamic(), rt::Dynamic());
  });
  autoFeed(6, rt::fn([&](int32_t v) { result = v; }), rt::fn([&]() { ++dismissed; }), prefill);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(FeedItem::shown->length(), 0);
  // Foods of no value are never accepted.
  auto feed = autoFeed(6);
  EXPECT_FALSE(feed->canFeed(def("air")));
  EXPECT_FALSE(feed->canFeed(def("void")));
  EXPECT_FALSE(feed->canFeed(def("rock")));
  // No berry is held in this test, so the answer depends on the pet's foods and not on the
  // inventory.
  EXPECT_TRUE(feed->canFeed(def("berry")));
  // A null definition is accepted rather than refused.
  EXPECT_TRUE(feed->canFeed(nullptr));
  // Three units in the stack make no difference; a food worth 0 has a maximum of 0.
  EXPECT_EQ(feed->getMaxFeed(rt::make<mining::item::ItemParent>(me->inventory, def("air"), 3, 0, rt::String())), 0);
}

// Hunger of zero or below counts as full. Unlike the case without food, the result callback is not
// called here, and the object is left with neither item nor food map.
TEST_F(FeedItemTest, AFullItemShowsTheMessageInTheModesColour) {
  struct Case {
    int32_t value;
    bool autoMode;
    const char* kind;
    const char* colour;
  };
  const Case cases[] = {{0, true, "popup", "ff2222"}, {0, false, "dialogue", "770000"}, {-3, true, "popup", "ff2222"}};
  for (const Case& c : cases) {
    // A new array per case, so that index 0 is this case's window.
    FeedItem::shown = rt::make<rt::DynArray>();
    int results = 0;
    auto onResult = rt::fn([&](int32_t) { ++results; });
    // A null text callback is what selects the other mode.
    auto autoText = c.autoMode ? rt::fn([](rt::Dynamic m, rt::Dynamic l) { return FeedItem::fastFeedDefault(m, l); })
                               : rt::Ref<rt::Function>();
    auto feed = rt::make<FeedItem>(action, me, def("pet"), c.value, rt::String("Rex"), nullptr, false, autoText,
                                   onResult, nullptr);
    ASSERT_EQ(FeedItem::shown->length(), 1) << c.value;
    EXPECT_EQ(window(0)->get(rt::String("kind")).toString().std(), c.kind);
    // A real window: the popup in auto mode, the dialogue box otherwise.
    EXPECT_EQ(static_cast<bool>(window(0)->get(rt::String("window")).as<orvexfl::ui::Popup>()), c.autoMode);
    EXPECT_TRUE(window(0)->get(rt::String("window")).as<rt::Object>());
    const std::string text = textOf(window(0));
    EXPECT_EQ(text.rfind(std::string("Full [color=") + c.colour + "]", 0), 0u) << text;
    EXPECT_NE(text.find("Rex"), std::string::npos) << text;
    EXPECT_EQ(results, 0);
    EXPECT_FALSE(feed->item);
    EXPECT_FALSE(feed->food);
  }
}

// Three berries give 9 of the hunger of 10. The limit is 4, so that the last point can be fed too,
// while passing true gives the 3 that fit without waste, which is also where the counter starts.
TEST_F(FeedItemTest, SelectModeCountsAllowOneMoreButFeedNoMoreThanTheHunger) {
  give("pet", 1, 10);
  give("berry", 9);
  auto feed = rt::make<FeedItem>(action, me, def("pet"), 10, rt::String(), nullptr, false, nullptr, nullptr, nullptr);
  ASSERT_EQ(FeedItem::shown->length(), 1);
  EXPECT_EQ(window(0)->get(rt::String("kind")).toString(), rt::String("list"));
  auto list = window(0)->get(rt::String("window")).as<mining::ui::ItemList>();
  ASSERT_TRUE(list);
  auto stack = rt::make<mining::item::ItemParent>(me->inventory, def("berry"), 9, 0, rt::String());
  EXPECT_EQ(feed->getMaxFeed(stack), 4);
  EXPECT_EQ(feed->getMaxFeed(stack, true), 3);
  // Choosing the berries in the list opens the count prompt: 0 to 4, at 3.
  list->onSelect(rt::Dynamic(stack));
  ASSERT_EQ(FeedItem::shown->length(), 2);
  auto counter = window(1)->get(rt::String("window")).as<mining::ui::ItemCountPrompt>();
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->max, 4);
  EXPECT_EQ(window(1)->get(rt::String("initial")).toInt(), 3);
  // Four berries are worth 12 against a hunger of 10; the pet stops at 0 and 5 of the 9 berries
  // remain.
  counter->choose(4);
  EXPECT_EQ(count("berry"), 5);
  EXPECT_TRUE(petAt(0));
  // The row text is the label followed by what one unit is worth.
  EXPECT_EQ(feed->feedText(def("berry")).std(), feed->rowLabel()->get().toString().std() + ": 3");

  // Hunger 2, food 3: one unit at once, no count prompt.
  give("pet", 1, 2);
  auto small = rt::make<FeedItem>(action, me, def("pet"), 2, rt::String(), nullptr, false, nullptr, nullptr, nullptr);
  small->feedCount(stack);
  EXPECT_EQ(FeedItem::shown->length(), 3);  // the list only
  EXPECT_EQ(count("berry"), 4);
  // The first pet is already at 0, so the second one makes two there, and petAt() would be false.
  EXPECT_EQ(me->inventory->getItemValueCount(def("pet"), 0, rt::String()), 2);
}

TEST_F(FeedItemTest, AnEquippedItemThatBreaksIsRepairedByFeedingOrLost) {
  // The soul breaks into a drill; the gem it retransforms with is fed with
  // berries (the drill's food) on the drill's scale of 12.
  for (const char* d : {R"(<item id="stub" slot="tool" durability="10"/>)",
                        R"(<item id="drill" slot="tool" durability="12" broken="stub"><food id="berry" value="3"/></item>)",
                        R"(<item id="gem"/>)",
                        R"(<item id="soul" slot="tool" durability="50" broken="drill" retransform="gem"/>)"})
    ItemInfo::loadItem(model_test::view(d));
  // Slots of the test's own, with a "tool" slot.
  me->equipment = rt::make<mining::item::EquipmentSlots>(minetest::ids({"tool"}), nullptr);
  // One run of the soul wearing out, with the berries held, the answer to the prompt and the
  // expected state afterwards.
  struct Case {
    const char* name;
    int32_t berries;
    bool accept;
    const char* toolAfter;  // the slot's item id afterwards
    int32_t valueAfter;     // its wear (when it is still the soul)
    int32_t gemsAfter, berriesAfter;
  };
  // On the drill's scale of 12, four berries at 3 repair everything. Two berries leave 6 of 12,
  // which is half, and half of the soul's 50 is 25. The gem is used up only when feeding takes
  // place; otherwise it stays and the drill takes the slot.
  const Case cases[] = {
      {"fed in full: repaired", 4, true, "soul", 0, 0, 0},
      {"fed in part: the wear carried over", 2, true, "soul", 25, 0, 0},
      {"declined: it breaks", 4, false, "drill", 0, 1, 4},
      {"no food: it breaks without a prompt", 0, true, "drill", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeedItem::shown = rt::make<rt::DynArray>();
    // Adding the difference brings the count to the wanted number whatever the previous case left.
    // It can be zero or negative: the last case starts with 4 berries and adds -4.
    me->inventory->addItems(def("gem"), 1 - count("gem"));
    me->inventory->addItems(def("berry"), c.berries - count("berry"));
    auto soul = rt::make<mining::item::Item>(def("soul"), 49, rt::String());
    me->equipment->forceEquip(rt::String("tool"), rt::Dynamic(me), soul);
    // The soul is put on at 49, so this single point brings it to its durability of 50 and sets
    // off the breaking.
    me->equipment->increaseValue(rt::Dynamic(me), rt::String("tool"), 1);
    if (c.berries > 0) {
      // The ordinary auto prompt, over the broken form; until it ends the
      // soul stays worn at full wear.
      ASSERT_EQ(FeedItem::shown->length(), 1);
      EXPECT_EQ(window(0)->get(rt::String("kind")).toString().std(), "prompt");
      // This compares references: it must be the same object, not another soul.
      EXPECT_EQ(me->equipment->getItem(rt::String("tool")), soul);
      EXPECT_EQ(soul->value, 50);
      if (c.accept)
        prompt(0)->accept();
      else
        prompt(0)->decline();
    } else {
      EXPECT_EQ(FeedItem::shown->length(), 0);
    }
    EXPECT_EQ(me->equipment->getItemId(rt::String("tool")).std(), c.toolAfter);
    // Once broken, this object is no longer the one in the slot, so its wear says nothing there.
    if (std::string(c.toolAfter) == "soul") { EXPECT_EQ(soul->value, c.valueAfter); }
    EXPECT_EQ(count("gem"), c.gemsAfter);
    EXPECT_EQ(count("berry"), c.berriesAfter);
    // The slot is emptied so that the next case does not start with this one's item.
    me->equipment->forceEquip(rt::String("tool"), rt::Dynamic(me), nullptr);
  }
}

}  // namespace
