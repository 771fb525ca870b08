// The planted crop's sprite on the headless display list: grow frames that
// follow growth and never time, the ripe loop, the harvest played once (or
// skipped when the tile has none) before the grow frames return, a change of
// crop replacing tile, product and bubble, the bubble's place, and an empty
// slot drawing nothing.

#include "mining/structure/FarmUpgradeRenderer.hpp"

#include <string>

#include "mining/structure/support/FarmFixture.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "tiles/TileAnimation.hpp"

using mining::renderer::ItemBubble;
using mining::structure::Crop;
using mining::structure::FarmUpgradeRenderer;

namespace {

class FarmUpgradeRendererTest : public farmtest::FarmFixture {
 protected:
  void SetUp() override {
    FarmFixture::SetUp();
    anim("single", 1, 4);
    anim("wheat.grow", 5, 10);
    anim("wheat.idle", 2, 5);
    anim("wheat.harvest", 3, 2);
    anim("berries.grow", 4, 10);
    anim("berries.idle", 1, 5);
  }
  static void anim(const std::string& id, int count, int length) {
    tiles::TileAnimation::setAnimation(rt::String(id),
                                       model_test::element("<animation count='" + std::to_string(count) +
                                                           "' length='" + std::to_string(length) + "'/>"));
  }
  // The crop's sprite as it stands on the stage.
  static rt::Ref<FarmUpgradeRenderer> sprite(const rt::Ref<Crop>& c) {
    auto r = rt::cast<FarmUpgradeRenderer>(c->getRenderer());
    r->init(nullptr);
    return r;
  }
  static int bubbles(const rt::Ref<FarmUpgradeRenderer>& r) {
    int n = 0;
    for (int32_t k = 0; k < r->get_numChildren(); ++k)
      if (rt::as<ItemBubble>(r->getChildAt(k))) ++n;
    return n;
  }
  static void setGrowth(const rt::Ref<Crop>& c, int32_t growth) {
    rt::Ref<mining::item::FarmItem> f = c->slot->items->get(0);
    f->setGrowth(growth);
    f->dispatchEvent(rt::make<rt::Event>(mining::item::FarmItem::UPDATE_PERCENT));
  }
};

TEST_F(FarmUpgradeRendererTest, GrowFramesFollowGrowthAndNotTime) {
  rt::Ref<Crop> c = plant("wheat", 0);
  rt::Ref<FarmUpgradeRenderer> r = sprite(c);
  EXPECT_EQ(r->animation.std(), "wheat.grow");
  EXPECT_EQ(r->farmItem.get(), c->slot->items->get(0).get());
  EXPECT_EQ(r->current, 0);
  EXPECT_FALSE(r->loop);
  // Progress p shows frame p x 5 of five frames of equal length.
  struct Case {
    int growth;
    int frame;
  } cases[] = {{180, 0}, {140, 1}, {100, 2}, {60, 3}, {20, 4}, {190, 0}};
  for (const Case& k : cases) {
    setGrowth(c, k.growth);
    EXPECT_EQ(r->current, k.frame) << k.growth;
    r->advanceFrame(30);  // time alone moves nothing
    EXPECT_EQ(r->current, k.frame) << k.growth;
  }
  // The area's ticks grow it: 200 units make it ripe and it loops idle.
  tick(100);
  EXPECT_EQ(r->current, 2);
  tick(100);
  EXPECT_EQ(r->animation.std(), "wheat.idle");
  EXPECT_TRUE(r->loop);
  const double before = r->frame;
  r->advanceFrame(1);
  EXPECT_NE(r->frame, before);
  r->destroy(nullptr);
}

TEST_F(FarmUpgradeRendererTest, AHarvestPlaysOnceThenTheGrowFramesReturn) {
  rt::Ref<Crop> c = plant("wheat", 0);
  rt::Ref<FarmUpgradeRenderer> r = sprite(c);
  setGrowth(c, 0);
  ASSERT_EQ(r->animation.std(), "wheat.idle");
  EXPECT_EQ(c->slot->items->get(0)->harvest() >= 1, true);
  EXPECT_EQ(r->animation.std(), "wheat.harvest");
  EXPECT_FALSE(r->loop);
  EXPECT_TRUE(r->onComplete);
  // Growth while it plays changes nothing.
  setGrowth(c, 100);
  EXPECT_EQ(r->animation.std(), "wheat.harvest");
  // The end of the play: the grow frame of the growth at that moment.
  for (int k = 0; k < 40 && r->animation.std() == "wheat.harvest"; ++k) r->advanceFrame(1);
  EXPECT_EQ(r->animation.std(), "wheat.grow");
  EXPECT_EQ(r->current, 2);
  EXPECT_FALSE(r->onComplete);
  r->destroy(nullptr);
}

TEST_F(FarmUpgradeRendererTest, WithoutAHarvestAnimationTheGrowFramesFollowAtOnce) {
  rt::Ref<Crop> c = plant("berries", 0);
  rt::Ref<FarmUpgradeRenderer> r = sprite(c);
  setGrowth(c, 0);
  ASSERT_EQ(r->animation.std(), "berries.idle");
  c->slot->items->get(0)->harvest();
  EXPECT_EQ(r->animation.std(), "berries.grow");
  EXPECT_EQ(r->current, 0);
  r->destroy(nullptr);
}

TEST_F(FarmUpgradeRendererTest, ACropChangeReplacesTileProductAndBubble) {
  rt::Ref<Crop> c = plant("wheat", 0);
  rt::Ref<FarmUpgradeRenderer> r = sprite(c);
  EXPECT_EQ(bubbles(r), 1);
  rt::Ref<mining::item::FarmItem> old = c->slot->items->get(0);
  c->slot->changeCrop(cropInfo("berries"));
  EXPECT_EQ(bubbles(r), 1);
  EXPECT_EQ(r->farmItem.get(), c->slot->items->get(0).get());
  EXPECT_EQ(r->animation.std(), "berries.grow");
  EXPECT_EQ(r->tile.get(), cropInfo("berries")->structure->tile.as<rt::Object>().get());
  // The old product is no longer heard.
  EXPECT_EQ(old->listenerCount(rt::Atom("update_percent")), 0);
  EXPECT_EQ(r->bubble->get_owner().get(), c.get());

  // An emptied slot draws nothing.
  c->slot->changeCrop(nullptr);
  EXPECT_EQ(r->get_numChildren(), 0);
  EXPECT_FALSE(r->tile);
  EXPECT_FALSE(r->farmItem);
  EXPECT_FALSE(r->bubble);
  r->advanceFrame(5);  // and steps without failing
  r->destroy(nullptr);
  EXPECT_EQ(c->slot->listenerCount(rt::Atom("update_crop")), 1);  // the crop's own
}

TEST_F(FarmUpgradeRendererTest, TheBubbleStandsOverTheMiddle) {
  crop("<crop id='tall' height='48' speechX='-4' speechY='10'><farmable item='wheat'/></crop>");
  crop("<crop id='plain' height='48'><farmable item='wheat'/></crop>");
  // Crops are seven tiles wide whatever their definition says.
  rt::Ref<FarmUpgradeRenderer> tall = sprite(crop("tall", 0));
  rt::Ref<FarmUpgradeRenderer> plain = sprite(crop("plain", 0));
  EXPECT_EQ(tall->bubble->get_x(), 52);
  EXPECT_EQ(tall->bubble->get_y(), 23);
  EXPECT_EQ(plain->bubble->get_x(), 56);
  EXPECT_EQ(plain->bubble->get_y(), 13);
  tall->destroy(nullptr);
  plain->destroy(nullptr);
}

TEST_F(FarmUpgradeRendererTest, ACropWithoutProductsOrGrowingTimeIsRipe) {
  crop("<crop id='bare'/>");
  rt::Ref<FarmUpgradeRenderer> bare = sprite(crop("bare", 0));
  anim("bare.idle", 1, 5);
  bare->update_crop();
  EXPECT_EQ(bare->animation.std(), "bare.idle");
  EXPECT_EQ(bare->progress(), 1);
  rt::Ref<Crop> c = crop("wheat", 200);
  c->slot->items->get(0)->time = 0;
  EXPECT_EQ(sprite(c)->animation.std(), "wheat.idle");
  bare->destroy(nullptr);
}

TEST_F(FarmUpgradeRendererTest, TheCoreCropArtHasEveryState) {
  structuretest::loadTiles("field_tiles.png", "field_tiles.xml", 112, 32);
  EXPECT_FALSE(traced("No Tile found"));
  crop("<crop id='oats' tile='field_crop' animation='field_crop' height='32'><farmable item='wheat'/></crop>");
  rt::Ref<Crop> c = plant("oats", 0);
  rt::Ref<FarmUpgradeRenderer> r = sprite(c);
  EXPECT_EQ(r->animation.std(), "field_crop.grow");
  setGrowth(c, 100);
  EXPECT_EQ(r->current, 2);
  setGrowth(c, 0);
  EXPECT_EQ(r->animation.std(), "field_crop.idle");
  c->slot->items->get(0)->harvest();
  EXPECT_EQ(r->animation.std(), "field_crop.harvest");
  EXPECT_FALSE(traced("No Animation found"));
  r->destroy(nullptr);
}

}  // namespace
