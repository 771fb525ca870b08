// The icon updaters of one item on stage share one listener on the item's
// name: each is redrawn when the name changes, in the order they arrived,
// one that leaves (also while the others are being redrawn) is not, and the
// name holds no listener once the last has left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Item.hpp"
#include "mining/item/ItemIconUpdater.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "platform/Lib.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::_Item::IconUpdater;
using orvex::common::mutables::Mutable;
using platform::display::Sprite;

class ItemIconUpdaterTest : public model_test::ModelFixture {
 protected:
  static rt::Ref<Item> iconUpdaterItem() {
    ItemInfo::loadItem(model_test::view(R"(<item id="shared_name_lamp"/>)"));
    return ItemInfo::get(rt::String("shared_name_lamp"))->asItem(0);
  }
  static void onStage(const rt::Ref<Sprite>& s, bool on) {
    s->dispatchEvent(rt::make<rt::Event>(on ? rt::Event::ADDED_TO_STAGE : rt::Event::REMOVED_FROM_STAGE));
  }
  // Whether the sprite was drawn again since the marker went in.
  static bool redrawn(const rt::Ref<Sprite>& s, const rt::Ref<Sprite>& marker) {
    return marker->get_parent().get() != static_cast<platform::display::DisplayObjectContainer*>(s.get());
  }
};

TEST_F(ItemIconUpdaterTest, UpdatersOfOneNameShareOneListenerAndLeaveItWithTheLast) {
  rt::Ref<Item> item = iconUpdaterItem();
  constexpr int kCount = 50;
  std::vector<rt::Ref<Sprite>> sprites, markers;
  std::vector<rt::Ref<IconUpdater>> updaters;
  for (int i = 0; i < kCount; ++i) {
    sprites.push_back(rt::make<Sprite>());
    updaters.push_back(rt::make<IconUpdater>(sprites.back(), item));
    onStage(sprites.back(), true);
  }
  EXPECT_EQ(item->name->listenerCount(Mutable::UPDATED), 1);

  // Every other one leaves; the rest are redrawn by a change of the name.
  for (int i = 0; i < kCount; i += 2) onStage(sprites[static_cast<size_t>(i)], false);
  EXPECT_EQ(item->name->listenerCount(Mutable::UPDATED), 1);
  for (const auto& s : sprites) {
    markers.push_back(rt::make<Sprite>());
    s->addChild(markers.back());
  }
  item->setName(rt::String("&Beacon"));
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(redrawn(sprites[static_cast<size_t>(i)], markers[static_cast<size_t>(i)]), i % 2 == 1) << i;

  // Back on stage, a left one is told again; twice on stage is told once.
  onStage(sprites[0], true);
  onStage(sprites[0], true);
  sprites[0]->addChild(markers[0]);
  item->setName(rt::String("&Lantern"));
  EXPECT_TRUE(redrawn(sprites[0], markers[0]));
  EXPECT_EQ(item->name->listenerCount(Mutable::UPDATED), 1);

  for (const auto& s : sprites) onStage(s, false);
  EXPECT_FALSE(item->name->hasEventListener(Mutable::UPDATED));
  EXPECT_FALSE(item->name->parent->hasEventListener(Mutable::UPDATED));
}

TEST_F(ItemIconUpdaterTest, OneThatLeavesWhileTheOthersAreRedrawnIsNotRedrawn) {
  rt::Ref<Item> item = iconUpdaterItem();
  rt::Ref<platform::display::DisplayObjectContainer> stage = platform::Lib::current();
  ASSERT_TRUE(stage);
  auto first = rt::make<Sprite>(), second = rt::make<Sprite>(), third = rt::make<Sprite>();
  std::vector<rt::Ref<IconUpdater>> updaters;
  for (const auto& s : {first, second, third}) {
    updaters.push_back(rt::make<IconUpdater>(s, item));
    stage->addChild(s);
  }
  // The first one's redraw clears its sprite, which takes the trap off the
  // stage: that takes the second and third sprites off too, before either
  // was told.
  auto trap = rt::make<Sprite>();
  int sprung = 0;
  trap->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::nativeFunction(
                                                            [&](rt::Args) -> rt::Dynamic {
                                                              ++sprung;
                                                              stage->removeChild(second);
                                                              stage->removeChild(third);
                                                              return rt::Dynamic();
                                                            },
                                                            1));
  first->addChild(trap);
  auto marker = rt::make<Sprite>(), thirdMarker = rt::make<Sprite>();
  second->addChild(marker);
  third->addChild(thirdMarker);
  item->setName(rt::String("&Beacon"));
  EXPECT_EQ(sprung, 1);
  EXPECT_TRUE(redrawn(first, trap));
  EXPECT_FALSE(redrawn(second, marker));
  EXPECT_FALSE(redrawn(third, thirdMarker));
  // The first stays, alone on the one listener; once it leaves, none is left.
  EXPECT_EQ(item->name->listenerCount(Mutable::UPDATED), 1);
  stage->removeChild(first);
  EXPECT_FALSE(item->name->hasEventListener(Mutable::UPDATED));
}

}  // namespace
