// Generation is bounded: definitions larger than an area record can hold
// are refused when they are registered (a mod's with its name and the
// area's), shapes given by scripts stop when they outgrow the record, and
// the walk, the fills and the candidates of "place" are charged to the run
// budget, so a big but legal area under a small budget stops with the
// budget's error and leaves no area behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModTestSupport.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using mining::world::GenerateEventHandler;

// The message of a thrown game value, or "" when nothing was thrown.
template <class F>
std::string thrown(F&& f) {
  try {
    f();
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

class GenerateLimitsTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    savedSteps_ = ember::ScriptRunner::stepsPerRun;
    savedMemory_ = ember::ScriptRunner::memoryPerRun;
  }
  void TearDown() override {
    ember::ScriptRunner::stepsPerRun = savedSteps_;
    ember::ScriptRunner::memoryPerRun = savedMemory_;
    ember::ScriptRunner::clearCache();
    AreaFixture::TearDown();
  }

 private:
  int64_t savedSteps_ = 0, savedMemory_ = 0;
};

TEST_F(GenerateLimitsTest, DefinitionsLargerThanARecordAreRefusedWhenRegistered) {
  const std::string chunks = " chunks of 16 x 16 cells, more than the 16320 an area record holds";
  struct Case {
    const char* xml;
    std::string problem;  // "" when the definition is registered
  };
  const std::vector<Case> cases = {
      {"<area id='a' x='0' y='0' width='1000000' height='1000000'/>",
       "its 1000000 x 1000000 cells cover 3906250000" + chunks},
      // The largest square that fits, and the next that does not.
      {"<area id='a' x='-1000' y='-1000' width='2000' height='2000'/>", ""},
      {"<area id='a' x='0' y='0' width='2048' height='2048'/>", "its 2048 x 2048 cells cover 16384" + chunks},
      // Unaligned boxes touch the chunks at both ends.
      {"<area id='a' x='0' y='0' width='2032' height='2032'/>", ""},
      {"<area id='a' x='8' y='8' width='2032' height='2032'/>", "its 2032 x 2032 cells cover 16384" + chunks},
      {"<area id='a' x='40000' y='0' width='10' height='10'/>",
       "its cells reach from (40000, 0) to (40009, 9), beyond the coordinates -32767 to 32767 an area record holds"},
      {"<area id='a' x='0' y='-32768' width='1' height='1'/>",
       "its cells reach from (0, -32768) to (0, -32768), beyond the coordinates -32767 to 32767 an area record "
       "holds"},
      // The shapes together: two legal ones far apart span too many chunks.
      {"<area id='a'><shape x='0' y='0' width='1000000' height='1000000'/></area>",
       "its 1000000 x 1000000 cells cover 3906250000" + chunks},
      {"<area id='a'><shape x='-32000' y='0' width='16' height='16'/><shape x='32000' y='0' width='16' "
       "height='2000'/></area>",
       "its 64016 x 2000 cells cover 500125" + chunks},
      {"<area id='a'><shape type='trapezoid'><top y='0' fromX='0' toX='10'/><bottom y='1000000' fromX='-5' "
       "toX='1000000'/></shape></area>",
       "its 1000005 x 1000000 cells cover 3906312500" + chunks},
      // A shape that is none, and sizes given by scripts, are not judged here.
      {"<area id='a'><shape type='none' width='1000000' height='1000000'/></area>", ""},
      {"<area id='a' x='0' y='0' width='1000 * 1000' height='1000000'/>", ""},
      {"<area id='a' x='0' y='0' width='20' height='20'/>", ""},
  };
  for (const Case& c : cases) {
    Generate::reset();
    const std::string message = thrown([&] { defineArea(c.xml); });
    if (c.problem.empty()) {
      EXPECT_EQ(message, "") << c.xml;
      EXPECT_TRUE(Generate::exists(rt::String("a"))) << c.xml;
    } else {
      EXPECT_EQ(message, "Area a of unknown data is too large for an area record: " + c.problem) << c.xml;
      EXPECT_FALSE(Generate::exists(rt::String("a"))) << c.xml;
    }
  }
}

TEST_F(GenerateLimitsTest, AShapeAScriptMakesTooLargeStopsItsGeneration) {
  defineArea("<area id='scripted' x='0' y='0' width='1000 * 1000' height='1000 * 1000'>"
             "<tiles id='dirt' start='0' end='1'/></area>");
  const std::string message = thrown([] { makeArea("scripted"); });
  EXPECT_EQ(message.rfind("Area scripted is too large for an area record: its cells reach from (0, 0) to (", 0), 0u)
      << message;
  EXPECT_EQ(rt::RunBudget::current(), nullptr);
}

// A script reaches a big but legal definition by name; under a small budget
// the generation stops with the budget's error, as a script loop would, and
// the script's value is not an area.
TEST_F(GenerateLimitsTest, AScriptGeneratingABigAreaStopsWithTheBudget) {
  defineArea("<area id='big' x='0' y='0' width='1500' height='1500'><tiles id='dirt' start='0' end='1'/></area>");
  ember::ScriptRunner::stepsPerRun = 50'000;
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("Generate"), rt::Dynamic(Generate::__staticClass().value()));
  auto in = rt::make<ember::Interp>(vars);
  const rt::Dynamic made =
      ember::ScriptRunner::run(*in, rt::String("Generate.create('big', null, null)"), rt::String("big.xml"));
  EXPECT_TRUE(made.isNull());
  EXPECT_TRUE(logged("big.xml: script stopped: Step budget exhausted (50000 steps per run)"));
  EXPECT_EQ(rt::RunBudget::current(), nullptr);
  // The same under a small memory allowance.
  ember::ScriptRunner::stepsPerRun = 10'000'000;
  ember::ScriptRunner::memoryPerRun = 1 << 20;
  EXPECT_TRUE(ember::ScriptRunner::run(*in, rt::String("Generate.create('big', null, null)"), rt::String("mem.xml"))
                  .isNull());
  EXPECT_TRUE(logged("mem.xml: script stopped: Memory allowance exhausted (1048576 bytes per run)"));
  // A small area still generates under the small budget.
  defineArea("<area id='small' x='0' y='0' width='20' height='20'><tiles id='dirt' start='0' end='1'/></area>");
  ember::ScriptRunner::stepsPerRun = 50'000;
  ember::ScriptRunner::memoryPerRun = 32 << 20;
  const rt::Dynamic small =
      ember::ScriptRunner::run(*in, rt::String("Generate.create('small', null, null)"), rt::String("small.xml"));
  ASSERT_TRUE(small.as<Area>());
  EXPECT_EQ(small.as<Area>()->getTileId(19, 19, Area::BASE_LAYER), small.as<Area>()->addTileIndex(rt::String("dirt")));
  in->variables->clear();
}

// Without a budget around it (the game asking its live areas for one), a
// generation runs under a budget of its own; running out of it is traced,
// gives no area, and the registry keeps none.
TEST_F(GenerateLimitsTest, AGenerationOutOfItsOwnBudgetGivesNoArea) {
  defineArea("<area id='big' x='0' y='0' width='1500' height='1500'><tiles id='dirt' start='0' end='1'/></area>");
  ember::ScriptRunner::stepsPerRun = 50'000;
  auto areas = rt::make<mining::world::Areas>();
  EXPECT_FALSE(areas->get(rt::String("big")));
  EXPECT_FALSE(areas->exists(rt::String("big")));
  EXPECT_TRUE(logged("Generate big: generation stopped: Step budget exhausted (50000 steps per run)"));
  EXPECT_TRUE(mining::Main::error);
  mining::Main::error = false;
  EXPECT_EQ(rt::RunBudget::current(), nullptr);
  EXPECT_FALSE(Area::__areas && Area::__areas->size() > 0);
}

// The candidates of "place" are charged as they are gathered: cells looked
// at cost steps, the list costs memory; a test whose script spends the
// budget stops the whole run instead of rejecting the cell.
TEST_F(GenerateLimitsTest, PlaceChargesItsCandidates) {
  struct Case {
    const char* xml;
    int64_t steps, memory;
    rt::LimitExceeded::Limit limit;
  };
  const std::vector<Case> cases = {
      {"<place x='0' y='0' width='4000' height='4000'>trace(x)</place>", 100'000, -1,
       rt::LimitExceeded::Limit::Steps},
      {"<place x='0' y='0' width='4000' height='4000'>trace(x)</place>", -1, 1 << 20,
       rt::LimitExceeded::Limit::Memory},
      {"<place x='0' y='0' width='1' height='2000000000'>trace(x)</place>", 100'000, -1,
       rt::LimitExceeded::Limit::Steps},
      {"<place x='0' y='0' width='10' height='10' accept='while (true) {}'>trace(x)</place>", 100'000, -1,
       rt::LimitExceeded::Limit::Steps},
      {"<place x='0' y='0' width='10' height='10' count='while (true) {}'>trace(x)</place>", 100'000, -1,
       rt::LimitExceeded::Limit::Steps},
  };
  for (const Case& c : cases) {
    auto vars = orvexfl::events::EventHandler::createVariables();
    rt::RunBudget budget(c.steps, c.memory);
    bool stopped = false;
    {
      rt::RunBudget::Use use(&budget);
      try {
        GenerateEventHandler::place(nullptr, rt::Dynamic(areatest::xml(c.xml)), vars);
      } catch (const rt::LimitExceeded& e) {
        stopped = true;
        EXPECT_EQ(e.which(), c.limit) << c.xml;
      }
    }
    EXPECT_TRUE(stopped) << c.xml;
    // What the list took is given back with it.
    EXPECT_EQ(budget.held(), 0) << c.xml;
  }
  // A small rectangle under the same budget places as before.
  auto vars = orvexfl::events::EventHandler::createVariables();
  auto visits = rt::make<rt::DynArray>();
  vars->set(rt::String("visits"), rt::Dynamic(visits));
  rt::RunBudget budget(100'000, 1 << 20);
  rt::RunBudget::Use use(&budget);
  GenerateEventHandler::place(
      nullptr, rt::Dynamic(areatest::xml("<place x='0' y='0' width='10' height='10' count='3'>visits.push(x)</place>")),
      vars);
  EXPECT_EQ(visits->length(), 3);
}

// A mod's definition 1,000,000 x 1,000,000 is refused when the mod loads,
// with the mod's and the area's names; the mod's other definitions load and
// the mod is enabled.
class GenerateLimitsModTest : public modtest::ModTest {};

TEST_F(GenerateLimitsModTest, AModsHugeAreaIsRefusedAtLoad) {
  write("huge/mod.xml", R"(<mod>
  <name>Huge Pack</name>
  <init>
    <area id="huge_world" x="0" y="0" width="1000000" height="1000000">
      <tiles id="dirt" start="0" end="1"/>
    </area>
    <area id="small_world" x="0" y="0" width="64" height="64"/>
  </init>
</mod>)");
  useCore("");
  useRoots({scratch()});
  ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
    mining::Main::addActionEntries(rt::arg(a, 0).as<rt::DynStringMap>());
    return rt::Dynamic();
  });
  ModHandler::loadData();
  EXPECT_TRUE(traced("Skipped area huge_world: Area huge_world of the mod Huge Pack is too large for an area record: "
                     "its 1000000 x 1000000 cells cover 3906250000 chunks of 16 x 16 cells, more than the 16320 an "
                     "area record holds"))
      << tracedLine("huge_world");
  EXPECT_FALSE(Generate::exists(rt::String("huge_world")));
  EXPECT_TRUE(Generate::exists(rt::String("small_world")));
  EXPECT_TRUE(traced("Enable Mod: Huge Pack"));
  Generate::reset();
}

}  // namespace
