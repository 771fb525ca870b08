// An area reads its definition: exits, planet ways, attribute rules, the
// missing-definition paths, naming, variables and air.
#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/FromOrbit.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ToNav.hpp"
#include "orvex/common/Lang.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Area;
using mining::world::Connection;

// Checks how an area turns its XML definition into exits, fields, names, script variables and air,
// and how it behaves once that definition is gone. The tests register planets, backgrounds and
// areas first, because an area looks them up while it is being built. Some answers are fields read
// at construction, while the getters consult the definition again on each call, which is why
// several tests reset the generator under a living area. Failures show in the fixture's log and in
// the static error flag, which a test must clear itself before it can watch a second failure.
class AreaDefinitionTest : public areatest::AreaFixture {};

// A vehicle that tells its own name.
class Skiff : public mining::world::RideableObject {
 public:
  rt::String getName() override { return rt::String("Skiff"); }
};

// A missing exit ends this helper before its fields are read, but the calling test goes on, since
// a fatal assertion returns from its own function only.
void expectExit(const rt::Ref<Connection>& c, int32_t from, int32_t to, const char* area, bool horiz) {
  ASSERT_TRUE(c);
  EXPECT_EQ(c->fromX, from);
  EXPECT_EQ(c->toX, to);
  EXPECT_EQ(c->area.std(), area);
  EXPECT_EQ(c->horiz, horiz);
}

TEST_F(AreaDefinitionTest, ExitsKeepTheInnermostSideAndReadTheirAxis) {
  // On the left the largest fromX wins: -3 beats -9, and of the two exits at -3 the first, "b",
  // stays. On the right the smallest wins, so 70 beats 90 and "f" stays ahead of "g". Exit "d" has
  // no dir, and its -5 must not land on the right, where it would beat 70.
  defineArea(R"(<area id="cave">
      <connection dir="left" fromX="-9" toX="1" area="a"/>
      <connection dir="left" fromX="-3" toX="2" area="b"/>
      <connection dir="left" fromX="-3" toX="3" area="c"/>
      <connection fromX="-5" toX="4" area="d"/>
      <connection dir="right" fromX="90" toX="0" area="e" forceY="7"/>
      <connection fromX="70" area="f" forceX="x"/>
      <connection fromX="70" area="g"/>
      <connection dir="up" fromY="-4" toY="12" fromX="99" area="h"/>
      <connection dir="up" fromY="-2" toY="11" area="i"/>
      <connection dir="down" fromY="40" toY="0" area="j"/>
    </area>)");
  rt::Ref<Area> a = makeArea("cave");
  ASSERT_TRUE(a);
  expectExit(a->left, -3, 2, "b", true);
  expectExit(a->right, 70, 0, "f", true);
  // A forced coordinate that is not a number stays null, which differs from being forced to 0.
  EXPECT_TRUE(a->right->forceX.isNull());
  // Vertical exits read fromY and toY, so the fromX of 99 on "h" plays no part and -2 beats -4.
  expectExit(a->up, -2, 11, "i", false);
  expectExit(a->down, 40, 0, "j", false);

  // Without dir and fromX, "k" becomes a right exit at 0 and so displaces "l" at 5.
  defineArea(R"(<area id="plain"><connection area="k"/><connection dir="right" fromX="5" forceX="3" forceY="-2" area="l"/></area>)");
  rt::Ref<Area> p = makeArea("plain");
  expectExit(p->right, 0, 0, "k", true);
  EXPECT_FALSE(p->left);
  // With no rival the exit at 5 is kept, and its forced coordinates can be read, the negative one
  // included.
  defineArea(R"(<area id="forced"><connection dir="right" fromX="5" forceX="3" forceY="-2" area="l"/></area>)");
  rt::Ref<Area> f = makeArea("forced");
  EXPECT_EQ(f->right->forceX.toInt(), 3);
  EXPECT_EQ(f->right->forceY.toInt(), -2);
}

TEST_F(AreaDefinitionTest, APlanetGivesLoopingAreasTheirSelfExitsAndTheWayUp) {
  definePlanet(R"(<planet id="terra"><orbit id="terra_orbit" width="60"><area id="surface" x="0"/></orbit></planet>)");
  definePlanet(R"(<planet id="rock"/>)");
  // The three areas differ in one thing each: a planet with an orbit, no planet, and a planet
  // without an orbit.
  defineArea(R"(<area id="surface" planet="terra" looping="true" width="100"/>)");
  defineArea(R"(<area id="lonely" looping="true" width="100"/>)");
  defineArea(R"(<area id="barren" planet="rock" looping="true" width="100"/>)");

  rt::Ref<Area> s = makeArea("surface");
  // With a width of 100, the left exit at 0 leads to 100 and the right exit at 100 leads to 0 of
  // the same area, which closes the loop.
  expectExit(s->left, 0, 100, "surface", true);
  expectExit(s->right, 100, 0, "surface", true);
  expectExit(s->up, 0, -1, "terra_orbit", false);

  // Looping alone is not enough: without a planet the area gets no exits to itself.
  rt::Ref<Area> l = makeArea("lonely");
  EXPECT_FALSE(l->left);
  EXPECT_FALSE(l->right);
  EXPECT_FALSE(l->up);

  rt::Ref<Area> b = makeArea("barren");
  EXPECT_TRUE(b->left);
  EXPECT_FALSE(b->up);  // a planet without orbit has no way up
}

TEST_F(AreaDefinitionTest, AnOrbitFillsItsMissingExitsAndHasNoDropoff) {
  auto terra = definePlanet(R"(<planet id="terra"><orbit id="terra_orbit" width="60"/></planet>)");
  // The written left exit must survive, and its missing toX reads as 0.
  defineArea(R"(<orbit id="terra_orbit" planet="terra"><connection dir="left" fromX="-1" area="x"/></orbit>)");
  defineArea(R"(<orbit id="other_orbit" planet="terra"/>)");
  rt::Ref<Area> o = makeArea("terra_orbit");
  EXPECT_EQ(o->dropoff, 0.0);
  EXPECT_EQ(o->up.get(), mining::world::ToNav::get().get());
  auto down = rt::as<mining::world::FromOrbit>(o->down);
  ASSERT_TRUE(down);
  // The way down carries the planet's own orbit object, not a copy.
  EXPECT_EQ(down->orbit, terra->orbit);
  expectExit(o->left, -1, 0, "x", true);
  // The missing right exit is filled in with the 60 of the planet's orbit element, as the area
  // definition states no width.
  expectExit(o->right, 60, 0, "terra_orbit", true);
  EXPECT_EQ(makeArea("other_orbit")->up.get(), o->up.get());  // one navigation exit for all
}

TEST_F(AreaDefinitionTest, AttributesFollowTheirTextRules) {
  defineBackground(R"(<parallax id="sea" waterLevel="-12"/>)");
  defineBackground(R"(<parallax id="dry"/>)");
  defineBackground(R"(<parallax id="odd" waterLevel="deep"/>)");
  struct Case {
    const char* xml;
    int32_t waterLevel;
    bool hasO2, tidal;
    double dropoff;
    int32_t width;
  };
  // The water level is the largest int32 without a usable background or level, while the
  // unreadable "deep" gives 0. Flags compare exact text: "False" does not remove the air and
  // "True" does not lock the area. Widths accept hex and leading digits, so "0x10" is 16 and "
  // -7km" is -7, but "wide" is 0.
  const Case cases[] = {
      {R"(<area id="t"/>)", 2147483647, true, false, 0.002, 0},
      {R"(<area id="t" background="sea" hasO2="False" dropoff="0.5" width="0x10"/>)", -12, true, false, 0.5, 16},
      {R"(<area id="t" background="dry" hasO2="false" tidallyLocked="true" width="wide"/>)", 2147483647, false, true,
       0.002, 0},
      {R"(<area id="t" background="odd" tidallyLocked="True" width=" -7km"/>)", 0, true, false, 0.002, -7},
      {R"(<area id="t" background="none"/>)", 2147483647, true, false, 0.002, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Each case replaces the definition of the same id, so the area has to be made after it.
    defineArea(c.xml);
    rt::Ref<Area> a = makeArea("t");
    EXPECT_EQ(a->waterLevel, c.waterLevel);
    EXPECT_EQ(a->hasO2, c.hasO2);
    EXPECT_EQ(a->tidallyLocked, c.tidal);
    EXPECT_DOUBLE_EQ(a->dropoff, c.dropoff);
    EXPECT_EQ(a->definedWidth, c.width);
  }
  defineArea(R"(<area id="t" external="terra_surface"/>)");
  EXPECT_EQ(makeArea("t")->external.std(), "terra_surface");
}

TEST_F(AreaDefinitionTest, GettersAnswerPerAttributeAndDefaultWithoutDefinition) {
  defineArea(R"(<area id="all" canFly="false" camera="fixed" looping="true" temporary="true" shouldLight="false" viewHidden="true"/>)");
  defineArea(R"(<area id="odd" canFly="False" camera="Fixed" looping="TRUE" temporary="yes" shouldLight="no" viewHidden="1"/>)");
  // "gone" starts from the same definition as "odd"; it loses it in the loop below.
  rt::Ref<Area> all = makeArea("all"), odd = makeArea("odd"), gone = makeArea("odd");
  EXPECT_FALSE(all->canFly());
  EXPECT_TRUE(all->fixedCamera());
  EXPECT_TRUE(all->isLooping());
  EXPECT_TRUE(all->isTemporary());
  EXPECT_FALSE(all->shouldLight());
  EXPECT_TRUE(all->viewHidden());
  // The order matters: the reset takes the definition from both areas, so "odd" must be checked
  // first. Misspelt values and a missing definition must then give the same defaults.
  for (const rt::Ref<Area>& a : {odd, gone}) {
    if (a == gone) mining::world::Generate::reset();
    EXPECT_TRUE(a->canFly());
    EXPECT_FALSE(a->fixedCamera());
    EXPECT_FALSE(a->isLooping());
    EXPECT_FALSE(a->isTemporary());
    EXPECT_TRUE(a->shouldLight());
    EXPECT_FALSE(a->viewHidden());
    EXPECT_FALSE(a->shouldRunInit(rt::Dynamic()));
  }
  EXPECT_TRUE(logged("No Area found: odd"));
}

TEST_F(AreaDefinitionTest, AMissingDefinitionThrowsForNewAreasOnlyAndIsReported) {
  // The fixture's maker answers null here, while the direct construction below lets the exception
  // through.
  EXPECT_FALSE(makeArea("nowhere"));
  EXPECT_TRUE(logged("No Area found: nowhere"));
  EXPECT_TRUE(mining::Main::error);

  // The first failure left the flag set; clearing it proves that the second one sets it again.
  mining::Main::error = false;
  try {
    rt::make<Area>(rt::String("nowhere"));
    FAIL() << "no area may be made without a definition";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), Area::kNoDefinition);
  }
  EXPECT_TRUE(mining::Main::error);

  // The record reader keeps what it has: the fields stay, the miss is told.
  defineArea(R"(<area id="kept" width="30" external="e"/>)");
  rt::Ref<Area> a = makeArea("kept");
  mining::world::Generate::reset();
  mining::Main::error = false;
  // The water level does not stay like the other fields: the 5 set here is back at the largest
  // int32 after the failed read.
  a->waterLevel = 5;
  EXPECT_FALSE(a->readXmlForRecord());
  EXPECT_EQ(a->definedWidth, 30);
  EXPECT_EQ(a->external.std(), "e");
  EXPECT_EQ(a->waterLevel, 2147483647);
  EXPECT_TRUE(mining::Main::error);
  EXPECT_TRUE(logged("Area Does Not Exist: kept"));

  // A null id asks for no definition, so this area is made without an error and has no spawner.
  rt::Ref<Area> blank = rt::make<Area>(rt::String());
  EXPECT_FALSE(blank->spawner);
}

TEST_F(AreaDefinitionTest, SetNameAnnouncesOnlyChangesAndRefusesUnrecordableNames) {
  rt::Ref<Area> a = rt::make<Area>(rt::String());
  int updates = 0;
  a->addEventListener(rt::Atom("update_name"), rt::nativeFunction([&](rt::Args) {
                        ++updates;
                        return rt::Dynamic();
                      }));
  a->set_name(rt::String("Home"));
  // Setting the same name again is no change and sends no event.
  a->set_name(rt::String("Home"));
  EXPECT_EQ(updates, 1);
  const std::string longest(65534, 'n');
  EXPECT_EQ(a->set_name(rt::String(longest)).std(), longest);
  EXPECT_EQ(updates, 2);
  // 65,535 bytes no longer fit the record's u16 length (0xFFFF is "none").
  std::string tooLong(65535, 'n');
  // Two letters give way to one two-byte UTF-8 character, so the text has 65,534 characters but
  // 65,535 bytes. It is refused, which shows that the limit counts bytes.
  tooLong.replace(65533, 2, "\xC3\xA9");
  // A refused name returns the name that was kept and sends no event.
  EXPECT_EQ(a->set_name(rt::String(tooLong)).std(), longest);
  EXPECT_EQ(a->__name.std(), longest);
  EXPECT_EQ(updates, 2);
  EXPECT_TRUE(loggedPrefix("Area name refused: 65535 bytes"));
  // Null is a valid name: it clears the old one and counts as a change.
  a->set_name(rt::String());
  EXPECT_TRUE(a->__name.isNull());
  EXPECT_EQ(updates, 3);
}

TEST_F(AreaDefinitionTest, AnInteriorShowsItsVehiclesNameUntilItHasItsOwn) {
  rt::Ref<Area> a = rt::make<Area>(rt::String());
  EXPECT_TRUE(a->get_name().isNull());
  a->vehicle = rt::make<Skiff>();
  EXPECT_EQ(a->get_name().std(), "Skiff");
  // The vehicle's name is borrowed at the time of reading and not stored, so a name set later
  // takes over.
  EXPECT_TRUE(a->__name.isNull());
  a->set_name(rt::String("Home"));
  EXPECT_EQ(a->get_name().std(), "Home");
}

TEST_F(AreaDefinitionTest, DisplayNamesComeFromTheNameTheDefinitionOrTheUnknownText) {
  defineArea(R"(<area id="field" name="meadow_name"/>)");
  defineArea(R"(<area id="plain"/>)");
  // This gives the name attribute unresolved, or the id itself when there is no name or no
  // definition.
  EXPECT_EQ(Area::getNameFromId(rt::String("field")).std(), "meadow_name");
  EXPECT_EQ(Area::getNameFromId(rt::String("plain")).std(), "plain");
  EXPECT_EQ(Area::getNameFromId(rt::String("gone")).std(), "gone");
  // A name passed in wins over the one in the definition.
  EXPECT_EQ(Area::getName(rt::String("Camp"), rt::String("field"))->value.toString().std(), "Camp");
  // A literal text reference resolves; an unknown key gives the unknown text.
  defineArea(R"(<area id="lit" name=">>Old Mine"/>)");
  EXPECT_EQ(Area::getName(rt::String(), rt::String("lit"))->value.toString().std(), "Old Mine");
  rt::Ref<Area> a = makeArea("plain");
  // Comparing pointers shows that the shared unknown text itself is returned.
  EXPECT_EQ(a->getDisplay().get(),
            orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs")).get());
}

TEST_F(AreaDefinitionTest, VariablesAreMadeOnceAndKnowTheArea) {
  rt::Ref<Area> a = rt::make<Area>(rt::String());
  rt::Ref<rt::DynStringMap> v = a->getVars();
  // A second call must hand out the same map, or variables stored through the first would be lost.
  EXPECT_EQ(a->getVars().get(), v.get());
  EXPECT_EQ(v->get(rt::String("this")).object(), a.get());
}

TEST_F(AreaDefinitionTest, AirComesFromTheFlagTheGeneratorOrTheTest) {
  defineArea(R"(<area id="vacuum" hasO2="false"/>)");
  rt::Ref<Area> a = makeArea("vacuum");
  EXPECT_FALSE(a->hasOxygen());
  // A generator counts only when full: 0.999 leaves the area without air, and 1.0 supplies it
  // although the flag says false.
  a->generateO2 = 0.999;
  EXPECT_FALSE(a->hasOxygen());
  a->generateO2 = 1.0;
  EXPECT_TRUE(a->hasOxygen());
  // With the generator back at 0 and the flag false, the answer can come only from the function.
  a->generateO2 = 0;
  for (const rt::Dynamic& answer : {rt::Dynamic(true), rt::Dynamic(2), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(rt::String("yes"))}) {
    a->hasO2Func = rt::Dynamic(rt::nativeFunction([answer](rt::Args) { return answer; }));
    // A bool or a number other than 0 decides: true and 2 give air, while 0, null and the text
    // "yes" do not.
    EXPECT_EQ(a->hasOxygen(), answer.isBool() || (answer.isNumber() && answer.toInt() != 0)) << answer.toString().std();
  }
}

TEST_F(AreaDefinitionTest, RunInitIsAScriptThatMustAnswerTrue) {
  struct Case {
    const char* script;
    bool answer;
  };
  // The result must be the bool true, so a plain 1 is not enough. A script that cannot be parsed
  // or that fails while running answers false instead of throwing.
  for (const Case& c : {Case{"1 < 2", true}, Case{"1 > 2", false}, Case{"1", false}, Case{"(", false},
                        Case{"nothing.there", false}}) {
    SCOPED_TRACE(c.script);
    auto v = defineArea(R"(<area id="r"/>)");
    // Setting the script on the registered definition avoids having to escape "<" in the XML.
    v->set(rt::String("runInit"), rt::String(c.script));
    EXPECT_EQ(makeArea("r")->shouldRunInit(rt::Dynamic()), c.answer);
  }
}

}  // namespace
