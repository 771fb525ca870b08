/*
 * Checks how solar systems are registered, named and filtered, and how they are tied to planets
 * that are defined separately. Systems and planets are built from small XML strings through the
 * fixture's define helpers, and results are read back from the registries, the log and the links
 * between both sides. Definition order matters: a system links the planets that exist when it is
 * built, so several tests depend on the sequence of their define calls.
 */
#include "mining/world/SolarSystem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "mining/world/support/AreaFixture.hpp"

using areatest::AreaFixture;
using mining::world::Planet;
using mining::world::PlanetData;
using mining::world::SolarSystem;
using orvex::common::Lang;

namespace {

class SolarSystemTest : public AreaFixture {
 protected:
  // Reads each id from the entry's own XML, so entries without a linked planet can be listed too.
  static std::vector<std::string> ids(const rt::Ref<rt::Array<rt::Ref<PlanetData>>>& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->get(i)->xml->get(rt::String("id")).std());
    return out;
  }
};

TEST_F(SolarSystemTest, TheRegistryLooksUpOverwritesAndIteratesSystems) {
  EXPECT_FALSE(SolarSystem::exists(rt::String("sol")));
  EXPECT_FALSE(rt::Reflect::callField(SolarSystem::getAll(), rt::Atom("hasNext"), {}).toBool());
  // An empty id gives null without a log line. This has to be checked before the lookup of "sol",
  // which writes the message that the prefix check rules out.
  EXPECT_FALSE(SolarSystem::get(rt::String("")));
  EXPECT_FALSE(loggedPrefix("No System found"));
  EXPECT_FALSE(SolarSystem::get(rt::String("sol")));
  EXPECT_TRUE(logged("No System found: sol"));

  defineSystem(R"(<system id="sol"/>)");
  auto second = defineSystem(R"(<system id="sol" name=">>Sun"/>)");
  EXPECT_EQ(loggedCount("Overwrite System: sol"), 1u);
  EXPECT_EQ(SolarSystem::_get(rt::String("sol")), second);
  EXPECT_TRUE(SolarSystem::exists(rt::String("sol")));
  // Both definitions share one id, so the iterator yields a single system, the later one, and is
  // then exhausted.
  const rt::Dynamic all = SolarSystem::getAll();
  ASSERT_TRUE(rt::Reflect::callField(all, rt::Atom("hasNext"), {}).toBool());
  EXPECT_EQ(rt::Reflect::callField(all, rt::Atom("next"), {}).as<SolarSystem>(), second);
  EXPECT_FALSE(rt::Reflect::callField(all, rt::Atom("hasNext"), {}).toBool());
}

TEST_F(SolarSystemTest, NamesComeFromTextReferencesOrTheLanguageTexts) {
  auto plain = defineSystem(R"(<system id="sol"><planet id="terra"/></system>)");
  EXPECT_EQ(plain->getName(), Lang::getText(rt::String("system"), rt::String("sol")));
  EXPECT_EQ(plain->getDesc(), Lang::getText(rt::String("system.desc"), rt::String("sol")));
  EXPECT_EQ(plain->planets->get(0)->getName(), Lang::getText(rt::String("system.planet"), rt::String("terra")));
  EXPECT_EQ(plain->planets->get(0)->getDesc(nullptr),
            Lang::getText(rt::String("system.planet.desc"), rt::String("terra")));

  // The leading ">>" marks literal text and is stripped. For the planet, eval_desc wins over desc:
  // the script yields ">>Ice 4", which is shown as "Ice 4" instead of "plain".
  auto named = defineSystem(
      R"(<system id="far" name=">>Far Reach" desc=">>Cold"><planet id="rim" name=">>Rim" desc=">>plain" eval_desc="'>>' + 'Ice ' + 4"/></system>)");
  EXPECT_EQ(named->getName()->toString().std(), "Far Reach");
  EXPECT_EQ(named->getDesc()->toString().std(), "Cold");
  EXPECT_EQ(named->planets->get(0)->getName()->toString().std(), "Rim");
  EXPECT_EQ(SolarSystem::getPlanetName(named->planets->get(0)->xml)->toString().std(), "Rim");
  EXPECT_EQ(named->planets->get(0)->getDesc(orvexfl::events::EventHandler::createVariables())->toString().std(),
            "Ice 4");
  EXPECT_EQ(named->planets->get(0)->getDesc(nullptr)->toString().std(), "Ice 4");
}

TEST_F(SolarSystemTest, AvailablePlanetsKeepDocumentOrderAndAFailingScriptHidesOne) {
  // The raw string needs the x delimiter because call()" would end a plain one. Planet a has no
  // condition and d is true, so both stay; b is false, c fails to evaluate, and e gives 7, which
  // does not count as true.
  auto sys = defineSystem(R"x(<system id="sol">
      <planet id="a"/><planet id="b" available="1 == 2"/><planet id="c" available="missing.call()"/>
      <planet id="d" available="2 &gt; 1"/><planet id="e" available="7"/></system>)x");
  EXPECT_EQ(ids(sys->planets), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(ids(sys->getPlanets(orvexfl::events::EventHandler::createVariables())),
            (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(ids(sys->getPlanets(nullptr)), (std::vector<std::string>{"a", "d"}));  // the standard variables
}

TEST_F(SolarSystemTest, ASystemClaimsThePlanetsReadBeforeIt) {
  auto terra = definePlanet(R"(<planet id="terra"/>)");
  auto first = defineSystem(R"(<system id="sol"><planet id="terra"/><planet id="ghost"/></system>)");
  auto late = definePlanet(R"(<planet id="late"/>)");
  EXPECT_EQ(terra->system, first);
  EXPECT_FALSE(first->planets->get(1)->planet);  // no such planet
  EXPECT_FALSE(late->system);                    // read after the system
  // The lookup goes from a planet to its entry in this system, and gives null for a planet the
  // system does not list.
  EXPECT_EQ(first->getPlanetData(terra), first->planets->get(0));
  EXPECT_FALSE(first->getPlanetData(late));
  EXPECT_FALSE(late->getName());

  // Two systems listing one planet: the last one built owns it and names it.
  auto other = defineSystem(R"(<system id="alt"><planet id="terra" name=">>Second Earth"/></system>)");
  EXPECT_EQ(terra->system, other);
  EXPECT_EQ(terra->getName()->toString().std(), "Second Earth");
}

TEST_F(SolarSystemTest, APlanetAModReplacesStaysInTheOldOnesSystem) {
  auto old = definePlanet(R"(<planet id="terra"/>)");
  auto sys = defineSystem(R"(<system id="sol"><planet id="terra" name=">>Earth"/></system>)");
  auto modded = definePlanet(R"(<planet id="terra" height="3"/>)");
  EXPECT_TRUE(logged("Overwrite Planet: terra"));
  EXPECT_EQ(Planet::_get(rt::String("terra")), modded);
  // The replacement takes over the system link and the entry without the system being defined
  // again. The old planet no longer finds the entry although its id is the same, so an equal id
  // alone is not enough for a match.
  EXPECT_EQ(modded->system, sys);
  EXPECT_EQ(sys->getPlanetData(modded), sys->planets->get(0));
  EXPECT_FALSE(sys->getPlanetData(old));
  EXPECT_EQ(modded->getName()->toString().std(), "Earth");
}

}  // namespace
