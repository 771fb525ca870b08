// The item bubble: asks its selector every 200 frames, shows an item for
// 90 frames (fade in, hold, fade out) and pauses with the world.

#include "mining/renderer/ItemBubble.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mining/renderer/support/EffectTiles.hpp"
#include "mining/renderer/support/SpriteStage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::item::ItemInfo;
using mining::renderer::ItemBubble;

// A bubble on the stage is stepped frame by frame against a scripted selector, which hands out the
// queued items front first and counts how often it is asked. The tests rely on exact frame
// numbers, so the random part of the wait is fixed.
class ItemBubbleTest : public loot_test::SpriteStage {
 protected:
  void SetUp() override {
    SpriteStage::SetUp();
    loot_test::loadEffectTiles();
    // A constant 0 pins each wait to its lower end of 200 frames. It has to be in place before a
    // bubble is made, because the first wait is already set by then.
    ItemBubble::random = rt::nativeFunction([](rt::Args) { return rt::Dynamic(0.0); }, 0);
    for (const char* id : {"ore", "gem"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String(std::string("<item id='") + id + "' type='material'/>")), rt::String()));
    selector = rt::make<rt::Anon>();
    selector->set("getNextItem", rt::Dynamic(rt::nativeFunction([this](rt::Args) {
                    // Counted before the queue is looked at, so an ask that gets null is counted
                    // too.
                    ++asked;
                    if (answers.empty()) return rt::Dynamic();
                    rt::Ref<ItemInfo> next = answers.front();
                    answers.erase(answers.begin());
                    return rt::Dynamic(next);
                  }, 0)));
  }
  rt::Ref<ItemBubble> staged() {
    auto b = rt::make<ItemBubble>(5, 7, selector);
    platform::Lib::stage()->addChild(b);
    return b;
  }
  rt::Ref<rt::Anon> selector;
  std::vector<rt::Ref<ItemInfo>> answers;
  int asked = 0;
};

TEST_F(ItemBubbleTest, ASelectorWithNothingToShowIsAskedEvery200FramesAndTheBubbleStaysHidden) {
  auto b = staged();
  EXPECT_EQ(b->get_x(), 5);
  EXPECT_EQ(b->get_y(), 7);
  EXPECT_EQ(b->speech_frames, 200);  // the first wait: 200 to 400 frames
  EXPECT_EQ(b->get_numChildren(), 1);  // the bubble picture
  std::vector<int> when;
  for (int f = 1; f <= 620; ++f) {
    const int before = asked;
    step();
    EXPECT_FALSE(b->get_visible());
    if (asked > before) when.push_back(f);
  }
  // The first wait of 200 frames runs out and the ask falls on the next one, 201; after that the
  // asks are exactly 200 apart. The loop stops at 620, well before a fourth at 801.
  EXPECT_EQ(when, (std::vector<int>{201, 401, 601}));
}

TEST_F(ItemBubbleTest, AShowingFadesInHoldsAndFadesOutAndTheNextReplacesTheIcon) {
  answers = {ItemInfo::get(rt::String("ore")), ItemInfo::get(rt::String("gem"))};
  auto b = staged();
  auto picture = b->getChildAt(0);
  step(201);
  EXPECT_TRUE(b->get_visible());
  EXPECT_EQ(b->item, ItemInfo::get(rt::String("ore")));
  ASSERT_EQ(b->get_numChildren(), 2);
  EXPECT_EQ(b->getChildAt(1)->get_x(), 3);
  EXPECT_EQ(b->getChildAt(1)->get_y(), 3);
  // Counted from the showing at frame 201: full alpha at 30, still held at 60, almost gone at 89,
  // hidden at 90.
  step(30);
  EXPECT_EQ(b->get_alpha(), 1);
  step(30);
  EXPECT_EQ(b->get_alpha(), 1);  // held
  step(29);
  EXPECT_TRUE(b->get_visible());
  EXPECT_LT(b->get_alpha(), 0.1);
  step();
  EXPECT_FALSE(b->get_visible());
  // The steps since the first ask add up to 30 + 30 + 29 + 1 + 110 = 200.
  step(110);  // the next ask, 200 frames after the first
  EXPECT_TRUE(b->get_visible());
  EXPECT_EQ(b->item, ItemInfo::get(rt::String("gem")));
  EXPECT_EQ(b->get_numChildren(), 2);
  // The picture stays as child 0 and only the icon above it is exchanged, so the child count
  // remains 2.
  EXPECT_EQ(b->getChildAt(0).get(), picture.get());
}

TEST_F(ItemBubbleTest, WithTheWorldPausedTheTimerAndTheFadesStop) {
  answers = {ItemInfo::get(rt::String("ore"))};
  auto b = staged();
  step(201);
  // Ten frames in, the 30-frame fade-in is still running. The 100 paused frames would otherwise
  // outlast the whole showing, so an unchanged alpha proves that the fade stopped.
  step(10);
  const double alpha = b->get_alpha();
  const double left = b->speech_frames;
  pauseWorld();
  step(100);
  EXPECT_EQ(b->get_alpha(), alpha);
  EXPECT_EQ(b->speech_frames, left);
  EXPECT_EQ(asked, 1);
}

// A bubble dropped mid-fade (its market's sprite left the stage with the
// area) holds itself through nothing: its completions hold it weakly.
TEST_F(ItemBubbleTest, ABubbleDroppedMidFadeIsFreed) {
  answers = {ItemInfo::get(rt::String("ore"))};
  auto b = staged();
  step(201);
  ASSERT_TRUE(b->get_visible());
  rt::WeakRef<ItemBubble> gone(b.get());
  // The stage and b are the test's own strong holds on the bubble. Both are dropped while the fade
  // is unfinished, and the collection then clears any reference cycles, so a bubble still alive
  // would be held from elsewhere.
  platform::Lib::stage()->removeChild(b);
  b = nullptr;
  rt::collectCycles();
  EXPECT_TRUE(gone.expired());
}

}  // namespace
