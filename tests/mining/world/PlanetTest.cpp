/*
 * Exercises planet definitions read from XML: lookup by id, the height attribute, and the orbit
 * through which a planet gets its way up and its background. The tests pass XML to definePlanet
 * and check the object it returns, along with the captured log and the flag Main::error. A missed
 * planet lookup leaves that flag clear, while a missing orbit area sets it.
 */
#include "mining/world/Planet.hpp"

#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ToOrbit.hpp"
#include "mining/world/support/AreaFixture.hpp"

using areatest::AreaFixture;
using mining::world::Planet;

namespace {

using PlanetTest = AreaFixture;

TEST_F(PlanetTest, TheRegistryLogsOnlyMissesOfRealIds) {
  EXPECT_FALSE(Planet::exists(rt::String("terra")));
  EXPECT_FALSE(Planet::_get(rt::String("terra")));
  EXPECT_FALSE(Planet::get(rt::String("")));
  EXPECT_FALSE(Planet::get(rt::String()));
  // Has to run before the pluto lookup, whose message starts with this same prefix. Up to here
  // exists, _get and get with an empty or null id have logged no miss.
  EXPECT_FALSE(loggedPrefix("No Planet found"));
  EXPECT_FALSE(Planet::get(rt::String("pluto")));
  EXPECT_TRUE(logged("No Planet found: pluto"));
  EXPECT_FALSE(mining::Main::error);  // a planet miss only logs
  auto terra = definePlanet(R"(<planet id="terra"/>)");
  EXPECT_TRUE(Planet::exists(rt::String("terra")));
  EXPECT_EQ(Planet::get(rt::String("terra")), terra);
}

TEST_F(PlanetTest, HeightReadsTheLeadingInteger) {
  const struct {
    const char* attr;
    int32_t height;
  } cases[] = {{"", 0}, {R"( height="8")", 8}, {R"( height=" -3 tiles")", -3}, {R"( height="0x10")", 16},
               {R"( height="deep")", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    EXPECT_EQ(definePlanet(std::string("<planet id=\"p\"") + c.attr + "/>")->height, c.height);
  }
}

TEST_F(PlanetTest, APlanetWithoutOrbitHasNoWayUpAndNoBackground) {
  auto rock = definePlanet(R"(<planet id="rock"/>)");
  EXPECT_FALSE(rock->orbit);
  EXPECT_FALSE(rock->getConnection(rt::String("surface")));
  EXPECT_TRUE(rock->getBackground().isNull());
  EXPECT_FALSE(rock->system);
  EXPECT_FALSE(rock->getName());
}

TEST_F(PlanetTest, FurtherOrbitElementsAddAreasAndMissingAttributes) {
  // The first orbit's id wins; background comes from the second and name from the third, because
  // earlier elements lack them.
  auto terra = definePlanet(R"(<planet id="terra" height="8">
      <orbit id="terra_orbit" width="100"><area id="a" x="10"/></orbit>
      <orbit id="ignored" background="stars" height="20"><area id="b" x="30"/></orbit>
      <orbit name=">>Ring"><area id="c" x="60"/></orbit></planet>)");
  ASSERT_TRUE(terra->orbit);
  EXPECT_EQ(terra->orbit->id.std(), "terra_orbit");
  EXPECT_EQ(terra->orbit->areas->size(), 3);
  EXPECT_EQ(terra->orbit->xml->get(rt::String("background")).std(), "stars");
  EXPECT_EQ(terra->orbit->xml->get(rt::String("name")).std(), ">>Ring");
  EXPECT_EQ(terra->orbit->xml->get(rt::String("id")).std(), "terra_orbit");
  EXPECT_EQ(terra->getBackground().std(), "stars");
  auto up = terra->getConnection(rt::String("c"));
  ASSERT_TRUE(up);
  // Area c is declared in the third element, yet it connects to the one merged orbit.
  EXPECT_EQ(up->area.std(), "terra_orbit");
  EXPECT_FALSE(terra->getConnection(rt::String("nowhere")));
}

TEST_F(PlanetTest, ABackgroundWhoseOrbitIsNotDefinedIsLoggedAndFlagged) {
  auto terra = definePlanet(R"(<planet id="terra"><orbit id="terra_orbit" background="stars"/></planet>)");
  // Resetting after the definition leaves the planet with an orbit whose area can no longer be
  // found, so getBackground returns null.
  mining::world::Generate::reset();
  EXPECT_TRUE(terra->getBackground().isNull());
  EXPECT_TRUE(logged("No Area found: terra_orbit"));
  EXPECT_TRUE(mining::Main::error);
}

}  // namespace
