// Tile cracks: the renderer's bookkeeping by tile key, full cracks, the
// tile-break animation that replaces a crack, and a crack healing on its own.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>

#include "mining/renderer/AreaViewFixture.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::renderer::AreaRenderer;
using mining::renderer::BreakBrick;
using model_test::element;

// Registers tiles in three cell sizes, 8, 16 and 32 pixels, so that the tests can tell a break
// placed by its cell's corner from one centred on it. Each test shows its own renderer on the
// stage and takes it off again at its end.
class CrackTest : public areaview::AreaViewFixture {
 protected:
  void SetUp() override {
    AreaViewFixture::SetUp();
    const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
    // The three sheets cut the same picture and differ only in cell size. Their ids, cells8,
    // cells16 and cells32, are the ones the tile() calls below refer to, so they must be loaded
    // first.
    for (const char* size : {"8", "16", "32"})
      tiles::Tile::loadTilesheet(rt::String(std::string("cells") + size),
                                 element(std::string("<tilesheet width='") + size + "' height='" + size +
                                         "' sheet='world_tiles.png'/>"),
                                 folder);
    tile("crack", "cells16");
    tile("tile_break", "cells16");
    tile("grit", "cells8");
    tile("boulder", "cells32");
    // Four pictures of 3 time units each give the crack a length of 12, which the full-crack test
    // counts on.
    tiles::TileAnimation::setAnimation(rt::String("crack"), element("<animation count='4' length='3'/>"));
    for (const char* id : {"tile_break", "grit", "boulder"})
      tiles::TileAnimation::setAnimation(rt::String(id), element("<animation count='2' length='5'/>"));
  }
  void TearDown() override {
    orvexfl::AutoTileBitmap::reset();
    AreaViewFixture::TearDown();
  }
  static void tile(const char* id, const char* sheet) {
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         element(std::string("<tile id='") + id + "' sheet='" + sheet + "' x='0' y='0'/>"));
  }
  // Shows a one-cell area. The attributes reach the area only together with an id: with an empty
  // id they are dropped, so a test that sets tile_break or crack must also pass a name.
  static rt::Ref<AreaRenderer> renderer(const std::string& id = "", const std::string& attrs = "") {
    ascii_area::AsciiArea a{{"#"}};
    if (!id.empty()) a.named(id, attrs);
    return shown(a.build());
  }
  // The tile-break animation the renderer shows last, or null.
  static rt::Ref<tiles::render::PlayAnimation> lastBreak(const AreaRenderer& r) {
    // Relies on the break being added as the last child. The count is checked first because back()
    // needs a non-empty list, and a last child of another type, such as a crack, gives null
    // through the cast.
    return r.get_numChildren() ? rt::as<tiles::render::PlayAnimation>(r.__children().back()) : nullptr;
  }
};

TEST_F(CrackTest, TileKeysAreDistinctAndNonNegative) {
  struct Case {
    int32_t x, y, key;
  };
  // The key is (x + 16384) + (y + 16384) * 32768, so a step in x adds 1 and a step in y adds
  // 32768. Cell (0, 0) gives 16384 + 536870912 = 536887296. The two corner cases are the ends of
  // the range, -16384 to 16383 on both axes, where the key runs from 0 to 2^30 - 1.
  for (const Case& c : {Case{0, 0, 536887296}, Case{1, 0, 536887297}, Case{0, 1, 536920064},
                        Case{-1, 0, 536887295}, Case{-16384, -16384, 0}, Case{16383, 16383, 1073741823}})
    EXPECT_EQ(AreaRenderer::tileKey(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST_F(CrackTest, OneCrackPerCellUntilItIsDetached) {
  auto r = renderer();
  auto a = r->getBrickBreak(3, -2);
  EXPECT_EQ(r->getBrickBreak(3, -2).get(), a.get());
  // Cells are 16 pixels wide and high: 3 * 16 = 48 and -2 * 16 = -32. The cell lies outside the
  // one-cell area, and a crack is still made for it.
  EXPECT_EQ(a->get_x(), 48);
  EXPECT_EQ(a->get_y(), -32);
  EXPECT_EQ(a->animation, rt::String("crack"));
  EXPECT_EQ(a->parentRaw(), r.get());
  // Takes the crack off the display directly instead of through endBrickBreak. The next request
  // must notice this, make a new crack and have the map point to it. Since a still holds the old
  // object, the new one cannot reuse its address and the comparison is sound.
  r->removeChild(a);
  auto b = r->getBrickBreak(3, -2);
  EXPECT_NE(b.get(), a.get());
  EXPECT_EQ(r->break_map->get(AreaRenderer::tileKey(3, -2)).get(), b.get());
  // A full crack is at its last frame at once.
  r->fullBrickBreak(5, 5);
  auto full = r->getBrickBreak(5, 5);
  EXPECT_DOUBLE_EQ(full->frame, full->getMaxFrame());
  EXPECT_DOUBLE_EQ(full->frame, 3 * 3 * 4);  // 12 time units at 20 frames a second
  platform::Lib::stage()->removeChild(r);
}

TEST_F(CrackTest, EndingABreakPlaysTheTileBreakCentredOnTheCell) {
  struct Case {
    const char* name;
    std::string attrs;
    const char* tile;
    double x, y;
  };
  // Cell (2, 3) starts at (32, 48). A tile of size s is shifted by (16 - s) / 2 to share the
  // cell's centre: 0 for 16 pixels, +4 for the 8-pixel grit, giving (36, 52), and -8 for the
  // 32-pixel boulder, giving (24, 40).
  const Case cases[] = {
      {"plain", "", "tile_break", 32, 48},
      {"small grit", R"(tile_break="grit")", "grit", 36, 52},
      {"large boulder", R"(tile_break="boulder")", "boulder", 24, 40},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto r = c.attrs.empty() ? renderer() : renderer("breaks" + std::to_string(n++), c.attrs);
    // This reference keeps the crack alive after the renderer lets it go, so that its missing
    // parent can be checked below.
    auto crack = r->getBrickBreak(2, 3);
    r->endBrickBreak(2, 3);
    EXPECT_FALSE(crack->parentRaw()) << c.name;
    EXPECT_FALSE(r->break_map->exists(AreaRenderer::tileKey(2, 3))) << c.name;
    auto anim = lastBreak(*r);
    ASSERT_TRUE(anim) << c.name;
    // Without the third argument of endBrickBreak the plain animation is made; the next test
    // passes true and gets the static kind.
    EXPECT_FALSE(rt::as<tiles::render::StaticPlayAnimation>(anim)) << c.name;
    EXPECT_EQ(anim->tile.get(), static_cast<rt::Object*>(tiles::Tile::get(rt::String(c.tile)).get())) << c.name;
    EXPECT_EQ(anim->animation, rt::String(c.tile)) << c.name;
    EXPECT_EQ(anim->get_x(), c.x) << c.name;
    EXPECT_EQ(anim->get_y(), c.y) << c.name;
    // A second end for the same cell shows nothing more.
    const int32_t children = r->get_numChildren();
    // The first end removed the cell's map entry, so there is no crack left to replace and the
    // child count must stay as it is.
    r->endBrickBreak(2, 3);
    EXPECT_EQ(r->get_numChildren(), children) << c.name;
    platform::Lib::stage()->removeChild(r);
  }
}

TEST_F(CrackTest, TheBreakFadesRisesAndRemovesItself) {
  auto r = renderer();
  r->getBrickBreak(0, 0);
  r->endBrickBreak(0, 0, true);
  auto anim = lastBreak(*r);
  ASSERT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(anim));  // asked to play while paused
  r->getBrickBreak(1, 0);
  // This second break is made without the flag, and it is the one followed through the frames
  // below. It starts at y 0, the top of row 0, so a negative y means that it has risen.
  r->endBrickBreak(1, 0);
  auto paused = lastBreak(*r);
  hubFrame(45);
  EXPECT_LT(paused->get_alpha(), 1);
  EXPECT_LT(paused->get_y(), 0);
  hubFrame(60);
  EXPECT_FALSE(paused->parentRaw());  // gone when its animation ended
  // An unknown tile-break tile shows nothing, logged by the tile registry.
  auto other = renderer("nobreak", R"(tile_break="nothing")");
  other->getBrickBreak(0, 0);
  const int32_t children = other->get_numChildren();
  other->endBrickBreak(0, 0);
  // The count was taken with the crack on show, so one less means that the crack went and no
  // animation took its place.
  EXPECT_EQ(other->get_numChildren(), children - 1);
  EXPECT_TRUE(traced("No Tile found: nothing"));
  platform::Lib::stage()->removeChild(r);
  platform::Lib::stage()->removeChild(other);
}

TEST_F(CrackTest, ALeftAloneCrackHealsAndIsForgotten) {
  auto r = renderer();
  auto crack = r->getBrickBreak(0, 0);
  crack->setFrame(6);
  hubFrame();  // the push counts as a change: no healing in this step
  EXPECT_DOUBLE_EQ(crack->frame, 6);
  // Each step without a push heals one frame, so six steps take the crack from 6 to 0. It is still
  // attached then, and only the step after that removes it.
  for (int i = 0; i < 6; ++i) hubFrame();
  EXPECT_DOUBLE_EQ(crack->frame, 0);
  EXPECT_EQ(crack->parentRaw(), r.get());
  hubFrame();  // the 7th step finds nothing left to heal
  EXPECT_FALSE(crack->parentRaw());
  EXPECT_FALSE(r->break_map->exists(AreaRenderer::tileKey(0, 0)));
  // A crack pushed in every step never heals.
  auto pushed = r->getBrickBreak(1, 1);
  for (int i = 1; i <= 5; ++i) {
    pushed->setFrame(pushed->frame + 1);
    hubFrame();
  }
  EXPECT_DOUBLE_EQ(pushed->frame, 5);
  // The first step without a push heals at once, from 5 to 4.
  hubFrame();
  EXPECT_DOUBLE_EQ(pushed->frame, 4);
  platform::Lib::stage()->removeChild(r);
}

TEST_F(CrackTest, AnAreaMayNameItsOwnCrack) {
  // The crack attribute names both the tile and its animation, so both are registered under the
  // same id before the area is shown.
  tile("scratch", "cells16");
  tiles::TileAnimation::setAnimation(rt::String("scratch"), element("<animation count='1' length='2'/>"));
  auto r = renderer("scratchy", R"(crack="scratch")");
  auto crack = r->getBrickBreak(0, 0);
  EXPECT_EQ(crack->animation, rt::String("scratch"));
  EXPECT_EQ(crack->tile.get(), static_cast<rt::Object*>(tiles::Tile::get(rt::String("scratch")).get()));
  platform::Lib::stage()->removeChild(r);
}

}  // namespace
