// Rectangles from elements: each present attribute's value times the scale,
// rounded halves up; absent positions 0 and absent sizes 1 (never scaled);
// a negative scale is the tile size; failures and values that are no finite
// number count 0 after a report.
#include <gtest/gtest.h>

#include <string>

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace {

using mining::npc::NPCEventHandler;

class NPCEventHandlerRectsTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("w"), rt::Dynamic(3));
  }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerRectsTest, ScaledRoundedWithUnscaledDefaults) {
  struct Case {
    const char* xml;
    int32_t scale;
    double x, y, w, h;
    bool reported;
  } cases[] = {
      {"<r/>", -1, 0, 0, 1, 1, false},
      {"<r/>", 1, 0, 0, 1, 1, false},
      {"<r/>", 0, 0, 0, 1, 1, false},
      {"<r x='2' y='3' width='4' height='5'/>", -1, 32, 48, 64, 80, false},
      {"<r x='2' y='3' width='4' height='5'/>", -7, 32, 48, 64, 80, false},  // any negative scale is a tile
      {"<r x='2' y='3'/>", -1, 32, 48, 1, 1, false},
      {"<r x='2.5' width='10'/>", 1, 3, 0, 10, 1, false},
      {"<r x='-2.5'/>", 1, -2, 0, 1, 1, false},
      {"<r x='0.03'/>", -1, 0, 0, 1, 1, false},
      {"<r x='0.04'/>", -1, 1, 0, 1, 1, false},
      {"<r width='-2'/>", -1, 0, 0, -32, 1, false},
      {"<r x='5' width='w' height='w * 2'/>", 1, 5, 0, 3, 6, false},
      {"<r x='5' y='5' width='5' height='5'/>", 0, 0, 0, 0, 0, false},
      {"<r width='broken(' height='null'/>", -1, 0, 0, 0, 0, true},  // a failing size is 0, not the default
      {"<r x='Math.NaN' y='Math.POSITIVE_INFINITY'/>", -1, 0, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    areatest::logLines().clear();
    auto r = NPCEventHandler::getRect(rt::Dynamic(areatest::xml(c.xml)), vars, c.scale);
    ASSERT_TRUE(r) << c.xml;
    EXPECT_EQ(r->x, c.x) << c.xml << " scale " << c.scale;
    EXPECT_EQ(r->y, c.y) << c.xml << " scale " << c.scale;
    EXPECT_EQ(r->width, c.w) << c.xml << " scale " << c.scale;
    EXPECT_EQ(r->height, c.h) << c.xml << " scale " << c.scale;
    EXPECT_EQ(loggedPrefix("Script Error: "), c.reported) << c.xml;
  }
}

TEST_F(NPCEventHandlerRectsTest, TheDefaultScaleIsTheTileSize) {
  auto r = NPCEventHandler::getRect(rt::Dynamic(areatest::xml("<r x='1' width='2'/>")), vars);
  EXPECT_EQ(r->x, 16);
  EXPECT_EQ(r->width, 32);
  EXPECT_EQ(r->height, 1);
  // Each call makes a rectangle of its own.
  auto again = NPCEventHandler::getRect(rt::Dynamic(areatest::xml("<r x='1' width='2'/>")), vars);
  EXPECT_NE(r.get(), again.get());
}

}  // namespace
