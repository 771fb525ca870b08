// The power test of structures (own generation, the area's "powered",
// chains and cycles of links, links that left the world), the link list and
// the exit list of rooms.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/WeakRef.hpp"
#include "support/PlayStrikes.hpp"

using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

// Something of its own that carries power: the power test knows it only
// through IPowered.
class Feed : public rt::Object, public mining::structure::IPowered {
 public:
  RT_CLASS(Feed)
  bool on = true;
  rt::WeakRef<rt::Object> where;
  int asked = 0;
  bool isPowered(const rt::Ref<rt::DynArray>&) override {
    ++asked;
    return on;
  }
  rt::Ref<rt::Object> getPowerArea() override { return where.lock(); }
};

class StructurePowerTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    defineArea(R"(<area id="dark"/>)");
    dark = rt::make<Area>(rt::String("dark"));
  }
  void TearDown() override {
    dark = nullptr;
    AreaFixture::TearDown();
  }
  // A structure of a fresh definition "<id>" with the attributes, at column x.
  rt::Ref<Structure> make(const std::string& id, const std::string& attrs, int32_t x = 0) {
    return structureInfo("<structure id='" + id + "' width='16' height='16' " + attrs + "/>")->create(x * 32, 16);
  }
  static void link(const rt::Ref<Structure>& from, const rt::Ref<Structure>& to) {
    from->addConnection(rt::Dynamic(to));
  }
  rt::Ref<Area> dark;
};

TEST_F(StructurePowerTest, OnlyABooleanTrueGeneratesAndAFailingExpressionIsAScriptError) {
  struct Case {
    const char* attrs;
    bool powered;
  } cases[] = {
      {R"(generatePower="true")", true},  // needs no "powered" to be a source
      {R"(generatePower="1")", false},
      {R"(powered="true" generatePower="this.usePower")", true},  // the expression sees the structure
      {R"(powered="true" generatePower="'true'")", false},
      {R"(generatePower="(")", false},  // does not parse: no expression
  };
  int n = 0;
  for (const Case& c : cases) {
    auto s = make("gen" + std::to_string(n++), c.attrs);
    EXPECT_EQ(s->isPowered(), c.powered) << c.attrs;
  }
  EXPECT_FALSE(loggedPrefix("Script Error"));

  auto broken = make("broken", R"(powered="true" generatePower="throw 'no fuel'")");
  EXPECT_FALSE(broken->isPowered());
  EXPECT_TRUE(loggedPrefix("Script Error: no fuel\nthrow 'no fuel'"));
  // The shared interpreter keeps its own variables.
  auto& interp = orvexfl::events::EventHandler::interp;
  ASSERT_TRUE(interp);
  EXPECT_NE(interp->variables.get(), broken->getVars(nullptr).get());
}

// In play a "generatePower" that never ends is stopped at the in-play
// figure and reported once with its mod, folder and element; stopped three
// times in a row it is switched off and not run again. It makes no power.
TEST_F(StructurePowerTest, InPlayARunawayExpressionIsStoppedReportedOnceAndSwitchedOff) {
  play_strikes::Mod mod("Core", "data/core");
  play_strikes::expectStoppedAndSwitchedOff(
      "mod Core, data/core/, structure 'spin' > generatePower", [&](const std::string& script) {
        auto s = make("spin", "generatePower='" + script + "'");
        play_strikes::addTick(s->getVars(nullptr));
        EXPECT_FALSE(s->generatesPower());
      });
}

TEST_F(StructurePowerTest, APoweredAreaPowersWhatStandsInIt) {
  defineArea(R"(<area id="grid" powered="true"/>)");
  defineArea(R"(<area id="flaky" powered="throw 'cut'"/>)");
  auto grid = rt::make<Area>(rt::String("grid"));
  auto flaky = rt::make<Area>(rt::String("flaky"));
  auto lamp = make("lamp", R"(powered="true")");
  EXPECT_FALSE(lamp->isPowered());  // in no area
  grid->addStructure(lamp, nullptr);
  EXPECT_TRUE(lamp->isPowered());
  EXPECT_TRUE(lamp->canFunction());
  // Also what needs no power counts as powered there.
  auto bench = make("bench", "", 2);
  grid->addStructure(bench, nullptr);
  EXPECT_TRUE(bench->isPowered());

  grid->removeStructure(lamp);
  flaky->addStructure(lamp, nullptr);
  EXPECT_FALSE(lamp->isPowered());
  EXPECT_TRUE(loggedPrefix("Script Error: cut\nthrow 'cut'"));
}

TEST_F(StructurePowerTest, LinksCarryPowerAlongChainsAndCyclesEnd) {
  // Structures by letter; "*" marks a source. Links are one-way: "ab" links a to b.
  struct Case {
    const char* name;
    const char* sources;
    std::vector<std::string> links;
    std::string powered;  // the letters that answer true
  } cases[] = {
      {"chain", "c", {"ab", "bc"}, "abc"},
      {"chain against the links", "a", {"ab", "bc"}, "a"},
      {"cycle without a source", "", {"ab", "ba"}, ""},
      {"cycle of three without a source", "", {"ab", "bc", "ca"}, ""},
      {"cycle with a source beside it", "d", {"ab", "ba", "bd"}, "abd"},
      {"links into a source", "b", {"ab", "bc", "cb"}, "abc"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<char, rt::Ref<Structure>> all;
    for (char l : std::string("abcd")) {
      const bool source = std::string(c.sources).find(l) != std::string::npos;
      all[l] = make(std::string(1, l) + std::to_string(n),
                    std::string(R"(powered="true")") + (source ? R"( generatePower="true")" : ""), l - 'a');
      dark->addStructure(all[l], nullptr);
    }
    ++n;
    for (const std::string& pair : c.links) link(all[pair[0]], all[pair[1]]);
    std::string got;
    for (auto& [l, s] : all)
      if (s->isPowered()) got += l;
    EXPECT_EQ(got, c.powered);
    EXPECT_EQ(Structure::powerList->length(), 0);  // nothing kept alive between tests
    for (auto& [l, s] : all) dark->removeStructure(s);
  }
}

TEST_F(StructurePowerTest, ATestStartedInsideAnotherWalksWithItsOwnList) {
  // a links to b and then to the source c; b's expression asks x, which is
  // linked to c as well. Were the walks to share one list, x's walk would
  // mark c as visited for a's walk, and a would miss its source.
  auto a = make("a", R"(powered="true")", 0);
  auto b = make("b", R"(powered="true" generatePower="x.isPowered() &amp;&amp; false")", 1);
  auto c = make("c", R"(powered="true" generatePower="true")", 2);
  auto x = make("x", R"(powered="true")", 3);
  for (auto& s : {a, b, c, x}) dark->addStructure(s, nullptr);
  b->getVars(nullptr)->set(rt::String("x"), rt::Dynamic(x));
  link(a, b);
  link(a, c);
  link(x, c);
  EXPECT_TRUE(a->isPowered());
  EXPECT_FALSE(loggedPrefix("Script Error"));
}

TEST_F(StructurePowerTest, LinksToWhatLeftTheWorldAreDropped) {
  auto lamp = make("lamp", R"(powered="true")", 0);
  auto relay = make("relay", R"(powered="true")", 1);
  auto gen = make("gen", R"(powered="true" generatePower="true")", 2);
  auto spare = make("spare", R"(powered="true" generatePower="true")", 3);
  for (auto& s : {lamp, relay, gen, spare}) dark->addStructure(s, nullptr);
  link(lamp, relay);
  link(relay, gen);
  link(relay, spare);
  link(gen, relay);
  EXPECT_TRUE(lamp->isPowered());
  dark->removeStructure(gen);
  EXPECT_TRUE(lamp->isPowered());  // through the spare
  EXPECT_EQ(relay->connected->length(), 1);
  EXPECT_EQ(relay->connected->get(0).as<Structure>(), spare);
  dark->removeStructure(spare);
  EXPECT_FALSE(lamp->isPowered());
  EXPECT_EQ(relay->connected->length(), 0);

  // A source drops its own stale links when asked, too.
  dark->addStructure(gen, nullptr);
  link(gen, lamp);
  dark->removeStructure(lamp);
  EXPECT_TRUE(gen->isPowered());
  EXPECT_EQ(gen->connected->indexOf(rt::Dynamic(lamp)), -1);
}

TEST_F(StructurePowerTest, APowerPlantPowersWhatIsLinkedToItWhileItStands) {
  // A plant without capacity: powered whenever it is on.
  auto item = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='dynamo' object='powerplant'/>")), rt::String("")));
  auto plant = rt::create<mining::world::PowerplantObject>(
      rt::make<mining::world::ItemObjectInfo>(item, rt::String(), rt::String()), 64, 0);
  auto lamp = make("lamp", R"(powered="true")", 0);
  dark->addStructure(lamp, nullptr);
  lamp->addConnection(rt::Dynamic(plant));
  EXPECT_FALSE(lamp->isPowered());  // not yet in the world: the link is dropped
  EXPECT_EQ(lamp->connected->length(), 0);
  dark->addObject(plant);
  lamp->addConnection(rt::Dynamic(plant));
  EXPECT_TRUE(lamp->isPowered());
}

TEST_F(StructurePowerTest, AnythingPoweredIsAskedThroughItsInterfaceAndNothingElseIsLinked) {
  auto lamp = make("lamp", R"(powered="true")", 0);
  dark->addStructure(lamp, nullptr);
  auto feed = rt::make<Feed>();
  feed->where = rt::Ref<rt::Object>(dark);
  lamp->addConnection(rt::Dynamic(feed));
  EXPECT_TRUE(lamp->isPowered());
  feed->on = false;
  EXPECT_FALSE(lamp->isPowered());
  EXPECT_EQ(feed->asked, 2);
  // Out of the world: dropped without being asked.
  feed->where = nullptr;
  EXPECT_FALSE(lamp->isPowered());
  EXPECT_EQ(feed->asked, 2);
  EXPECT_EQ(lamp->connected->length(), 0);
  EXPECT_FALSE(Structure::exists(rt::Dynamic(feed)));

  // What carries no power is refused, with a warning, and the links stay.
  lamp->addConnection(rt::Dynamic(feed));
  feed->where = rt::Ref<rt::Object>(dark);
  auto plain = rt::make<rt::Object>();
  lamp->addConnection(rt::Dynamic(plain));
  lamp->addConnection(rt::Dynamic(rt::String("mains")));
  ASSERT_EQ(lamp->connected->length(), 1);
  EXPECT_EQ(lamp->connected->get(0).as<Feed>(), feed);
  EXPECT_TRUE(loggedPrefix("Warning: structure lamp links only what carries power"));
  EXPECT_FALSE(Structure::exists(rt::Dynamic(plain)));
}

TEST_F(StructurePowerTest, StructuresAndPowerPlantsAreIPoweredForScripts) {
  auto item = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='dynamo' object='powerplant'/>")), rt::String("")));
  auto plant = rt::create<mining::world::PowerplantObject>(
      rt::make<mining::world::ItemObjectInfo>(item, rt::String(), rt::String()), 64, 0);
  auto lamp = make("lamp", R"(powered="true")", 0);
  const rt::Dynamic iface(mining::structure::IPowered::__staticClass().value());
  EXPECT_TRUE(rt::Std::is(rt::Dynamic(lamp), iface));
  EXPECT_TRUE(rt::Std::is(rt::Dynamic(plant), iface));
  EXPECT_FALSE(rt::Std::is(rt::Dynamic(dark), iface));
  // Its two operations by name.
  dark->addObject(plant);
  EXPECT_EQ(rt::ByName::callScript(rt::Dynamic(plant), rt::Atom("getArea")).as<Area>(), dark);
  EXPECT_TRUE(rt::ByName::callScript(rt::Dynamic(plant), rt::Atom("isPowered")).toBool());
  dark->removeObject(plant);
  EXPECT_TRUE(rt::ByName::callScript(rt::Dynamic(plant), rt::Atom("getArea")).isNull());
}

TEST_F(StructurePowerTest, TheLinkListKeepsEachOnceAndOnlyWhileItUsesPower) {
  auto lamp = make("lamp", R"(powered="true")", 0);
  auto post = make("post", R"(powered="true")", 1);
  auto bench = make("bench", "", 2);
  lamp->addConnection(rt::Dynamic(lamp));
  EXPECT_FALSE(lamp->connected);
  lamp->addConnection(rt::Dynamic(post));
  lamp->addConnection(rt::Dynamic(post));
  lamp->addConnection(rt::Dynamic(bench));
  ASSERT_TRUE(lamp->connected);
  EXPECT_EQ(lamp->connected->length(), 2);
  bench->addConnection(rt::Dynamic(lamp));
  EXPECT_FALSE(bench->connected);
  lamp->removeConnection(rt::Dynamic(post));
  EXPECT_EQ(lamp->connected->length(), 1);
  EXPECT_EQ(lamp->connected->get(0).as<Structure>(), bench);
  // Neither is in an area: filtering drops both.
  lamp->filterConnected();
  EXPECT_EQ(lamp->connected->length(), 0);
}

TEST_F(StructurePowerTest, ExitsAreRecordedOnlyForRoomsAndAnOddTailIsIgnored) {
  auto room = make("hut", R"(room="true")");
  room->addExit(3, 4);
  room->addExit(3, 4);
  room->addExit(4, 3);
  EXPECT_EQ(std::vector<int32_t>(room->exits->items().begin(), room->exits->items().end()),
            (std::vector<int32_t>{3, 4, 4, 3}));
  EXPECT_TRUE(room->hasExit(4, 3));
  EXPECT_FALSE(room->hasExit(4, 4));
  room->exits->push(7);  // an odd length: the 7 has no row
  EXPECT_FALSE(room->hasExit(7, 0));
  EXPECT_TRUE(room->hasExit(3, 4));

  auto shed = make("shed", "");
  shed->addExit(1, 1);
  EXPECT_FALSE(shed->exits);
  EXPECT_FALSE(shed->hasExit(1, 1));
}

}  // namespace

RT_REGISTER(Feed, "tests.mining.structure.Feed", rt::Object)
void Feed::__reflect(rt::ClassBuilder<Feed>& b) { b.implements(mining::structure::IPowered::__staticClass()); }
