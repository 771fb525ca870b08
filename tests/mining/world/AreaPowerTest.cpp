// The power network of an area: sources, cables, linked structures, and the
// area-wide power condition.
#include <gtest/gtest.h>

#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"

using mining::world::Area;

namespace {

class AreaPowerTest : public areatest::AreaFixture {};

TEST_F(AreaPowerTest, ThePowerConditionIsTrueOnlyForTheBooleanTrue) {
  struct Case {
    const char* id;
    const char* xml;
    bool powered;
  };
  // Only the boolean itself counts: `1 + 1` gives a number and `'true'` a string, and both leave
  // the area unpowered. The "own" row shows that the condition sees its area as `this`.
  const Case cases[] = {
      {"unpowered", R"(<area id="unpowered"/>)", false},
      {"lab", R"(<area id="lab" powered="true"/>)", true},
      {"own", R"(<area id="own" powered="this.id == 'own'"/>)", true},
      {"counted", R"(<area id="counted" powered="1 + 1"/>)", false},
      {"text", R"(<area id="text" powered="'true'"/>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    defineArea(c.xml);
    rt::Ref<Area> a = makeArea(c.id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->isPowered(), c.powered);
  }
  // The false rows come from values, not from scripts that failed.
  EXPECT_FALSE(loggedPrefix("Script Error: "));
}

TEST_F(AreaPowerTest, AFailingConditionOrAMissingDefinitionGivesFalse) {
  // The x delimiter is needed because the text contains a parenthesis followed by a quote, which
  // would end a plain raw string.
  defineArea(R"x(<area id="broken" powered="nothing.here()"/>)x");
  rt::Ref<Area> a = makeArea("broken");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->isPowered());
  EXPECT_TRUE(loggedPrefix("Script Error: "));

  // The definition is looked up by the current id, so renaming a live area makes the lookup miss.
  a->id = rt::String("gone");
  EXPECT_FALSE(a->isPowered());
  EXPECT_TRUE(logged("No Area found: gone"));
}

}  // namespace
