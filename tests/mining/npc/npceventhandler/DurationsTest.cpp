// Durations in frames and regions in pixels read from element attributes,
// and how the commands round a duration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Bounds2D_Int.hpp"

namespace {

using mining::npc::NPCEventHandler;

// The checks call the parsing helpers directly on single elements; no script is run.
class NPCEventHandlerDurationsTest : public npctest::HandlerFixture {
 protected:
  static double frames(const char* element) {
    return NPCEventHandler::parseFrames(rt::Dynamic(rt::Xml::parseElement(rt::String(element))));
  }
};

// A minute counts 3600 frames and a second 60. Only the largest unit present is used and units are
// never added: half a minute with 10 seconds and 3 frames is 1800, not 2403. Leading blanks and
// trailing letters are tolerated, so "2.5s" gives 150. An attribute that is present but not a
// number gives NaN; an empty `minutes` does not fall through to `seconds`.
TEST_F(NPCEventHandlerDurationsTest, DurationsCountSixtyFramesToTheSecond) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* element;
    double frames;
  };
  const Case cases[] = {
      {"<e/>", 0},
      {"<e minutes='1'/>", 3600},
      {"<e minutes='0.5' seconds='10' frames='3'/>", 1800},
      {"<e seconds='1'/>", 60},
      {"<e seconds='2.5s' frames='3'/>", 150},
      {"<e seconds='-1'/>", -60},
      {"<e frames='7.5'/>", 7.5},
      {"<e frames=' 12'/>", 12},
      {"<e frames='1e2'/>", 100},
      {"<e seconds='soon'/>", nan},
      {"<e minutes='' seconds='1'/>", nan},
      {"<e frames='x1'/>", nan},
  };
  for (const Case& c : cases) {
    const double got = frames(c.element);
    // NaN is not equal even to itself, so these cases need their own check.
    if (std::isnan(c.frames))
      EXPECT_TRUE(std::isnan(got)) << c.element;
    else
      EXPECT_EQ(got, c.frames) << c.element;
  }
}

// Halves go up and not away from zero, so -1.5 becomes -1 and -0.5 becomes 0. NaN gives 0 frames,
// and a value beyond 32 bits gives whatever `floatToInt` makes of it.
TEST_F(NPCEventHandlerDurationsTest, CommandsRoundDurationsToTheNearestFrameHalvesUp) {
  struct Case {
    double frames;
    int32_t rounded;
  };
  const Case cases[] = {
      {7.5, 8}, {7.49, 7}, {-0.5, 0}, {-1.5, -1}, {0, 0}, {std::nan(""), 0}, {1e12, rt::floatToInt(1e12)},
  };
  for (const Case& c : cases) EXPECT_EQ(mining::npc::handler_detail::nearestFrames(c.frames), c.rounded) << c.frames;
  // Through an element: 2.5 s are 150 frames, 1/120 s rounds to one.
  EXPECT_EQ(mining::npc::handler_detail::nearestFrames(frames("<e seconds='0.0083333334'/>")), 1);
}

// A tile is 16 pixels, and an absent edge lies at 100000 pixels on its side, hence the full width
// of 200000. Each edge is rounded on its own: with `w` at 2.6 the edges 41.6 and 83.2 become 42
// and 83, a width of 41. `height='5'` puts the lower edge at -80, but `toY` wins over it in either
// attribute order. Swapped edges stay swapped and give a negative width.
TEST_F(NPCEventHandlerDurationsTest, BoundsAreTilesInPixelsWithFarEdgesWhereAbsent) {
  struct Case {
    const char* element;
    int32_t x, y, width, height;
  };
  const Case cases[] = {
      {"<b/>", -100000, -100000, 200000, 200000},
      {"<b height='5'/>", -100000, -100000, 200000, 99920},
      {"<b height='5' toY='3'/>", -100000, -100000, 200000, 100048},
      {"<b toY='3' height='5'/>", -100000, -100000, 200000, 100048},
      {"<b fromX='1.47'/>", 24, -100000, 100000 - 24, 200000},
      {"<b fromX='-1.5'/>", -24, -100000, 100024, 200000},
      {"<b fromX='1' toX='4' fromY='2' toY='6'/>", 16, 32, 48, 64},
      {"<b fromX='4' toX='1'/>", 64, -100000, -48, 200000},
      {"<b fromX='w' toX='w * 2'/>", 42, -100000, 41, 200000},
      {"<b fromX='\"text\"' toX='1 +'/>", 0, -100000, 0, 200000},
  };
  auto vars = scriptVars();
  vars->set(rt::String("w"), rt::Dynamic(2.6));
  for (const Case& c : cases) {
    auto b = NPCEventHandler::parseBounds(rt::Dynamic(rt::Xml::parseElement(rt::String(c.element))), vars);
    ASSERT_TRUE(b) << c.element;
    EXPECT_EQ(b->min_x, c.x) << c.element;
    EXPECT_EQ(b->min_y, c.y) << c.element;
    EXPECT_EQ(b->max_x - b->min_x, c.width) << c.element;
    EXPECT_EQ(b->max_y - b->min_y, c.height) << c.element;
  }
  // The same case shows that a text and a failed expression both count as an edge at 0, not as an
  // absent edge.
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: ")) << "the failed expression is reported";
  // A tile count past what 32 bits hold goes through the one conversion.
  auto far = NPCEventHandler::parseBounds(rt::Dynamic(rt::Xml::parseElement(rt::String("<b toX='1e12'/>"))), vars);
  EXPECT_EQ(far->max_x, rt::floatToInt(std::floor(1e12 * 16 + 0.5)));
  // A height of 2^27 tiles is 2^31 pixels, which wraps to the least integer:
  // the edge above row 0 is that integer again.
  auto tall =
      NPCEventHandler::parseBounds(rt::Dynamic(rt::Xml::parseElement(rt::String("<b height='134217728'/>"))), vars);
  EXPECT_EQ(tall->max_y, std::numeric_limits<int32_t>::min());
  auto none = NPCEventHandler::parseBounds(rt::Dynamic(rt::Xml::parseElement(rt::String("<b toX='0 / 0'/>"))), vars);
  EXPECT_EQ(none->max_x, rt::floatToInt(std::nan("")));
}

}  // namespace
