// The floor renderer: which chunks get renderers for a view, their order,
// the view following the stage, the owner-managed mode, and the chunk
// drawings a floor keeps for the next floor of its key.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/Lib.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace {

using tiles::render::ChunkRenderer;
using tiles::render::FloorRenderer;

class FloorRendererTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    platform::Lib::reset();
    platform::Lib::createStage(512, 256);
    map = rt::make<tiles::TileMap>();
    stone = map->addTileIndex(rt::String("stone"));
  }
  void TearDown() override {
    FloorRenderer::keeping = false;
    FloorRenderer::dropKept();
    map = nullptr;
    TileDataTest::TearDown();
  }
  void chunks(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    for (auto [cx, cy] : list) map->setTile(16 * cx, 16 * cy, 0, stone);
  }
  static std::set<std::pair<int32_t, int32_t>> shownBy(const FloorRenderer& f) {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& e : *f.chunks) out.insert({e.value->chunk->x, e.value->chunk->y});
    return out;
  }
  rt::Ref<FloorRenderer> ownerManaged() {
    auto f = rt::make<FloorRenderer>(map, 0, nullptr, false);
    platform::Lib::current()->addChild(f);
    return f;
  }

  rt::Ref<tiles::TileMap> map;
  int32_t stone = 0;
};

using Set = std::set<std::pair<int32_t, int32_t>>;

TEST_F(FloorRendererTest, ViewEdgesTouchTheNextChunks) {
  chunks({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}});
  auto f = ownerManaged();
  EXPECT_TRUE(f->chunks->size() == 0);
  f->setView(0, 0, 256, 256);
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  auto r = f->chunks->get(tiles::Floor::key(1, 1));
  EXPECT_EQ(r->get_x(), 256);
  EXPECT_EQ(r->get_y(), 256);
  EXPECT_EQ(r->parentRaw(), f.get());
}

TEST_F(FloorRendererTest, NegativeViewsAndMissingChunks) {
  chunks({{-1, -1}, {0, -1}, {-1, 0}});
  auto f = ownerManaged();
  f->setView(-10, -10, 20, 20);
  EXPECT_EQ(shownBy(*f), (Set{{-1, -1}, {0, -1}, {-1, 0}}));
  EXPECT_FALSE(map->floor->hasChunk(0, 0));  // never created by the renderer
}

TEST_F(FloorRendererTest, AnUnchangedViewDoesNothing) {
  chunks({{0, 0}});
  auto f = ownerManaged();
  f->setView(0, 0, 100, 100);
  map->floor->getChunk(0, 0 + 0);  // present already
  map->floor->getChunk(-1, 0);     // appears without an event
  f->setView(0, 0, 100, 100);
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}}));
  f->setView(-1, 0, 100, 100);
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}, {-1, 0}}));
}

TEST_F(FloorRendererTest, MovingTheViewDropsAndAddsWholeColumns) {
  chunks({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  auto f = ownerManaged();
  f->setView(10, 10, 300, 300);
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  auto kept = f->chunks->get(tiles::Floor::key(1, 0));
  auto dropped = f->chunks->get(tiles::Floor::key(0, 0));
  f->setView(266, 10, 300, 300);
  EXPECT_EQ(shownBy(*f), (Set{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
  EXPECT_EQ(f->chunks->get(tiles::Floor::key(1, 0)).get(), kept.get());
  EXPECT_EQ(dropped->parentRaw(), nullptr);
  EXPECT_EQ(f->get_numChildren(), 4);
}

TEST_F(FloorRendererTest, FirstWriteInsideTheViewBringsARenderer) {
  auto f = ownerManaged();
  map->setTile(0, 0, 0, stone);  // no view yet: ignored
  EXPECT_EQ(f->chunks->size(), 0);
  f->setView(0, 0, 300, 10);
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}}));
  map->setTile(16 * 1 + 3, 2, 0, stone);
  map->setTile(16 * 5, 0, 0, stone);  // outside
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}, {1, 0}}));
}

TEST_F(FloorRendererTest, ChildrenStayOrderedByRow) {
  chunks({{0, 2}, {0, 0}, {0, 1}});
  auto f = ownerManaged();
  f->setView(0, 256, 10, 256);  // rows 1 and 2
  f->setView(0, 0, 300, 600);   // row 0 joins, row 2 stays
  chunks({{1, 2}});             // a second renderer of row 2, inserted before the first
  std::vector<double> ys;
  for (const auto& c : f->__children()) ys.push_back(c->get_y());
  EXPECT_EQ(ys, (std::vector<double>{0, 256, 512, 512}));
  EXPECT_EQ(f->getIndex(512), 2);
  EXPECT_EQ(dynamic_cast<ChunkRenderer*>(f->__children()[2].get())->chunk->x, 1);
  EXPECT_EQ(f->getIndex(10000), 4);
}

TEST_F(FloorRendererTest, TheViewFollowsTheStage) {
  chunks({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  auto f = rt::make<FloorRenderer>(map, 0);
  f->set_x(-300);
  platform::Lib::current()->addChild(f);
  ASSERT_TRUE(f->bounds);
  EXPECT_EQ(f->bounds->x, 300);
  EXPECT_EQ(f->bounds->width, 512);
  EXPECT_EQ(shownBy(*f), (Set{{1, 0}, {2, 0}, {3, 0}}));
  f->set_x(0);
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(shownBy(*f), (Set{{0, 0}, {1, 0}, {2, 0}}));
  platform::Lib::current()->removeChild(f);
  EXPECT_EQ(f->chunks->size(), 0);
  EXPECT_EQ(f->get_numChildren(), 0);
  EXPECT_EQ(f->bounds, nullptr);
}

TEST_F(FloorRendererTest, OwnerManagedRenderersSurviveLeavingTheStage) {
  chunks({{0, 0}});
  auto f = ownerManaged();
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(f->chunks->size(), 0);
  f->setView(0, 0, 10, 10);
  platform::Lib::current()->removeChild(f);
  EXPECT_EQ(f->chunks->size(), 1);
  EXPECT_EQ(f->get_numChildren(), 1);
}

// Chunks (0,0), (1,0) and (2,0) of stone and grass, the grass at the right
// edge of chunk 1 shaped by the cell beyond it, at (32, 1) in chunk 2.
rt::Ref<tiles::TileMap> grassMap(bool cutBeyondTheGrass) {
  auto m = rt::make<tiles::TileMap>();
  const int32_t stone = m->addTileIndex(rt::String("stone"));
  const int32_t grass = m->addTileIndex(rt::String("grass"));
  for (int32_t x = 0; x < 48; ++x) m->setTile(x, 1, 0, stone);
  m->setTile(31, 1, 0, grass);
  m->setTile(5, 2, 0, grass);
  if (cutBeyondTheGrass) m->setTile(32, 1, 0, -1);
  return m;
}

std::vector<tiletest::Drawn> drawingAt(const FloorRenderer& f, int32_t cx) {
  return tiletest::drawnTiles(*f.chunks->get(tiles::Floor::key(cx, 0)));
}

// A floor that leaves the stage while keeping hands its clean chunk renderers
// to the next floor of its key: a chunk whose cells and ring of cells hold the
// same tiles keeps its drawing, one whose ring changed (the grass's shape
// depends on it) is drawn again, and every drawing is the one a new floor of
// the new map makes.
TEST_F(FloorRendererTest, TheNextFloorOfTheKeyRedrawsOnlyWhatDiffers) {
  map = grassMap(false);
  auto before = rt::make<FloorRenderer>(map, 0);
  before->keepKey = rt::String("area/0");
  platform::Lib::current()->addChild(before);
  ASSERT_EQ(shownBy(*before), (Set{{0, 0}, {1, 0}, {2, 0}}));
  std::vector<rt::Ref<ChunkRenderer>> old;
  for (int32_t cx = 0; cx < 3; ++cx) old.push_back(before->chunks->get(tiles::Floor::key(cx, 0)));
  const auto oldGrass = drawingAt(*before, 1);
  FloorRenderer::keeping = true;
  platform::Lib::current()->removeChild(before);
  FloorRenderer::keeping = false;
  for (const auto& r : old) EXPECT_EQ(r->map, nullptr);  // kept without the old map

  rt::Ref<tiles::TileMap> next = grassMap(true);
  auto after = rt::make<FloorRenderer>(next, 0);
  after->keepKey = rt::String("area/0");
  platform::Lib::current()->addChild(after);
  FloorRenderer::dropKept();
  auto fresh = rt::make<FloorRenderer>(next, 0);
  platform::Lib::current()->addChild(fresh);

  EXPECT_EQ(after->__reused, 3);
  EXPECT_EQ(after->__keptDrawings, 1);
  for (int32_t cx = 0; cx < 3; ++cx) {
    rt::Ref<ChunkRenderer> r = after->chunks->get(tiles::Floor::key(cx, 0));
    EXPECT_EQ(r.get(), old[static_cast<size_t>(cx)].get()) << cx;
    EXPECT_EQ(r->map.get(), next.get()) << cx;
    EXPECT_EQ(r->chunk.get(), next->floor->getChunk(cx, 0).get()) << cx;
    EXPECT_EQ(r->__redraws, cx == 0 ? 1 : 2) << cx;
    EXPECT_EQ(drawingAt(*after, cx), drawingAt(*fresh, cx)) << cx;
  }
  EXPECT_NE(drawingAt(*after, 1), oldGrass);  // the ring mattered
  // The renderers listen to the new map: an edit there is drawn.
  next->setTile(3, 1, 0, -1);
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(after->chunks->get(tiles::Floor::key(0, 0))->__redraws, 2);
}

// The same cells naming another tile under the same palette number (sand
// where grass was) are drawn again; the chunks that do not name it keep.
TEST_F(FloorRendererTest, TheSameCellsOfAnotherPaletteAreDrawnAgain) {
  auto paletteMap = [](const char* second) {
    auto m = rt::make<tiles::TileMap>();
    const int32_t stone = m->addTileIndex(rt::String("stone"));
    const int32_t other = m->addTileIndex(rt::String(second));
    for (int32_t x = 0; x < 48; ++x) m->setTile(x, 1, 0, stone);
    m->setTile(5, 4, 0, other);
    return m;
  };
  map = paletteMap("grass");
  auto before = rt::make<FloorRenderer>(map, 0);
  before->keepKey = rt::String("area/0");
  platform::Lib::current()->addChild(before);
  FloorRenderer::keeping = true;
  platform::Lib::current()->removeChild(before);
  FloorRenderer::keeping = false;
  rt::Ref<tiles::TileMap> next = paletteMap("sand");
  ASSERT_EQ(next->getTileId(5, 4, 0), map->getTileId(5, 4, 0));
  auto after = rt::make<FloorRenderer>(next, 0);
  after->keepKey = rt::String("area/0");
  platform::Lib::current()->addChild(after);
  auto fresh = rt::make<FloorRenderer>(next, 0);
  platform::Lib::current()->addChild(fresh);
  EXPECT_EQ(after->__reused, 3);
  EXPECT_EQ(after->__keptDrawings, 2);
  for (int32_t cx = 0; cx < 3; ++cx) EXPECT_EQ(drawingAt(*after, cx), drawingAt(*fresh, cx)) << cx;
}

// Cases in which the next floor makes its chunk renderers anew.
TEST_F(FloorRendererTest, NothingIsTakenOverWithoutTheSameKeyAndKind) {
  struct Case {
    const char* name;
    bool keeping;
    const char* nextKey;
    bool otherNeighbours;
    bool dropped;
  };
  const Case cases[] = {
      {"not keeping", false, "area/0", false, false},
      {"another key", true, "area/1", false, false},
      {"no key", true, nullptr, false, false},
      {"another neighbour function", true, "area/0", true, false},
      {"let go before", true, "area/0", false, true},
  };
  auto other = rt::nativeFunction([](rt::Args a) { return tiles::Neighbors::getFunction()->call(a); });
  for (const Case& c : cases) {
    map = grassMap(false);
    auto before = rt::make<FloorRenderer>(map, 0);
    before->keepKey = rt::String("area/0");
    platform::Lib::current()->addChild(before);
    std::set<ChunkRenderer*> old;
    // Held, so that a new renderer cannot take the address of one let go.
    std::vector<rt::Ref<ChunkRenderer>> held;
    for (const auto& e : *before->chunks) {
      old.insert(e.value.get());
      held.push_back(e.value);
    }
    FloorRenderer::keeping = c.keeping;
    platform::Lib::current()->removeChild(before);
    FloorRenderer::keeping = false;
    if (c.dropped) FloorRenderer::dropKept();
    auto after = rt::make<FloorRenderer>(grassMap(false), 0, c.otherNeighbours ? other : nullptr);
    if (c.nextKey) after->keepKey = rt::String(c.nextKey);
    platform::Lib::current()->addChild(after);
    EXPECT_EQ(after->__reused, 0) << c.name;
    for (const auto& e : *after->chunks) EXPECT_EQ(old.count(e.value.get()), 0u) << c.name;
    platform::Lib::current()->removeChild(after);
    FloorRenderer::dropKept();
  }
}

}  // namespace
