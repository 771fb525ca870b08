// What scripts and the object model reach of an area by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::world::Area;

// Reaches an area through names given as text, as scripts and reflection do, and compares the
// outcome with the C++ object. Script tests go through run(), while the others use Reflect for
// instance fields and ClassInfo for statics and construction. Together they fix which names
// resolve, in what order fields are listed and how a written value is fitted to its field.
class AreaByNameTest : public areatest::AreaFixture {
 protected:
  // Binds the area to the script variable "a" and returns the script's result. Changes to the area
  // outlast the call: a name assigned in one script is read back by the next.
  static rt::Dynamic run(const rt::Ref<Area>& a, const std::string& script) {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("a"), rt::Dynamic(a));
    return orvexfl::events::EventHandler::_execute(rt::String(script), vars, nullptr);
  }
};

TEST_F(AreaByNameTest, ScriptsReadWriteAndCallTheArea) {
  defineArea(R"(<area id="field" looping="true" width="100" name="world.field"/>)");
  rt::Ref<Area> a = makeArea("field");
  EXPECT_EQ(run(a, "a.definedWidth").toInt(), 100);
  // The area loops over its defined width of 100, so getLoop() gives 100 and column -1 wraps round
  // to 99.
  EXPECT_EQ(run(a, "a.getLoop()").toInt(), 100);
  // Scripts cannot spell "__" (the interpreter rewrites it); the object model can.
  EXPECT_EQ(rt::Reflect::callField(rt::Dynamic(a), rt::Atom("__loopX"), {rt::Dynamic(-1)}).toInt(), 99);
  run(a, "a.name = 'Camp'");
  // The script's "name" and the C++ field __name are one value, so the assignment shows up in
  // both.
  EXPECT_EQ(a->__name.std(), "Camp");
  EXPECT_EQ(run(a, "a.name").toString().std(), "Camp");
  run(a, "a.hasO2 = false; a.generateO2 = 1.5");
  EXPECT_FALSE(a->hasO2);
  // hasO2 is off at this point; the generated 1.5 alone is enough for the area to count as having
  // oxygen.
  EXPECT_TRUE(run(a, "a.hasOxygen()").toBool());
  EXPECT_EQ(run(a, "a.getCrack()").toString().std(), "crack");
  // A method read without a call is bound to its area.
  EXPECT_EQ(run(a, "var f = a.getWidth; f()").toInt(), 100);
}

TEST_F(AreaByNameTest, WritesConvertOrClearByTheFieldType) {
  rt::Ref<Area> a = rt::make<Area>(rt::String());
  // The integer 3 is converted to the field's floating-point type. A value of an unrelated class,
  // as in the write to "left", leaves null in the field.
  rt::Reflect::setField(rt::Dynamic(a), rt::Atom("flood_time"), rt::Dynamic(3));
  EXPECT_EQ(a->flood_time, 3.0);
  a->planet = nullptr;
  rt::Reflect::setField(rt::Dynamic(a), rt::Atom("left"), rt::Dynamic(a));  // not an exit
  EXPECT_FALSE(a->left);
}

TEST_F(AreaByNameTest, TheFieldListPutsNameAfterTheCustomName) {
  rt::Ref<Area> a = rt::make<Area>(rt::String());
  std::vector<std::string> names;
  for (const rt::String& n : rt::Reflect::fields(rt::Dynamic(a))) names.push_back(n.std());
  const std::vector<std::string> head = {"id", "structures", "objects", "spawner", "projectiles", "runInit", "__name",
                                         "name", "external", "lights", "openTiles", "waterLevel"};
  // The comparison below takes head.size() entries from names, so a shorter list has to stop the
  // test here.
  ASSERT_GE(names.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + head.size()), head);
  // For these fields presence is checked and their position is left open.
  for (const char* f : {"left", "right", "vehicle", "up", "down", "planet", "hasO2", "tidallyLocked", "definedWidth",
                        "renderer", "isInit", "flood_time", "dronePlayers", "temporaryTime", "dropoff", "vars",
                        "generateO2", "__id"})
    EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << f;
}

TEST_F(AreaByNameTest, StaticsAreReachableButTheConstantsAreNot) {
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.world.Area");
  ASSERT_TRUE(c);
  for (const char* s : {"parseLoop", "getXML", "getNameFromId", "getName", "readArea", "__WRITE_IDS",
                        "MINE_WALKWAYS", "__areas", "__area_ids", "__current_id"})
    EXPECT_TRUE(c->findStatic(rt::Atom(s))) << s;
  for (const char* s : {"FLAG_LIT", "BASE_LAYER", "FLOOD_SPEED", "DROPOFF", "TICK", "SET_TILE"})
    EXPECT_FALSE(c->findStatic(rt::Atom(s))) << s;
  // The backgrounds an area reads its water level from are reachable as "parallax".
  const rt::ClassInfo* sky = rt::ClassInfo::byName("com.tamsinvoll.mining.renderer.Parallax");
  ASSERT_TRUE(sky);
  EXPECT_TRUE(sky->findStatic(rt::Atom("parallax")));
  // Made by name, an area without a loop argument does not loop.
  const rt::Dynamic args[] = {rt::Dynamic(rt::String())};
  rt::Ref<Area> made = rt::as<Area>(c->create(rt::Args(args, 1)));
  ASSERT_TRUE(made);
  // -1 is the answer for an area that does not loop, so callers must not take getLoop() for a
  // width without checking it.
  EXPECT_EQ(made->getLoop(), -1);
}

}  // namespace
