/*
 * Checks how a planet's orbit is built from XML and how it links the orbit area with the surface
 * below and the navigation above. Defining a planet produces the orbit object with its sorted
 * surface areas, completes the orbit's area definition and generates a second definition for its
 * station. The tests then ask the orbit for connections, evaluate its entry condition or let it
 * fill in the exits of an area. Positions in the XML are in tiles, while the start and width of a
 * way up are in pixels, 16 to a tile.
 */
#include "mining/world/Orbit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/FromOrbit.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/ToNav.hpp"
#include "mining/world/ToOrbit.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "mining/world/support/AreaFixture.hpp"

using areatest::AreaFixture;
using mining::world::Generate;
using mining::world::Orbit;
using mining::world::Planet;

namespace {

class OrbitTest : public AreaFixture {
 protected:
  // Includes the closing entry, which repeats the first area at the orbit's width, so the list is
  // one longer than the number of areas.
  static std::vector<std::string> areaList(const rt::Ref<Orbit>& o) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < o->area->length(); ++i) out.push_back(o->area->get(i).std());
    return out;
  }
  static std::vector<double> posList(const rt::Ref<Orbit>& o) {
    std::vector<double> out;
    for (int32_t i = 0; i < o->pos->length(); ++i) out.push_back(o->pos->get(i));
    return out;
  }
  // The attributes in their order, as name=value pairs.
  static std::string attrs(const rt::Ref<orvexfl::IXml>& v) {
    // Goes through the attributes in stored order rather than looking them up by name, so a
    // comparison also catches a changed order.
    std::string out;
    const rt::Dynamic it(rt::cast<orvexfl::XmlPath>(v)->xml->attributes());
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
      const rt::String name = rt::Reflect::callField(it, rt::Atom("next"), {}).toStringOrNull();
      out += name.std() + "=" + v->get(name).std() + " ";
    }
    return out;
  }
};

TEST_F(OrbitTest, SurfaceAreasAreSortedAndClosedAtTheOrbitsWidth) {
  auto p = definePlanet(R"(<planet id="terra" height="8"><orbit id="terra_orbit" width="100" height="20">
      <area id="b" x="30"/><area id="a" x="10"/><area id="lost" x="far"/></orbit></planet>)");
  const rt::Ref<Orbit>& o = p->orbit;
  // "far" is no number, so that area is listed at 0 and sorts first. Being first, it is also the
  // one repeated at 100 to close the circle.
  EXPECT_EQ(areaList(o), (std::vector<std::string>{"lost", "a", "b", "lost"}));
  EXPECT_EQ(posList(o), (std::vector<double>{0, 10, 30, 100}));
  // A way up starts at the area's position and reaches to the next entry: a gives 10 * 16 = 160
  // and (30 - 10) * 16 = 320, while b runs up to the closing entry, (100 - 30) * 16 = 1120.
  const struct {
    const char* id;
    int32_t startX, dX;
  } ups[] = {{"a", 160, 320}, {"b", 480, 70 * 16}};
  for (const auto& c : ups) {
    SCOPED_TRACE(c.id);
    auto up = o->toOrbit(rt::String(c.id));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->startX, c.startX);
    EXPECT_EQ(up->dX, c.dX);
    // The ends match the two heights: -8 for the planet's height of 8, and 19 for the last row of
    // an orbit 20 high.
    EXPECT_EQ(up->fromX, -8);
    EXPECT_EQ(up->toX, 19);
    EXPECT_FALSE(up->horiz);
  }
  EXPECT_FALSE(o->toOrbit(rt::String("lost")));  // listed without a usable position
  EXPECT_FALSE(o->toOrbit(rt::String("elsewhere")));
}

TEST_F(OrbitTest, AnOrbitWithoutAreasHasEmptyListsAndNoWayUp) {
  auto p = definePlanet(R"(<planet id="rock"><orbit id="rock_orbit" width="40"/></planet>)");
  EXPECT_TRUE(areaList(p->orbit).empty());
  // Without an area to repeat there is no closing entry either, although the width is given.
  EXPECT_TRUE(posList(p->orbit).empty());
  EXPECT_FALSE(p->getConnection(rt::String("rock_orbit")));
}

TEST_F(OrbitTest, TwoAreasAtOnePositionBothFindTheFirstEntry) {
  auto p = definePlanet(R"(<planet id="twin"><orbit id="twin_orbit" width="50"><area id="n" x="20"/></orbit>
      <orbit><area id="s" x="20"/></orbit></planet>)");
  // The areas of both orbit elements end up in the one orbit of the planet, followed by the
  // closing entry at 50.
  EXPECT_EQ(posList(p->orbit), (std::vector<double>{20, 20, 50}));
  for (const char* id : {"n", "s"}) {
    auto up = p->orbit->toOrbit(rt::String(id));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->startX, 320);
    // The search goes by position and stops at the first 20. The entry after it is also at 20, so
    // the width is (20 - 20) * 16 = 0 for both names.
    EXPECT_EQ(up->dX, 0);
  }
}

TEST_F(OrbitTest, TheOrbitDefinitionIsCompletedAndTheStationBuilt) {
  definePlanet(R"(<planet id="terra"><orbit id="terra_orbit" planet="mars" width="100" height="20"
      background="stars" name=">>High" stationMusic="hum"/></planet>)");
  rt::Ref<orvexfl::IXml> orbit = Generate::get(rt::String("terra_orbit"));
  ASSERT_TRUE(orbit);
  EXPECT_EQ(orbit->get(rt::String("looping")).std(), "true");
  EXPECT_EQ(orbit->get(rt::String("hasO2")).std(), "false");
  // The planet attribute is forced to the enclosing planet, replacing "mars". In contrast, looping
  // and hasO2 are defaults and give way to values in the XML.
  EXPECT_EQ(orbit->get(rt::String("planet")).std(), "terra");
  EXPECT_EQ(orbit->get(rt::String("external")).std(), "terra_orbit.station");

  rt::Ref<orvexfl::IXml> station = Generate::get(rt::String("terra_orbit.station"));
  ASSERT_TRUE(station);
  EXPECT_EQ(station->nodeName().std(), "orbit");
  // Size, background and name are taken over from the orbit, whereas the id, type and lighting are
  // the station's own.
  EXPECT_EQ(attrs(station),
            "looping=true id=terra_orbit.station type=none background=stars planet=terra powered=true "
            "shouldLight=false width=100 height=20 interior=true name=>>High ");
  const std::string body = station->toString().std();
  EXPECT_NE(body.find(R"(<init><runAreaLoad/></init><onLoad><music id="hum" seconds="1"/></onLoad></orbit>)"),
            std::string::npos);
  EXPECT_EQ(station->getPathForAttr(rt::String("id")).std(), "data/");
}

TEST_F(OrbitTest, KeptAttributesAndTheDefaultStationMusic) {
  definePlanet(R"(<planet id="p"><orbit id="p_orbit" looping="false" hasO2="true"/></planet>)");
  // Values given in the XML stay in place and keep their position; planet and external are
  // appended behind them.
  EXPECT_EQ(attrs(Generate::get(rt::String("p_orbit"))),
            "id=p_orbit looping=false hasO2=true planet=p external=p_orbit.station ");
  EXPECT_NE(Generate::get(rt::String("p_orbit.station"))->toString().std().find(R"(<music id="orbit" seconds="1"/>)"),
            std::string::npos);
  definePlanet(R"(<planet id="p"><orbit id="p_orbit"/></planet>)");
  // Defining the planet again replaces two areas, which shows that the generated station is
  // registered under its own id like the orbit.
  EXPECT_TRUE(logged("Overwrite Area: p_orbit"));
  EXPECT_TRUE(logged("Overwrite Area: p_orbit.station"));
}

TEST_F(OrbitTest, TheEntryConditionGivesTrueOnlyForTrue) {
  // A missing condition leaves the planet open. One that is present must yield the boolean true:
  // the number 1 does not count, and a call that fails at run time closes the planet instead of
  // throwing. The last literal needs the x delimiter because its text contains the characters that
  // would end a plain raw string.
  const struct {
    const char* attr;
    bool open;
  } cases[] = {{"", true},
               {R"( canEnterPlanet="false")", false},
               {R"( canEnterPlanet="1 &lt; 2")", true},
               {R"( canEnterPlanet="1")", false},
               {R"x( canEnterPlanet="missing.call()")x", false}};
  using orvexfl::events::EventHandler;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    auto p = definePlanet(std::string(R"(<planet id="p"><orbit id="p_orbit")") + c.attr + "/></planet>");
    EXPECT_EQ(p->orbit->enterPlanet != nullptr, std::string(c.attr) != "");
    // The interpreter is shared and created on demand, so it has to exist before its variables can
    // be remembered.
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<rt::DynStringMap> before = EventHandler::interp->variables;
    EXPECT_EQ(p->orbit->canEnterPlanet(nullptr), c.open);
    // Evaluating a condition must leave the shared interpreter with the variable map it had, even
    // when the evaluation fails, or later scripts would see the wrong variables.
    EXPECT_EQ(EventHandler::interp->variables, before);
  }
}

TEST_F(OrbitTest, AConditionThatDoesNotParseFailsThePlanet) {
  // Syntax is checked while the planet is being defined, so a malformed condition throws here,
  // unlike one that parses and fails when evaluated.
  EXPECT_THROW(definePlanet(R"(<planet id="p"><orbit id="p_orbit" canEnterPlanet="((("/></planet>)"), rt::Throw);
}

TEST_F(OrbitTest, AddConnectionsFillsOnlyTheMissingExits) {
  auto p = definePlanet(R"(<planet id="p" height="8"><orbit id="p_orbit" width="60" height="20"/></planet>)");
  auto a = rt::make<mining::world::Area>(rt::String("p_orbit"), -1);
  auto mine = rt::make<mining::world::Connection>(0, 0, rt::String("elsewhere"), false);
  // One exit is taken and the other three are cleared, so the call has to keep the first and
  // create the rest.
  a->up = mine;
  a->left = nullptr;
  a->right = nullptr;
  a->down = nullptr;
  p->orbit->addConnections(a);
  EXPECT_EQ(a->up, mine);
  auto down = rt::as<mining::world::FromOrbit>(a->down);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->orbit, p->orbit);
  // The way down uses the same two ends as a way up in reverse, from row 19 of the orbit to -8 on
  // the surface.
  EXPECT_EQ(down->fromX, 19);
  EXPECT_EQ(down->toX, -8);
  ASSERT_TRUE(a->left && a->right);
  // Left and right lead back into the same area: leaving at 0 arrives at 60 and leaving at 60
  // arrives at 0, so the orbit closes on itself.
  EXPECT_EQ(a->left->fromX, 0);
  EXPECT_EQ(a->left->toX, 60);
  EXPECT_EQ(a->right->fromX, 60);
  EXPECT_EQ(a->right->toX, 0);
  EXPECT_EQ(a->right->area.std(), "p_orbit");
  EXPECT_TRUE(a->right->horiz);
  auto b = rt::make<mining::world::Area>(rt::String("p_orbit"), -1);
  b->up = nullptr;
  p->orbit->addConnections(b);
  // An empty upper exit gets the shared navigation connection, so the very same instance is
  // expected and not an equal one.
  EXPECT_EQ(b->up.get(), mining::world::ToNav::get().get());
}

}  // namespace
