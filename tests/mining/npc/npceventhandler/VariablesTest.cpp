// The script variables bound to a player and an area: the names bound and
// cleared, the player's state through them, the tile functions and the
// announcement flag, and the evaluation helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"
#include "support/PlayStrikes.hpp"

namespace {

using mining::npc::NPCEventHandler;
using orvexfl::events::EventHandler;

class NPCEventHandlerVariablesTest : public npctest::HandlerFixture {
 protected:
  rt::Dynamic run(const std::string& script, const rt::Ref<rt::DynStringMap>& vars) {
    return EventHandler::_execute(rt::String(script), vars);
  }
};

const char* const kBound[] = {"player",  "area",    "getFlag",         "setFlag",         "getVar",
                              "setVar",  "getString", "setString",     "getArea",         "mine",
                              "buildStructure", "setTile", "setBack",  "setOre",          "setTileUnsynced",
                              "setBackUnsynced", "setOreUnsynced", "inLocation", "hasXmlElement"};
const char* const kKept[] = {"buildStructure", "setBack", "setTileUnsynced", "setBackUnsynced", "setOreUnsynced",
                             "inLocation"};

TEST_F(NPCEventHandlerVariablesTest, BindsEveryNameAndClearsAllButTheKeptOnes) {
  auto vars = NPCEventHandler::createVariables(player);
  for (const char* name : kBound) EXPECT_TRUE(vars->exists(rt::String(name))) << name;
  EXPECT_EQ(vars->get(rt::String("area")).object(), field.get());
  NPCEventHandler::clearPlayerVariables(vars);
  std::vector<std::string> left;
  for (const char* name : kBound)
    if (vars->exists(rt::String(name))) left.push_back(name);
  EXPECT_EQ(left, std::vector<std::string>(std::begin(kKept), std::end(kKept)));
  // What stays still acts on the old player and area.
  run("setBack(1, 1, 'stone')", vars);
  EXPECT_EQ(field->getTile(1, 1, 3)->id.std(), "stone");
  EXPECT_TRUE(run("inLocation('field', 0, 0, 5, 5)", vars).toBool());
}

TEST_F(NPCEventHandlerVariablesTest, InLocationIsTheLocationTestRequirementsShare) {
  // The player stands at pixel (32, 48): tile column 2, row 3 of "field".
  auto vars = NPCEventHandler::createVariables(player);
  struct Case {
    const char* call;
    bool inside;
  };
  const Case cases[] = {
      {"inLocation('field', 2, 3, 1, 1)", true},
      {"inLocation('field', 3, 3, 1, 1)", false},
      {"inLocation('field', 2, 4, 1, 1)", false},
      {"inLocation('cave', 0, 0, 100, 100)", false},
      // A rectangle whose far edge lies beyond the largest integer still
      // holds the player.
      {"inLocation('field', 1, 1, 2147483647, 2147483647)", true},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.call, vars).toBool(), c.inside) << c.call;
}

TEST_F(NPCEventHandlerVariablesTest, NoPlayerAtAllBindsNothingAndAnAreaInTheMapStays) {
  app->player = nullptr;
  auto empty = EventHandler::createVariables();
  NPCEventHandler::setPlayerVariables(empty, nullptr);
  EXPECT_FALSE(empty->exists(rt::String("player")));
  EXPECT_FALSE(empty->exists(rt::String("getFlag")));

  // A player in no area keeps the map's area, and the functions act on it.
  field->removeObject(player);
  areatest::AreaFixture::defineArea(R"(<area id="vault"/>)");
  auto vault = areatest::AreaFixture::makeArea("vault");
  auto vars = EventHandler::createVariables();
  vars->set(rt::String("area"), rt::Dynamic(vault));
  NPCEventHandler::setPlayerVariables(vars, player);
  EXPECT_EQ(vars->get(rt::String("area")).object(), vault.get());
  run("setTile(2, 2, 'dirt')", vars);
  EXPECT_EQ(vault->getTile(2, 2, 0)->id.std(), "dirt");
}

TEST_F(NPCEventHandlerVariablesTest, BindingAMapAgainActsOnThePlayerAndAreaOfTheLatestBinding) {
  // An object's map is bound again before each of its events: the same
  // player and area keep the functions the map holds; another player or
  // another area gets functions acting on it.
  auto vars = NPCEventHandler::createVariables(player);
  const rt::Object* setFlag = vars->get(rt::String("setFlag")).object();
  NPCEventHandler::setPlayerVariables(vars, player);
  EXPECT_EQ(vars->get(rt::String("setFlag")).object(), setFlag);

  rt::Ref<mining::Player> other = remote();
  other->setPosition(32, 48);
  field->addObject(other);
  NPCEventHandler::setPlayerVariables(vars, other);
  run("setFlag('met', true)", vars);
  EXPECT_TRUE(other->getFlag(rt::String("met")));
  EXPECT_FALSE(player->getFlag(rt::String("met")));

  areatest::AreaFixture::defineArea(R"(<area id="vault"/>)");
  auto vault = areatest::AreaFixture::makeArea("vault");
  field->removeObject(other);
  vault->addObject(other);
  NPCEventHandler::setPlayerVariables(vars, other);
  run("setTile(2, 2, 'dirt')", vars);
  EXPECT_EQ(vault->getTile(2, 2, 0)->id.std(), "dirt");
  EXPECT_FALSE(field->getTile(2, 2, 0));
}

TEST_F(NPCEventHandlerVariablesTest, MapsBoundToOnePlayerAndAreaShareTheirFunctionsButTheirOwn) {
  // Two maps bound to the same player and area hold the same player
  // functions; "hasXmlElement" reads its own map, so each has its own.
  auto first = NPCEventHandler::createVariables(player);
  auto second = NPCEventHandler::createVariables(player);
  for (const char* name : {"getFlag", "setTile", "inLocation"})
    EXPECT_EQ(first->get(rt::String(name)).object(), second->get(rt::String(name)).object()) << name;
  EXPECT_NE(first->get(rt::String("hasXmlElement")).object(), second->get(rt::String("hasXmlElement")).object());

  // Another player gets functions acting on it; the first player's stay
  // with the maps that hold them.
  rt::Ref<mining::Player> other = remote();
  other->setPosition(32, 48);
  field->addObject(other);
  auto third = NPCEventHandler::createVariables(other);
  EXPECT_NE(third->get(rt::String("setFlag")).object(), first->get(rt::String("setFlag")).object());
  run("setFlag('met', true)", third);
  EXPECT_TRUE(other->getFlag(rt::String("met")));
  EXPECT_FALSE(player->getFlag(rt::String("met")));
  run("setFlag('seen', true)", first);
  EXPECT_TRUE(player->getFlag(rt::String("seen")));

  // Nothing keeps a player its maps no longer hold: the shared functions
  // go with the last map.
  rt::WeakRef<mining::Player> gone(other);
  field->removeObject(other);
  other = nullptr;
  third = nullptr;
  rt::CycleCollector::collect();
  EXPECT_FALSE(gone.lock());
}

TEST_F(NPCEventHandlerVariablesTest, ThePlayersStateThroughItsFunctions) {
  auto vars = NPCEventHandler::createVariables(player);
  run("setFlag('met', true); setVar('coins', 12); setString('name', 'Ada')", vars);
  EXPECT_TRUE(player->getFlag(rt::String("met")));
  EXPECT_EQ(player->getVar(rt::String("coins")), 12);
  EXPECT_EQ(player->getString(rt::String("name")).std(), "Ada");
  EXPECT_TRUE(run("getFlag('met')", vars).toBool());
  EXPECT_EQ(NPCEventHandler::evalInt(rt::String("getVar('coins') + getVar('none')"), vars), 12);
  EXPECT_EQ(NPCEventHandler::evalString(rt::String("getString('name')"), vars).std(), "Ada");
  player->areas->set(rt::String("field"), field);
  EXPECT_EQ(run("getArea('field')", vars).object(), field.get());
}

TEST_F(NPCEventHandlerVariablesTest, TileFunctionsAndTheAnnouncementFlag) {
  auto vars = NPCEventHandler::createVariables(player);
  // The unsynced setters write with the game-wide flag cleared; the others leave it.
  std::vector<bool> flagDuringWrite;
  field->addEventListener(rt::Atom(mining::world::Area::SET_TILE), rt::nativeFunction([&flagDuringWrite](rt::Args) {
                            flagDuringWrite.push_back(orvexfl::TouchAdapter::__is_action_key);
                            return rt::Dynamic();
                          }));
  struct Case {
    const char* call;
    int32_t layer;
    bool announced;
  };
  const Case cases[] = {{"setTile(4, 5, 'stone')", 0, true},       {"setOre(4, 5, 'copper')", 1, true},
                        {"setBack(4, 5, 'dirt')", 3, true},        {"setTileUnsynced(6, 5, 'stone')", 0, false},
                        {"setOreUnsynced(6, 5, 'copper')", 1, false}, {"setBackUnsynced(6, 5, 'dirt')", 3, false}};
  for (const Case& c : cases) {
    orvexfl::TouchAdapter::__is_action_key = true;
    flagDuringWrite.clear();
    run(c.call, vars);
    EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key) << c.call << ": put back";
    ASSERT_FALSE(flagDuringWrite.empty()) << c.call;
    EXPECT_EQ(flagDuringWrite.front(), c.announced) << c.call;
    ASSERT_TRUE(field->getTile(c.announced ? 4 : 6, 5, c.layer)) << c.call;
  }
  // "mine" with a tile digs with that tile's index; without one, with the
  // cell's own front index (-1 where no chunk is: nothing to dig).
  EXPECT_TRUE(run("mine(40, 40)", vars).isNull());
  run("setTile(7, 5, 'dirt')", vars);
  run("mine(7, 5)", vars);
  EXPECT_FALSE(field->getTile(7, 5, 0));
}

TEST_F(NPCEventHandlerVariablesTest, HasXmlElementTakesTheNextElementsCondition) {
  auto vars = NPCEventHandler::createVariables(player);
  vars->set(rt::String("n"), rt::Dynamic(3));
  struct Case {
    const char* xml;
    bool result;
  };
  const Case cases[] = {{"<r/>", false},
                        {"<r><e/></r>", true},
                        {"<r><e if='n == 3'/></r>", true},
                        {"<r><e if='n == 4'/><e/></r>", false},
                        {"<r><e if='n +'/></r>", false},
                        {"<r><e if='1'/></r>", false}};
  for (const Case& c : cases) {
    vars->set(rt::String("list"), elements(c.xml));
    EXPECT_EQ(run("hasXmlElement(list)", vars).toBool(), c.result) << c.xml;
  }
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Script Error"));
}

TEST_F(NPCEventHandlerVariablesTest, EvalFloatGivesNumbersOnly) {
  auto vars = NPCEventHandler::createVariables(player);
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"2.5", 2.5}, {"7", 7}, {"'text'", 0}, {"true", 0}, {"null", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NPCEventHandler::evalFloat(rt::String(c.text), vars), c.value) << c.text;
  EXPECT_DOUBLE_EQ(NPCEventHandler::evalFloat(rt::String("1 +"), vars), 0);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(NPCEventHandlerVariablesTest, TheSharedInterpretersVariablesComeBackAfterAFailure) {
  auto vars = NPCEventHandler::createVariables(player);
  EventHandler::_execute(rt::String("1"), vars);  // the shared interpreter made
  rt::Ref<ember::Interp> in = EventHandler::interp;
  ASSERT_TRUE(in);
  const rt::Ref<rt::DynStringMap> before = in->variables;
  auto parser = rt::make<ember::Parser>();
  EXPECT_EQ(NPCEventHandler::evalString2(parser->parseString(rt::String("nope()")), vars, rt::String("d")).std(), "d");
  EXPECT_EQ(in->variables.get(), before.get());
  EXPECT_EQ(NPCEventHandler::evalString2(parser->parseString(rt::String("getVar('x') + 1")), vars, rt::String("d"))
                .std(),
            "1");
  EXPECT_EQ(in->variables.get(), before.get());
}

// In play a tile expression that never ends is stopped at the in-play
// figure and gives its fallback (the text it was read from, which names it
// in the one report); stopped three times in a row it is switched off and
// not run again.
TEST_F(NPCEventHandlerVariablesTest, InPlayAnExpressionThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  auto vars = NPCEventHandler::createVariables(player);
  play_strikes::addTick(vars);
  auto parser = rt::make<ember::Parser>();
  play_strikes::expectStoppedAndSwitchedOff(
      "(no folder), script '" + play_strikes::kScript + "'", [&](const std::string& script) {
        const rt::String text(script);
        const rt::String name = NPCEventHandler::evalString2(parser->parseString(text), vars, text);
        // Ended, it gives its value (null); stopped or switched off, the fallback.
        EXPECT_EQ(name.isNull() ? std::string("null") : name.std(), play_strikes::ticks() == 1 ? "null" : script);
      });
}

}  // namespace
