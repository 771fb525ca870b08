// The hidden-block floor: drawn from bit value 2 of the water byte, and
// visible only while the local player's hidden view is on.
#include <gtest/gtest.h>

#include "mining/renderer/FloorFixture.hpp"
#include "mining/renderer/InvisibleChunk.hpp"
#include "mining/renderer/InvisibleFloorRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"

namespace {

using mining::renderer::InvisibleChunk;
using mining::renderer::InvisibleFloorRenderer;
using tiletest::Drawn;

// Each test sets the local player's hidden view, then checks what the floor reports as visible or
// what its chunks have drawn. The view starts off here, so a test that needs a visible floor has
// to turn it on first.
class InvisibleFloorRendererTest : public floortest::FloorFixture {
 protected:
  void SetUp() override {
    FloorFixture::SetUp();
    player = local();
    player->viewHidden->set(rt::Dynamic(false));
  }
  void TearDown() override {
    player = nullptr;
    FloorFixture::TearDown();
  }
  // Takes a Dynamic so that a case can pass null as well. A floor on the stage reacts within this
  // call, with no frame in between.
  void seeHidden(const rt::Dynamic& v) { player->viewHidden->set(v); }

  rt::Ref<mining::Player> player;
};

TEST_F(InvisibleFloorRendererTest, VisibleOnlyWhileTheHiddenViewIsOn) {
  auto f = rt::make<InvisibleFloorRenderer>(pool, anim("invisible_block"));
  struct Case {
    rt::Dynamic view;
    bool set, shown;
  };
  // The result is the request and the view combined: a request for true under a view that is off
  // gives false. A null view counts as off. The setter returns this result, not the value it was
  // given.
  for (const Case& k : {Case{rt::Dynamic(false), true, false}, Case{rt::Dynamic(true), true, true},
                        Case{rt::Dynamic(true), false, false}, Case{rt::Dynamic(), true, false}}) {
    seeHidden(k.view);
    EXPECT_EQ(f->set_visible(k.set), k.shown);
    EXPECT_EQ(f->get_visible(), k.shown);
  }
}

TEST_F(InvisibleFloorRendererTest, FollowsTheHiddenViewWhileOnTheStage) {
  auto f = rt::make<InvisibleFloorRenderer>(pool, anim("invisible_block"));
  seeHidden(rt::Dynamic(true));
  show(f);
  EXPECT_TRUE(f->get_visible());  // taken from the hidden view when it joins
  // This request does not last: the next change of the view overwrites it, which is why the floor
  // is visible again below.
  f->set_visible(false);
  seeHidden(rt::Dynamic(false));
  EXPECT_FALSE(f->get_visible());
  seeHidden(rt::Dynamic(true));
  EXPECT_TRUE(f->get_visible());  // shown again even though it was set invisible
  platform::Lib::current()->removeChild(f);
  seeHidden(rt::Dynamic(false));
  EXPECT_TRUE(f->get_visible());  // no longer following
}

TEST_F(InvisibleFloorRendererTest, DrawsTheHiddenCellsAndCatchesUpWhenShown) {
  // Only bit value 2 matters. Cell 1 holds 134 and is drawn at x 16 in spite of its other bits;
  // cell 2 holds 132, lacks the bit and is left out. Frame layer 1 repeats the same cells one
  // sheet column on, 13 instead of 12.
  wet(*pool, 0, 0, 2);
  wet(*pool, 1, 0, 2 | 4 | 128);
  wet(*pool, 2, 0, 4 | 128);
  seeHidden(rt::Dynamic(true));
  auto f = show(rt::make<InvisibleFloorRenderer>(pool, anim("invisible_block")));
  auto* c = chunkOf(*f);
  ASSERT_NE(dynamic_cast<InvisibleChunk*>(c), nullptr);
  EXPECT_EQ(drawn(*c, 0), (std::vector<Drawn>{{ground, 0, 0, 12}, {ground, 16, 0, 12}}));
  EXPECT_EQ(drawn(*c, 1), (std::vector<Drawn>{{ground, 0, 0, 13}, {ground, 16, 0, 13}}));

  // While hidden the redraw waits; showing the floor catches up.
  seeHidden(rt::Dynamic(false));
  // Cell 2 now gains the bit, so the redraw that was put off has to bring the count from two tiles
  // to three.
  wet(*pool, 2, 0, 2);
  frame();
  EXPECT_TRUE(c->dirty);
  seeHidden(rt::Dynamic(true));
  frame();
  EXPECT_FALSE(c->dirty);
  EXPECT_EQ(drawn(*c, 0).size(), 3u);
}

TEST_F(InvisibleFloorRendererTest, AnAreaWithoutTheTileDrawsNothing) {
  // The tiles must be gone before the floor makes its chunk, since the chunk's tile is expected to
  // be null. The cell does carry the bit, so the empty drawing comes from the absent tile.
  tiles::Tile::reset();
  wet(*pool, 0, 0, 2);
  seeHidden(rt::Dynamic(true));
  auto f = show(rt::make<InvisibleFloorRenderer>(pool, anim("invisible_block")));
  EXPECT_EQ(dynamic_cast<InvisibleChunk*>(chunkOf(*f))->t, nullptr);
  EXPECT_TRUE(drawn(*chunkOf(*f), 0).empty());
}

TEST_F(InvisibleFloorRendererTest, WithoutALocalPlayerTheFloorStaysHidden) {
  // The fixture's own reference keeps the player alive, so the same one can be put back further
  // down.
  app->player = nullptr;
  auto f = rt::make<InvisibleFloorRenderer>(pool, anim("invisible_block"));
  EXPECT_FALSE(f->set_visible(true));
  show(f);
  EXPECT_FALSE(f->get_visible());
  f->updateHidden(nullptr);
  EXPECT_FALSE(f->get_visible());
  platform::Lib::current()->removeChild(f);
  // A player who arrives later is followed from the next time it joins the stage.
  app->player = player;
  // Set while the floor is off the stage, so nothing follows this change; the value is picked up
  // when the floor joins.
  seeHidden(rt::Dynamic(true));
  show(f);
  EXPECT_TRUE(f->get_visible());
}

}  // namespace

namespace {

TEST_F(InvisibleFloorRendererTest, AMapThatIsNoAreaDrawsNothing) {
  auto plain = rt::make<tiles::TileMap>();
  // As in wet(), the number written is one less than the bits, so 2 goes in as 1. The cell thus
  // has the hidden bit, and it is the kind of map that makes getTile return null.
  plain->setTile(0, 0, 2, 2 - 1);
  auto c = rt::make<InvisibleChunk>(plain, 0, 0, 2, nullptr, anim("invisible_block"), 1.0);
  EXPECT_EQ(c->area, nullptr);
  EXPECT_EQ(c->getTile(0, 0, 2), nullptr);
}

}  // namespace
