// The display bindings of an item: the name observable attaches to its
// language text only while it has listeners, icons follow their item only
// while on stage, and the value bar shows the remaining durability.

#include <gtest/gtest.h>

#include <string>

#include "mining/item/Item.hpp"
#include "mining/item/ItemIconUpdater.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemValueBar.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::ItemMutable;
using mining::item::_Item::ValueBar;
using orvex::common::mutables::Mutable;
using orvex::common::mutables::Static;

// No real stage or window is involved: tests send the stage events by hand and then look at
// listeners and sprites.
class ItemDisplayTest : public model_test::ModelFixture {
 protected:
  // The text is parsed a second time just to read the id, so the definition can be fetched from
  // the registry.
  static rt::Ref<ItemInfo> load(const std::string& text) {
    ItemInfo::loadItem(model_test::view(text));
    return ItemInfo::get(model_test::view(text)->get(rt::String("id")));
  }
  // Only the object passed in gets the event here, so the inner sprite and the bar are staged
  // separately in the tests.
  static void stage(const rt::Ref<platform::display::DisplayObject>& o, bool on) {
    o->dispatchEvent(rt::make<rt::Event>(on ? rt::Event::ADDED_TO_STAGE : rt::Event::REMOVED_FROM_STAGE));
  }
  // The bar is looked for among the direct children of the outer sprite. An icon that is not a
  // Sprite gives null, the same answer as an icon without a bar.
  static rt::Ref<ValueBar> barOf(const rt::Ref<platform::display::DisplayObject>& icon) {
    auto outer = rt::Ref<platform::display::Sprite>(dynamic_cast<platform::display::Sprite*>(icon.get()));
    for (int32_t i = 0; outer && i < outer->get_numChildren(); ++i)
      if (auto b = rt::Ref<ValueBar>(dynamic_cast<ValueBar*>(outer->getChildAt(i).get()))) return b;
    return nullptr;
  }
  // The bar is drawn at full width and scaled, so 1 means undamaged and 0 means used up.
  static double fill(const rt::Ref<ValueBar>& b) { return b->progress->get_scaleX(); }
};

// Only listeners for UPDATED count; one for another event leaves the parent alone. The link is
// dropped with the last such listener, not the first, so a name nobody watches is not kept in its
// parent's listener list.
TEST_F(ItemDisplayTest, TheNameListensToItsParentOnlyWhileItHasListeners) {
  auto parent = rt::make<Static>(rt::Dynamic(rt::String("Lamp")));
  auto name = rt::make<ItemMutable>(parent, rt::String());
  auto a = rt::fn([](const rt::Ref<rt::Event>&) {});
  auto b = rt::fn([](const rt::Ref<rt::Event>&) {});
  EXPECT_FALSE(parent->hasEventListener(Mutable::UPDATED));
  name->addEventListener(rt::Atom("other"), a);
  EXPECT_FALSE(parent->hasEventListener(Mutable::UPDATED));
  name->addEventListener(Mutable::UPDATED, a);
  name->addEventListener(Mutable::UPDATED, b);
  EXPECT_TRUE(parent->hasEventListener(Mutable::UPDATED));
  name->removeEventListener(Mutable::UPDATED, a);
  EXPECT_TRUE(parent->hasEventListener(Mutable::UPDATED));
  name->removeEventListener(Mutable::UPDATED, b);
  EXPECT_FALSE(parent->hasEventListener(Mutable::UPDATED));
}

// "a&" shows the parent's text but still counts as a custom name. It therefore gets no update and
// keeps the cached Lamp after the parent has become Torch.
TEST_F(ItemDisplayTest, AParentChangeReachesOnlyNamesWithoutCustomName) {
  struct Case {
    const char* custom;
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{nullptr, "Lamp", "Torch"}, Case{"&Mine", "Mine", "Mine"}, Case{"a&", "Lamp", "Lamp"}}) {
    auto parent = rt::make<Static>(rt::Dynamic(rt::String("Lamp")));
    auto name = rt::make<ItemMutable>(parent, c.custom ? rt::String(c.custom) : rt::String());
    int updates = 0;
    name->addEventListener(Mutable::UPDATED, rt::fn([&](const rt::Ref<rt::Event>&) { ++updates; }));
    EXPECT_EQ(name->get().toString().std(), c.before);
    parent->set(rt::Dynamic(rt::String("Torch")));
    EXPECT_EQ(updates, c.custom ? 0 : 1) << (c.custom ? c.custom : "null");
    // A cached text stays until the name's own update.
    EXPECT_EQ(name->get().toString().std(), c.after);
  }
}

// A live icon has two parts with separate subscriptions: the inner sprite and the value bar. Both
// attach on entering the stage and detach on leaving it, which keeps discarded icons from being
// held by their item.
TEST_F(ItemDisplayTest, ALiveIconFollowsItsItemOnlyOnStage) {
  auto lamp = load(R"(<item id="lamp" durability="100"/>)");
  auto item = lamp->asItem(0);
  rt::Ref<platform::display::DisplayObject> icon = rt::fromDynamic<rt::Ref<platform::display::DisplayObject>>(item->createIcon());
  auto outer = rt::Ref<platform::display::Sprite>(dynamic_cast<platform::display::Sprite*>(icon.get()));
  ASSERT_TRUE(outer);
  auto inner = rt::Ref<platform::display::Sprite>(dynamic_cast<platform::display::Sprite*>(outer->getChildAt(0).get()));
  rt::Ref<ValueBar> bar = barOf(icon);
  ASSERT_TRUE(bar);  // made for a live durable item even at value 0, hidden
  EXPECT_FALSE(bar->get_visible());
  EXPECT_EQ(bar->get_y(), 9);

  // Off stage nothing listens to the item or its name.
  EXPECT_FALSE(item->hasEventListener(rt::Atom(Item::UPDATE_VALUE)));
  EXPECT_FALSE(item->name->hasEventListener(Mutable::UPDATED));
  stage(inner, true);
  stage(inner, true);  // twice on stage still listens once
  stage(bar, true);
  EXPECT_TRUE(item->hasEventListener(rt::Atom(Item::UPDATE_VALUE)));
  EXPECT_TRUE(item->name->hasEventListener(Mutable::UPDATED));
  // 25 of 100 is worn away, so the bar shows 0.75.
  item->setValue(25);
  EXPECT_TRUE(bar->get_visible());
  EXPECT_DOUBLE_EQ(fill(bar), 0.75);

  // One removal is enough although the inner sprite was added twice; a doubled listener would
  // remain here.
  stage(inner, false);
  stage(bar, false);
  EXPECT_FALSE(item->hasEventListener(rt::Atom(Item::UPDATE_VALUE)));
  EXPECT_FALSE(item->name->hasEventListener(Mutable::UPDATED));
  item->setValue(50);
  EXPECT_DOUBLE_EQ(fill(bar), 0.75);  // away: not followed
  stage(bar, true);
  EXPECT_DOUBLE_EQ(fill(bar), 0.5);  // back: recomputed
  stage(bar, false);
}

// The fill is the part left, (100 - 25) / 100 = 0.75, and it stops at 0 when the value passes the
// durability. At durability 0 there is nothing to divide by: the bar made without an item shows as
// empty, while the live one stays hidden.
TEST_F(ItemDisplayTest, TheValueBarShowsTheRemainingDurability) {
  struct Case {
    int durability, value;
    bool visible;
    double fill;
  };
  for (const Case& c : {Case{100, 25, true, 0.75}, Case{100, 0, false, 1}, Case{100, 150, true, 0},
                        Case{0, 5, true, 0}}) {
    // Drawn once, without an item.
    auto fixed = rt::make<ValueBar>(nullptr, c.durability, c.value);
    EXPECT_EQ(fixed->get_visible(), c.visible);
    if (c.value > 0) { EXPECT_DOUBLE_EQ(fill(fixed), c.fill); }
    // Live, on stage.
    auto lamp = load(R"(<item id="lamp" durability="100"/>)");
    auto item = lamp->asItem(c.value);
    auto live = rt::make<ValueBar>(item, c.durability, c.value);
    stage(live, true);
    EXPECT_EQ(live->get_visible(), c.durability > 0 && c.visible) << c.durability << "/" << c.value;
    if (c.durability > 0) { EXPECT_DOUBLE_EQ(fill(live), c.fill); }
    stage(live, false);
  }
}

// Without an item the value can't change later, so a bar is made only if there is wear to show at
// once: 40 of 100 leaves 0.6. A live durable item gets its bar even at value 0, since it may wear
// down while shown.
TEST_F(ItemDisplayTest, IconsWithoutAnItemHaveABarOnlyForWornDurableItems) {
  auto lamp = load(R"(<item id="lamp" durability="100"/>)");
  auto rock = load(R"(<item id="rock"/>)");
  EXPECT_FALSE(barOf(Item::_createIcon(lamp, 0, rt::String(), nullptr)));
  EXPECT_FALSE(barOf(Item::_createIcon(rock, 9, rt::String(), nullptr)));
  rt::Ref<ValueBar> bar = barOf(Item::_createIcon(lamp, 40, rt::String(), nullptr));
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->get_visible());
  EXPECT_DOUBLE_EQ(fill(bar), 0.6);
  auto record = rt::make<mining::item::ItemValueCt>(lamp, 1, 40, rt::String());
  rt::Ref<ValueBar> shown = barOf(rt::fromDynamic<rt::Ref<platform::display::DisplayObject>>(record->createIcon()));
  ASSERT_TRUE(shown);
  EXPECT_DOUBLE_EQ(fill(shown), 0.6);
  EXPECT_FALSE(barOf(rt::fromDynamic<rt::Ref<platform::display::DisplayObject>>(
      rt::make<mining::item::ItemValueCt>(lamp, 1, 0, rt::String())->createIcon())));
}

}  // namespace

namespace {

// The redraw is seen through its side effect: it empties the inner sprite, so a marker child that
// has lost its parent proves it ran.
TEST_F(ItemDisplayTest, TheIconRedrawsWhenTheShownNameChanges) {
  // An id of its own: language texts are shared by every item of an id.
  auto lamp = load(R"(<item id="redraw_lamp"/>)");
  struct Case {
    const char* custom;
    bool redraws;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"&Torch", false}}) {
    auto item = lamp->asItem(0, c.custom ? rt::String(c.custom) : rt::String());
    auto icon = rt::fromDynamic<rt::Ref<platform::display::DisplayObject>>(item->createIcon());
    auto outer = rt::Ref<platform::display::Sprite>(dynamic_cast<platform::display::Sprite*>(icon.get()));
    auto inner = rt::Ref<platform::display::Sprite>(dynamic_cast<platform::display::Sprite*>(outer->getChildAt(0).get()));
    stage(inner, true);
    auto marker = rt::make<platform::display::Sprite>();
    inner->addChild(marker);  // gone after a redraw
    // The parent text is shared by both items, so the second round starts from Lantern and needs a
    // different text to make a change.
    item->name->parent->set(rt::Dynamic(rt::String(c.custom ? "Other" : "Lantern")));
    EXPECT_EQ(marker->get_parent() == nullptr, c.redraws) << (c.custom ? c.custom : "null");
    if (!c.custom) { EXPECT_EQ(item->name->get().toString().std(), "Lantern"); }
    // A new custom name always redraws.
    inner->addChild(marker);
    item->setName(rt::String("&Beacon"));
    EXPECT_EQ(marker->get_parent(), nullptr);
    // Taking the icon off stage undoes the whole chain: the icon stops listening to the name, and
    // the name, now without listeners, stops listening to its parent.
    stage(inner, false);
    EXPECT_FALSE(item->name->hasEventListener(Mutable::UPDATED));
    EXPECT_FALSE(item->name->parent->hasEventListener(Mutable::UPDATED));
  }
}

}  // namespace
