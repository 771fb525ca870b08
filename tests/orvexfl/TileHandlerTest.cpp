// The tile layer's batch: runs per sheet, values per tile by flags, the
// smoothing default, and a drawing replacing the previous one.
#include <gtest/gtest.h>

#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/TileHandler.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/display/Shape.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

using orvexfl::TileLayer;
using platform::display::Tilesheet;

// Queues tiles on a layer between beginDraw and endDraw, then checks the commands left in its
// graphics and the handler's counters. Tiles for one sheet gather into a flat list of doubles, and
// a change of sheet, a flush or endDraw turns that list into a command. The sheets are separate
// objects of equal size, so a test can tell them apart only by pointer.
rt::Ref<Tilesheet> sheetOf(int w, int h) {
  auto s = rt::make<Tilesheet>(rt::make<platform::display::BitmapData>(w, h));
  s->addTileRect(rt::make<platform::geom::Rectangle>(0, 0, w, h));
  return s;
}

TEST(TileHandler, EndDrawWithNothingQueuedDrawsNothing) {
  auto layer = rt::make<TileLayer>();
  layer->beginDraw();
  layer->endDraw();
  EXPECT_TRUE(layer->get_graphics()->__commands().empty());
  EXPECT_EQ(layer->handler->__drawCalls, 0);
}

// The sheets come in the order a, a, b, a and give three commands, not two: a later run is not
// merged into an earlier one for the same sheet, since that would put the fourth tile beneath the
// one from b.
TEST(TileHandler, EachRunOfOneSheetIsOneCallInQueueOrder) {
  auto a = sheetOf(4, 4), b = sheetOf(4, 4);
  auto layer = rt::make<TileLayer>();
  layer->beginDraw();
  layer->handler->drawTile(a.get(), 1, 0, 0);
  layer->handler->drawTile(a.get(), 2, 0, 0);
  layer->handler->drawTile(b.get(), 3, 0, 0);
  layer->handler->drawTile(a.get(), 4, 0, 0);
  layer->endDraw();
  const auto& cmds = layer->get_graphics()->__commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].sheet.get(), a.get());
  EXPECT_EQ(cmds[0].tiles, (std::vector<double>{1, 0, 0, 2, 0, 0}));
  EXPECT_EQ(cmds[1].sheet.get(), b.get());
  EXPECT_EQ(cmds[1].tiles, (std::vector<double>{3, 0, 0}));
  EXPECT_EQ(cmds[2].sheet.get(), a.get());
  EXPECT_EQ(cmds[2].tiles, (std::vector<double>{4, 0, 0}));
}

TEST(TileHandler, ValuesPerTileFollowTheFlags) {
  // Each tile takes three values, 16 adds four and 8 adds one. With 24 the count is 3 + 4 + 1 = 8,
  // and the 0.5 comes last in the list although drawTile receives it before the four others.
  struct Case {
    int32_t flags;
    std::vector<double> values;
  };
  const Case cases[] = {
      {0, {10, 20, 5}},
      {16, {10, 20, 5, 2, 3, 4, 6}},
      {8, {10, 20, 5, 0.5}},
      {24, {10, 20, 5, 2, 3, 4, 6, 0.5}},
  };
  auto s = sheetOf(4, 4);
  for (const Case& c : cases) {
    auto layer = rt::make<TileLayer>();
    layer->beginDraw(c.flags, false);
    layer->handler->drawTile(s.get(), 10, 20, 5, 0.5, 2, 3, 4, 6);
    // Read before endDraw, because a flush sets the count back to 0.
    EXPECT_EQ(layer->handler->ct, static_cast<int32_t>(c.values.size())) << c.flags;
    layer->endDraw();
    ASSERT_EQ(layer->get_graphics()->__commands().size(), 1u);
    EXPECT_EQ(layer->get_graphics()->__commands()[0].tiles, c.values) << c.flags;
    EXPECT_EQ(layer->get_graphics()->__commands()[0].flags, c.flags);
  }
}

TEST(TileHandler, BeginWithoutSmoothingTakesTheGlobalFlag) {
  auto h = rt::make<orvexfl::TileHandler>();
  // An empty optional is a third state beside true and false; only it falls back to the global
  // setting.
  h->begin(nullptr, 0, std::nullopt);
  EXPECT_EQ(h->smooth, orvexfl::BitmapDrawable::smoothing());
  h->begin(nullptr, 0, true);
  EXPECT_TRUE(h->smooth);
  h->begin(nullptr, 0, false);
  EXPECT_FALSE(h->smooth);
}

TEST(TileHandler, FlushForgetsTheSheetSoTheNextTileStartsANewRun) {
  auto s = sheetOf(4, 4);
  auto layer = rt::make<TileLayer>();
  layer->beginDraw();
  layer->handler->drawTile(s.get(), 0, 0, 0);
  layer->handler->flush();
  EXPECT_EQ(layer->handler->last, nullptr);
  EXPECT_EQ(layer->handler->ct, 0);
  // Same sheet as before, yet it ends up in a second command because the flush has cleared the
  // remembered sheet.
  layer->handler->drawTile(s.get(), 1, 0, 0);
  layer->endDraw();
  EXPECT_EQ(layer->get_graphics()->__commands().size(), 2u);
}

TEST(TileHandler, BeginDrawReplacesTheWholePreviousDrawing) {
  auto s = sheetOf(4, 4);
  auto layer = rt::make<TileLayer>();
  // A child added by hand counts as part of the old drawing, so it must be gone after the first
  // begin and end pair.
  layer->addChild(rt::make<platform::display::Shape>());
  layer->beginDraw();
  layer->handler->drawTile(s.get(), 0, 0, 0);
  layer->endDraw();
  EXPECT_EQ(layer->get_numChildren(), 0);
  layer->beginDraw();
  layer->handler->drawTile(s.get(), 7, 0, 0);
  layer->endDraw();
  // One command holding the 7 shows that the second drawing did not pile up on the first.
  ASSERT_EQ(layer->get_graphics()->__commands().size(), 1u);
  EXPECT_EQ(layer->get_graphics()->__commands()[0].tiles[0], 7);
}

}  // namespace
