// The sprite of a pen's animal: its look from the definition's "tile" child
// or from the animal's item, the fixed or turning facing, and the growth
// animation following the first product's growth.

#include <gtest/gtest.h>

#include <cmath>

#include "mining/item/CropInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/renderer/AnimalRenderer.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::item::Animal;
using mining::item::CropInfo;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::renderer::AnimalRenderer;
using mining::structure::Pen;

// Checks the animal's sprite against a real pen. A case calls pen(), which loads the "ta_lamb"
// definition anew and fills both slots, then sprite(), which puts the renderer of one slot on the
// stage. From there it is driven by hand, through advanceFrame for facing and playing, or through
// events on the animal and its product for look and growth. The tile, animations and items from
// SetUp are common to the cases, and sprites made by sprite() are kept in one list so that
// TearDown can take them off the stage.
class AnimalRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ascii_area::ensureTile("animal_test");
    for (const char* id : {"ta.walk", "ta.eat"})
      tiles::TileAnimation::setAnimation(rt::String(id),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='1'/>")));
    // 4 units long: 24 frame positions at 10 frames a second (a step of 1/6).
    tiles::TileAnimation::setAnimation(rt::String("ta.grow"),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='1'/>")));
    for (const char* text : {"<item id='ta_lamb' type='none' durability='10' icon='animal_test' animation='ta.walk'/>",
                             "<item id='ta_wool'/>"})
      ItemInfo::add(rt::make<ItemInfo>(model_test::view(text)));
  }
  // An animal definition "ta_lamb" with the attributes and children given,
  // producing wool in 2 time units; a pen of two lambs.
  rt::Ref<Pen> pen(const std::string& attrs, const std::string& inner = "") {
    // The same id is loaded again with other attributes by each call, and the cases hold only if a
    // new pen's animals use the latest definition.
    CropInfo::loadCrop(model_test::view("<animal id='ta_lamb' " + attrs + "><farmable item='ta_wool' time='2'/>" +
                                        inner + "</animal>"),
                       true);
    auto info = objects_test::structureInfo(
        "<structure id='ta_pen' type='pen' width='48' height='32' animals='2'/>");
    rt::Ref<Pen> p = rt::cast<Pen>(info->create(0, 0));
    // The count matches animals='2' above, so both slots hold a lamb.
    for (int32_t k = 0; k < 2; ++k)
      p->getAnimal(k)->setItem(rt::make<Item>(ItemInfo::_get(rt::String("ta_lamb")), 10, rt::String()));
    return p;
  }
  rt::Ref<AnimalRenderer> sprite(const rt::Ref<Pen>& p, int32_t k) {
    // The second argument is true for slot 0 only. It is how the sprite knows the first animal:
    // under flip='pos' slot 0 keeps scale 1 and slot 1 gets -1.
    auto r = rt::make<AnimalRenderer>(rt::Ref<rt::Object>(p->getAnimal(k)), k == 0);
    platform::Lib::current()->addChild(r);
    shown.push_back(r);
    return r;
  }
  void TearDown() override {
    // Some cases take their sprite off the stage themselves, so the parent may already be gone.
    for (auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    LocalPlayerFixture::TearDown();
  }
  std::vector<rt::Ref<AnimalRenderer>> shown;
};

TEST_F(AnimalRendererTest, AFixedFacingMirrorsAllButTheFirstOrNone) {
  struct Case {
    const char* flip;
    double first, second;
  } cases[] = {{"flip='pos'", 1, -1}, {"flip='neg'", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip);
    rt::Ref<Pen> p = pen(c.flip);
    auto a = sprite(p, 0);
    auto b = sprite(p, 1);
    EXPECT_EQ(a->get_scaleX(), c.first);
    EXPECT_EQ(b->get_scaleX(), c.second);
    // 500 units is more than the 200 between two turns of an animal without a fixed facing, so a
    // countdown would have had time to run out.
    for (int i = 0; i < 500; ++i) {
      a->advanceFrame(1);
      b->advanceFrame(1);
    }
    EXPECT_EQ(a->get_scaleX(), c.first);
    EXPECT_EQ(b->get_scaleX(), c.second);
  }
}

TEST_F(AnimalRendererTest, WithoutAFixedFacingItTurnsEvery200Units) {
  rt::Ref<Pen> p = pen("");
  auto r = sprite(p, 0);
  // The countdown starts at a random value, so it is set by hand to make the turn fall on a known
  // step.
  r->flip = 10;
  EXPECT_EQ(r->get_scaleX(), 1);
  for (int i = 0; i < 10; ++i) r->advanceFrame(1);
  EXPECT_EQ(r->get_scaleX(), 1);  // the countdown is at 0, not below
  r->advanceFrame(1);
  EXPECT_EQ(r->get_scaleX(), -1);
  // The 11th step takes the countdown to -1, and the turn adds 200 to it, which keeps the
  // overshoot: 199. The next turn is then 200 steps away, as 199 steps only reach 0.
  EXPECT_DOUBLE_EQ(r->flip, 199);
  for (int i = 0; i < 200; ++i) r->advanceFrame(1);
  EXPECT_EQ(r->get_scaleX(), 1);
  // The first countdown starts somewhere in [0, 200).
  auto fresh = rt::make<AnimalRenderer>(rt::Ref<rt::Object>(p->getAnimal(1)), false);
  EXPECT_GE(fresh->flip, 0);
  EXPECT_LT(fresh->flip, 200);
}

TEST_F(AnimalRendererTest, TheLookComesFromTheTileChildOrTheItem) {
  struct Case {
    const char* tile;  // the definition's "tile" child, or "" for none
    const char* animation;
    double ax, ay;
  } cases[] = {{"<tile id='animal_test' animation='ta.eat'/>", "ta.eat", -0.5, -0.8},
               {"<tile id='animal_test' x='0' y='-1'/>", "single", 0, -1},
               {"", "ta.walk", -0.5, -0.8}};
  // The second row names a tile but no animation and gets "single", not the item's "ta.walk": a
  // tile child replaces the item's look as a whole instead of filling in parts of it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    rt::Ref<Pen> p = pen("", c.tile);
    auto r = sprite(p, 0);
    EXPECT_EQ(r->animation.std(), c.animation);
    EXPECT_TRUE(r->loop);
    ASSERT_TRUE(r->tile);
    // Compared by address, since the sprite must hold the registry's own tile and not an equal
    // copy.
    EXPECT_EQ(r->tile.get(), static_cast<rt::Object*>(tiles::Tile::_get(rt::String("animal_test")).get()));
  }
  // An unknown tile is reported and draws nothing.
  rt::Ref<Pen> p = pen("", "<tile id='ta_no_such_tile'/>");
  auto r = sprite(p, 0);
  EXPECT_TRUE(rt::as<tiles::EmptyTile>(r->tile));
}

TEST_F(AnimalRendererTest, TheGrowthAnimationFollowsTheFirstProduct) {
  rt::Ref<Pen> p = pen("growthAnim='ta.grow'", "<tile id='animal_test' animation='ta.eat'/>");
  auto r = sprite(p, 0);
  rt::Ref<mining::item::FarmItem> wool = p->getAnimal(0)->items->get(0);
  ASSERT_TRUE(wool);
  ASSERT_EQ(wool->time, 2);
  // The sprite reads the growth when UPDATE_PERCENT arrives, so each change of growth is followed
  // by that event.
  auto grow = [&wool](int32_t g) {
    wool->setGrowth(g);
    wool->dispatchEvent(rt::make<rt::Event>(mining::item::FarmItem::UPDATE_PERCENT));
  };
  struct Case {
    int32_t growth;  // counts down from time x 200 = 400
    const char* animation;
    // The frame is the grown share of the 24 positions: at growth 100 of 400, three quarters are
    // done, so 0.75 x 24 = 18. The -1 marks the row where growth is over and a looping animation
    // is expected instead of a fixed frame.
    double frame;
  } cases[] = {{400, "ta.grow", 0}, {200, "ta.grow", 12}, {100, "ta.grow", 18}, {0, "ta.eat", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growth);
    grow(c.growth);
    EXPECT_EQ(r->animation.std(), c.animation);
    if (c.frame >= 0) {
      EXPECT_DOUBLE_EQ(r->frame, c.frame);
      EXPECT_FALSE(r->loop);
      // The growth frame does not play on by itself.
      r->advanceFrame(1);
      EXPECT_DOUBLE_EQ(r->frame, c.frame);
    } else {
      EXPECT_TRUE(r->loop);
    }
  }
  // A product without a growing time shows the idle animation.
  grow(400);
  // The growth animation is showing again at this point, and 50 is not a finished growth, so the
  // switch to "ta.eat" can only come from the time of 0.
  wool->time = 0;
  grow(50);
  EXPECT_EQ(r->animation.std(), "ta.eat");
  // Off the stage it listens to nothing.
  platform::Lib::current()->removeChild(r);
  EXPECT_FALSE(r->farmItem);
  // With a time of 2 and growth 200 a listening sprite would go to "ta.grow" at frame 12, so an
  // unchanged animation shows that the event no longer reaches it.
  wool->time = 2;
  grow(200);
  EXPECT_EQ(r->animation.std(), "ta.eat");
}

TEST_F(AnimalRendererTest, CropUpdatesRebuildWhileOnTheStage) {
  rt::Ref<Pen> p = pen("growthAnim='ta.grow'");
  auto r = sprite(p, 0);
  rt::Ref<Animal> animal = p->getAnimal(0);
  const int32_t before = r->updates;
  animal->dispatchEvent(rt::make<rt::Event>(Animal::UPDATE_ANIMAL));
  EXPECT_EQ(r->updates, before + 1);
  // Emptied: nothing shows until the next update.
  animal->setItem(nullptr);
  // The case sends no event of its own here; setItem alone has to make the sprite let go of its
  // tile and product.
  EXPECT_FALSE(r->tile);
  EXPECT_FALSE(r->farmItem);
  platform::Lib::current()->removeChild(r);
  // Counted after the removal, so an update made while leaving the stage would not be mistaken for
  // a reaction to the event.
  const int32_t after = r->updates;
  animal->dispatchEvent(rt::make<rt::Event>(Animal::UPDATE_ANIMAL));
  EXPECT_EQ(r->updates, after);
}

}  // namespace
