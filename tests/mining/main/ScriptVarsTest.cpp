// The game's script vocabulary: every name is there and reaches what it
// names, evaluated by name as an event script evaluates it.
#include <gtest/gtest.h>
#include <utility>

#include "mining/MainFixture.hpp"
#include "mining/ColorInfo.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Xml.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"

using mining::Main;
using orvexfl::events::EventHandler;

namespace {

// Runs short scripts against the variable map that EventHandler::createVariables builds, then
// checks the result, the map and the game statics the script reached. The tests start the game
// first and build the map after it; most keep that map in vars, which eval passes on with each
// script, so a value set there is visible to the next one. The last two tests work on maps of
// their own, to show which map a player or a procedure is bound to. The window count,
// Server::instance and Player::PVP are static, so the test that changes them puts them back by
// hand.
class MainScriptVarsTest : public minetest::MainFixture {
 protected:
  // vars is null until a test assigns it, so createVariables has to come before the first call.
  // The same map goes in each time: what one script or test line changes, the next script sees.
  rt::Dynamic eval(const std::string& script) { return EventHandler::eval(vars, rt::String(script)); }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(MainScriptVarsTest, EveryNameIsInstalled) {
  start();
  vars = EventHandler::createVariables();
  static const char* const names[] = {
      // lookups
      "getObject", "getQuest", "getRecipe", "getElement", "getStructure", "getAreaXML", "getItem", "getPlanet",
      "getFamiliar", "getScene", "getCrop", "getSkill", "getSystem", "getColors", "getColor", "getOffsets",
      "getParallaxLayer",
      // classes
      "DifficultyMode", "Area", "Action", "PlayerInfo", "EnemyInfo", "VehicleInfo", "NPCInfo", "TreeInfo",
      "BushInfo", "Event", "Quest", "Item", "Recipe", "Tile", "ObjectInfo", "FarmInfo", "StructureInfo", "Movement",
      "ObjectLayer", "Object", "ObjectEvent", "Utils", "ItemCt", "Structure", "AlphaKeyframe", "Projectile",
      "StringMap", "IntMap", "Xml", "EReg", "Date", "TileOffset", "Generate", "KeyboardKey", "MouseKey", "ControllerKey", "AxisKey",
      // Main's statics
      "isDate", "getSunlight", "setGameTime", "isNight", "getGameTime", "getTargetTime", "setColorMatrix",
      "showLight", "getResource", "resetAll", "setGameSpeed", "setGameScale", "getGameScale", "showUI",
      "getContainer", "allowFlash", "getLocalPlayer", "getLocalName", "getRemotePlayer", "getRemotePlayers",
      "getRemotePlayerNames", "getPlayerNames", "shuffle", "shuffleN", "randInt", "itemName", "onSailBoat",
      // library functions
      "toHex", "random", "parseJson", "stringifyJson", "getTimer", "sign", "hasStorm", "clearStaticDisplays",
      "setSpriteColor", "getGlobals", "showRemotePlayers",
      // the shell's functions
      "reloadData", "runProcedure", "getProcedure", "makeColorMatrix", "isPaused", "getParallax", "addPress",
      "addTap", "addRelease", "removePress", "removeTap", "removeRelease", "addMouseDown", "addMouseUp",
      "addMouseMove", "removeMouseDown", "removeMouseUp", "removeMouseMove", "getMousePos", "setDarkness",
      "learnRecipe", "getLocator", "getListeners", "getFrameListeners", "getControllerListeners",
      "getTouchListeners", "getModListeners", "setBGMSpeed", "getGUIElements", "copyMap", "isServer", "isClient",
      "isPlayerAction", "setPVP"};
  for (const char* name : names) {
    // A missing name ends the test here, while a name that is present but null only records a
    // failure, so one run lists the null ones together.
    ASSERT_TRUE(vars->exists(rt::String(name))) << name;
    EXPECT_FALSE(vars->get(rt::String(name)).isNull()) << name;
  }
  // The constants.
  struct Constant {
    const char* name;
    int32_t value;
  };
  // The values are unique only within a group: ORE_LAYER and BUSH_LAYER are both 1, BACK_LAYER and
  // NPC_LAYER both 3. The four FLAG_ values are single bits, so a script can combine them, as 1 |
  // 8 = 9 for critical and no kill.
  for (const Constant& c : {Constant{"BASE_LAYER", 0}, Constant{"ORE_LAYER", 1}, Constant{"BACK_LAYER", 3},
                            Constant{"BUSH_LAYER", 1}, Constant{"ITEM_LAYER", 2}, Constant{"NPC_LAYER", 3},
                            Constant{"ENEMY_LAYER", 4}, Constant{"TRAP_LAYER", 5}, Constant{"PLAYER_LAYER", 6},
                            Constant{"FLAG_CRITICAL", 1}, Constant{"FLAG_IGNORE_DEFENSE", 2},
                            Constant{"FLAG_HIDE_ATTACKER", 4}, Constant{"FLAG_NO_KILL", 8}, Constant{"NO_ATTACK", 1},
                            Constant{"WIDTH", 256}, Constant{"HEIGHT", 144}})
    EXPECT_EQ(vars->get(rt::String(c.name)).toInt(), c.value) << c.name;
}

TEST_F(MainScriptVarsTest, NamesReachWhatTheyName) {
  start();
  vars = EventHandler::createVariables();
  // "Item" is the item-definition class: Item.get reaches the registry.
  EXPECT_EQ(eval("Item.get('spade')").as<mining::item::ItemInfo>().get(),
            mining::item::ItemInfo::get(rt::String("spade")).get());
  EXPECT_TRUE(eval("getItem('no_such_item')").isNull());
  // Both names must hold the same function, not two that merely act alike.
  EXPECT_TRUE(eval("getColor == getColors").toBool());
  EXPECT_EQ(eval("WIDTH * HEIGHT").toInt(), 256 * 144);
  // The second argument is the least number of digits: 255 is FF, filled with zeros to 00FF.
  EXPECT_EQ(eval("toHex(255, 4)").toString().std(), "00FF");
  // The upper bound is exclusive, so 3 is the one possible result and the check does not depend on
  // the random seed.
  EXPECT_EQ(eval("randInt(3, 4)").toInt(), 3);
  // "setGameTime" is the four-argument script setter.
  eval("setGameTime(13, 0, true, null)");
  // Read once from C++ and once from the script, so the setter and both getters must share one
  // clock.
  EXPECT_NEAR(Main::_getGameTime(), 13, 1e-9);
  EXPECT_NEAR(eval("getGameTime()").toFloat(), 13, 1e-9);

  // isPaused looks at the windows only, also in a multiplayer game.
  orvexfl::WindowCount::window_ct = 1;
  mining::network::Server::instance = rt::make<mining::network::Server>();
  EXPECT_TRUE(eval("isPaused()").toBool());
  EXPECT_TRUE(eval("isServer()").toBool());
  EXPECT_FALSE(eval("isClient()").toBool());
  mining::network::Server::instance = nullptr;
  orvexfl::WindowCount::window_ct = 0;
  EXPECT_FALSE(eval("isPaused()").toBool());

  // copyMap: the target takes the source's entries; one map for both ends empty.
  auto a = rt::make<rt::DynStringMap>();
  auto b = rt::make<rt::DynStringMap>();
  a->set(rt::String("k"), rt::Dynamic(1));
  b->set(rt::String("old"), rt::Dynamic(2));
  vars->set(rt::String("a"), rt::Dynamic(a));
  vars->set(rt::String("b"), rt::Dynamic(b));
  eval("copyMap(a, b)");
  // b held "old" before the copy. A merge would leave two entries; one entry, with k = 1, shows
  // that the target is replaced.
  EXPECT_EQ(b->keys().size(), 1u);
  EXPECT_EQ(b->get(rt::String("k")).toInt(), 1);
  eval("copyMap(a, a)");
  EXPECT_TRUE(a->keys().empty());

  // Listener counts: a null type counts every type.
  const int32_t before = eval("getControllerListeners(null)").toInt();
  // The shell has listeners of its own, so the checks below compare with this count and not with a
  // fixed number.
  EXPECT_GE(before, 3);  // the shell's own tap, press and release
  // Kept in the map under a name so that addTap and removeTap receive the same function object;
  // the removal has to find the one that was added.
  vars->set(rt::String("f"), rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 1)));
  eval("addTap(f)");
  EXPECT_EQ(eval("getControllerListeners(null)").toInt(), before + 1);
  EXPECT_EQ(eval("getControllerListeners('nothing')").toInt(), 0);
  eval("removeTap(f)");
  EXPECT_EQ(eval("getControllerListeners(null)").toInt(), before);
  EXPECT_GE(eval("getFrameListeners()").toInt(), 1);

  eval("setPVP(true)");
  EXPECT_TRUE(mining::Player::PVP);
  mining::Player::PVP = false;
}

TEST_F(MainScriptVarsTest, JsonReadsAndWritesScriptValues) {
  start();
  vars = EventHandler::createVariables();
  const rt::Dynamic v = eval(R"(parseJson('{"a": [1, 2.5, "x\\u00e9"], "b": {"c": null, "d": true}}'))");
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(v, rt::Atom("b")), rt::Atom("d")).toBool(), true);
  vars->set(rt::String("v"), v);
  // The writer keeps the order of the fields, writes 1 without a decimal point and puts the
  // accented character out as it is, not as an escape.
  EXPECT_EQ(eval("stringifyJson(v, null, null)").toString().std(),
            "{\"a\":[1,2.5,\"x\xc3\xa9\"],\"b\":{\"c\":null,\"d\":true}}");
  // The third argument is the indent: with 2 the element stands on its own line behind two spaces.
  EXPECT_EQ(eval("stringifyJson(parseJson('[1]'), null, 2)").toString().std(), "[\n  1\n]");
  // Bad text, or text nested past the limit, is an error (the script's
  // evaluation reports it and gives null).
  for (const std::string& bad : {std::string("{"), std::string("[1,]"), std::string("tru"), std::string(300, '[')})
    EXPECT_TRUE(EventHandler::eval(vars, rt::String("parseJson('" + bad + "')")).isNull()) << bad;
  // The counterpart to the 300 open brackets above: ordinary nesting must stay within the limit.
  EXPECT_TRUE(eval("parseJson('[[1]]')").as<rt::ArrayBase>());
  // A record that holds itself is refused, not walked for ever.
  auto cycle = rt::make<rt::Anon>();
  cycle->set(rt::Atom("me"), rt::Dynamic(cycle));
  vars->set(rt::String("cycle"), rt::Dynamic(cycle));
  EXPECT_TRUE(eval("stringifyJson(cycle, null, null)").isNull());
  // Takes out the reference the record holds to itself, so that it does not go on referring to
  // itself after the test.
  cycle->remove(rt::Atom("me"));
  EXPECT_TRUE(eval("makeColorMatrix(null)").isNull());
  // The result is as long as the list given, two in and two out; it is not filled up to a full
  // matrix.
  EXPECT_EQ(eval("makeColorMatrix([1, 0.5]).length").toInt(), 2);
}

TEST_F(MainScriptVarsTest, PlayerVariablesFollowTheLocalPlayer) {
  auto m = start();
  // No game: the player-bound names go and no player comes back.
  auto dev = rt::make<rt::DynStringMap>();
  // A stale value from an earlier game: updateDevVars must clear it, not merely leave the name
  // unset.
  dev->set(rt::String("player"), rt::Dynamic(1));
  EXPECT_FALSE(Main::updateDevVars(dev));
  // Either outcome will do, the name removed or its value null; only a leftover value fails.
  EXPECT_FALSE(dev->exists(rt::String("player")) && !dev->get(rt::String("player")).isNull());
  // A fresh map without a game has the script names but no player.
  rt::Ref<rt::DynStringMap> fresh = m->updatePlayerVars(nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->exists(rt::String("getItem")));

  ASSERT_TRUE(m->load(rt::String("slot0")).as<mining::Player>());
  rt::Ref<rt::DynStringMap> bound = m->updatePlayerVars(nullptr);
  // Compares the object itself, so a copy of the player would not pass.
  EXPECT_EQ(bound->get(rt::String("player")).as<rt::Object>().get(), m->player.get());
  // The map that held the stale 1 is used again: the call returns the player and also rebinds the
  // name in the map it was given.
  EXPECT_EQ(Main::updateDevVars(dev).get(), m->player.get());
  EXPECT_EQ(dev->get(rt::String("player")).as<rt::Object>().get(), m->player.get());
}

// Each map's procedure functions work on that map, even when the maps are
// copies of one standard map.
TEST_F(MainScriptVarsTest, ProcedureFunctionsWorkOnTheirOwnMap) {
  start();
  auto a = EventHandler::createVariables();
  auto b = EventHandler::createVariables();
  auto seen = rt::make<rt::DynArray>();
  // The maps differ in n, 1 and 10, but share one seen array, so each value pushed there tells
  // which map a run read.
  for (const auto& [m, n] : {std::pair{a, 1}, std::pair{b, 10}}) {
    m->set(rt::String("n"), rt::Dynamic(n));
    m->set(rt::String("seen"), rt::Dynamic(seen));
    m->set(rt::String("p"), rt::Dynamic(rt::make<orvexfl::XmlPath>(
                                rt::Xml::parseElement(rt::String("<procedure><action>seen.push(n)</action></procedure>")),
                                rt::String("data/core/"))));
  }
  // With "p" gone from b, a run started from b finds a procedure only if it looks in a's map, and
  // that would push extra values.
  b->remove(rt::String("p"));
  for (const auto& m : {a, b}) {
    EventHandler::eval(m, rt::String("runProcedure('p', null, null)"));
    // The increment comes before the run, so a pushes 1 and then 2. In b n goes from 10 to 11 and
    // nothing is pushed.
    EventHandler::eval(m, rt::String("n = n + 1; runProcedure('p', null, null)"));
  }
  // Only a has "p"; each run sees a copy of a as it is then.
  ASSERT_EQ(seen->length(), 2);
  EXPECT_EQ(seen->get(0).toInt(), 1);
  EXPECT_EQ(seen->get(1).toInt(), 2);
  // b's own n took the increment although its runs found no procedure, and getVars gives the map
  // the script runs on.
  EXPECT_EQ(EventHandler::eval(b, rt::String("getVars().get('n')")).toInt(), 11);
}

}  // namespace
