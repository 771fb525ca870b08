// The floor renderer: which chunks get renderers for a view, their order,
// the view following the stage, and the owner-managed mode.
#include <gtest/gtest.h>

#include <set>

#include "platform/Lib.hpp"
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

}  // namespace
