// Named actions of area definitions run on existing areas: the variables
// they see, the walk over appended definitions, the player gate, broken
// appends, and the runs of a save load and of scripts.
#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/AreaRecordWriter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesInput.hpp"

namespace {

using mining::world::Area;
using mining::world::RunAction;
using orvexfl::events::EventHandler;

// Runs actions through RunAction, through the reflected Generate class and through Area::readArea,
// and reads the outcome from one global string. Scripts built by logs() append an entry with their
// offsets and version, and the function from done() appends " done", so a single comparison checks
// which scripts ran, in what order, and how often the completion came. A test that runs more than
// once either clears that string in between or expects the entries to add up.
class RunActionTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The scripts join text to the old value of this global, so it has to hold a string before the
    // first one runs.
    EventHandler::setGlobal(rt::String("log"), rt::Dynamic(rt::String("")));
  }
  // A definition whose action of the name appends "<id>:<offsetX>,<offsetY>/<version>" to the log.
  static std::string logs(const std::string& id, const std::string& action = "onRead") {
    // An entry starts with its own space, so entries need no separator: logs("room") run at offset
    // 10,0 with version 64 adds " room:10,0/64".
    return "<" + action + "><action>setGlobal('log', getGlobal('log') + ' " + id +
           ":' + offsetX + ',' + offsetY + '/' + version)</action></" + action + ">";
  }
  static std::string log() { return EventHandler::getGlobal(rt::String("log")).toString().std(); }
  rt::Ref<rt::Function> done() {
    return rt::fn([]() {
      EventHandler::setGlobal(rt::String("log"), rt::Dynamic(rt::String(log() + " done")));
      return rt::Dynamic();
    });
  }
};

// Offsets add up along the path: nook lies at 10 + 5 = 15 below room, and at 20 + 0, -3 below
// hall. Room's nook comes before hall's, which shows that one append is finished before the next
// begins. Nook also runs twice, so reaching a definition by two separate paths is allowed.
TEST_F(RunActionTest, AppendedDefinitionsRunDepthFirstAtTheirOffsets) {
  defineArea(R"(<area id="base">)" + logs("base") +
             R"(<appendArea id="room" offsetX="10"/><appendArea id="hall" offsetX="20" offsetY="-3"/></area>)");
  defineArea(R"(<area id="room">)" + logs("room") + R"(<appendArea id="nook" offsetX="5"/></area>)");
  defineArea(R"(<area id="nook">)" + logs("nook") + "</area>");
  // No action of the name, still walks its appends; an offset that is no integer adds nothing.
  defineArea(R"(<area id="hall"><appendArea id="nook" offsetX="x"/></area>)");
  rt::Ref<Area> a = makeArea("base");
  rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, 64, a)->run(rt::Dynamic(), done());
  EXPECT_EQ(log(), " base:0,0/64 room:10,0/64 nook:15,0/64 nook:20,-3/64 done");
}

TEST_F(RunActionTest, ADefinitionWithoutTheActionCompletesOnce) {
  // No element of the name, or one that is empty: nothing runs, the completion runs once.
  defineArea(R"(<area id="bare"><onLoad><action>setGlobal('log', 'wrong')</action></onLoad></area>)");
  defineArea(R"(<area id="empty"><onRead/></area>)");
  for (const char* id : {"bare", "empty"}) {
    // The log is cleared before makeArea is called below, so the onLoad script of "bare" would
    // leave "wrong" in it whether making the area or running onRead set it off.
    EventHandler::setGlobal(rt::String("log"), rt::Dynamic(rt::String("")));
    rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, 81, makeArea(id))->run(rt::Dynamic(), done());
    EXPECT_EQ(log(), " done") << id;
  }
}

TEST_F(RunActionTest, BrokenAppendsAreSkippedAndTheRunEnds) {
  defineArea(R"(<area id="loop">)" + logs("loop") +
             R"(<appendArea/><appendArea id="ghost"/><appendArea id="loop2"/><appendArea id="loop" offsetX="1"/></area>)");
  defineArea(R"(<area id="loop2">)" + logs("loop2") + R"(<appendArea id="loop"/></area>)");
  rt::Ref<Area> a = makeArea("loop");
  rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, 81, a)->run(rt::Dynamic(), done());
  EXPECT_EQ(log(), " loop:0,0/81 loop2:0,0/81 done");
  // One report comes from loop2 appending loop, the other from loop appending itself. Both name an
  // area that is still being walked, and refusing them is what lets the run end.
  EXPECT_EQ(loggedCount("appendArea repeats area: loop"), 2u);
  EXPECT_TRUE(logged("No Area found: ghost"));
  EXPECT_TRUE(mining::Main::error);
}

TEST_F(RunActionTest, AnActionForAPlayerRunsOnlyForTheLocalOne) {
  defineArea(R"(<area id="cave">)" + logs("cave", "onLeave") + "</area>");
  rt::Ref<Area> a = makeArea("cave");
  auto stranger = rt::make<areatest::Walker>();
  rt::make<RunAction>(rt::String("onLeave"), nullptr, stranger, 81, a)->run(rt::Dynamic(), done());
  EXPECT_EQ(log(), " done");
  // An empty id finds nothing and reports nothing; the completion still runs.
  mining::Main::error = false;
  a->id = rt::String("");
  rt::make<RunAction>(rt::String("onLeave"), nullptr, nullptr, 81, a)->run(rt::Dynamic(), done());
  // The log was not cleared, so the first " done" still belongs to the stranger's run above.
  EXPECT_EQ(log(), " done done");
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(RunActionTest, TheRendererIsTheTargetAndGivesTheArea) {
  defineArea(R"(<area id="pit"><updateHidden><action>setGlobal('seen', [this, area])</action></updateHidden></area>)");
  rt::Ref<Area> a = makeArea("pit");
  auto r = rt::make<mining::renderer::AreaRenderer>(a);
  // Through the scripts' shortcut, by name.
  const rt::ClassInfo* generate = rt::ClassInfo::byName("com.tamsinvoll.mining.world.Generate");
  ASSERT_TRUE(generate);
  // The arguments are the action's name, target, player, version and area. The area is left null,
  // so the one the script sees has to come from the renderer.
  rt::Reflect::callField(rt::Dynamic(generate->value()), rt::Atom("runAction"),
                         {rt::Dynamic(rt::String("updateHidden")), rt::Dynamic(r), rt::Dynamic(), rt::Dynamic(81),
                          rt::Dynamic()});
  auto seen = EventHandler::getGlobal(rt::String("seen")).as<rt::DynArray>();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->get(0).object(), r.get());
  EXPECT_EQ(seen->get(1).object(), a.get());
  // With neither a target nor an area there is nothing to run on, and the constructor itself
  // throws.
  EXPECT_THROW(rt::make<RunAction>(rt::String("x"), nullptr, nullptr, 81), rt::Throw);
}

// No RunAction is made here: reading the record sets off onRead by itself, once for each read. The
// record is written in the same version it is read with, and that number reaches the script.
TEST_F(RunActionTest, AReadAreaRunsOnReadWithTheSavesVersion) {
  defineArea(R"(<area id="old">)" + logs("old") + "</area>");
  for (int32_t version : {60, 81}) {
    mining::test::AreaRecordShape shape;
    shape.tileMap = mining::test::AreaRecordWriter::emptyTileMap();
    shape.id = "old";
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(mining::test::AreaRecordWriter::write(shape, version)));
    ASSERT_TRUE(Area::readArea(rt::String("old"), in, version, nullptr));
  }
  EXPECT_EQ(log(), " old:0,0/60 old:0,0/81");
}

}  // namespace
