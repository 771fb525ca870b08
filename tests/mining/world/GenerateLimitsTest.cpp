// Generation is bounded: definitions larger than an area record can hold
// are refused when they are registered (a mod's with its name and the
// area's), shapes given by scripts stop when they outgrow the record, and
// the walk, the fills and the candidates of "place" are charged to the run
// budget, so a big but legal area under a small budget stops with the
// budget's error and leaves no area behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/SortedArray.hpp"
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

// Which limit stopped `f` under a budget of that many steps and bytes
// (negative: unlimited), or nothing when it ran to its end.
std::optional<rt::LimitExceeded::Limit> stopOf(int64_t steps, int64_t memory, const std::function<void()>& f) {
  rt::RunBudget budget(steps, memory);
  rt::RunBudget::Use use(&budget);
  try {
    f();
  } catch (const rt::LimitExceeded& e) {
    return e.which();
  }
  return std::nullopt;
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

// The scans scripts and placement reach with boxes of their own choosing,
// and the lists the fills gather, are charged before they run: under a
// small budget each stops with the budget's error instead of running
// through the whole box.
TEST_F(GenerateLimitsTest, ScansAndListsOfAnySizeAreCharged) {
  using Limit = rt::LimitExceeded::Limit;
  defineArea("<area id='plain'/>");
  defineArea("<area id='lit'><light x='0' y='0' size='600'/></area>");
  mining::structure::StructureInfo::reset();
  objects_test::structureInfo(R"(<structure id="dock" width="5" dockWidth="5" dockHeight="2"/>)");
  // An order of a million cells, none of them holding a tile.
  auto order = rt::make<orvex::common::SortedArray>(rt::Dynamic());
  std::vector<orvex::common::SortedArray::PackedNode> cells;
  for (int32_t i = 0; i < 1'000'000; ++i) cells.push_back({i % 1000, i / 1000, i});
  order->setPackedNodes(std::move(cells));
  auto list = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < 10; ++i) list->push(rt::Dynamic(-1));
  // A shape whose box a script stretched over every 32-bit cell.
  auto wide = rt::make<mining::world::CompoundShape>();
  wide->bounds->min_x = wide->bounds->min_y = INT32_MIN;
  wide->bounds->max_x = wide->bounds->max_y = INT32_MAX;
  auto vars = orvexfl::events::EventHandler::createVariables();
  auto objects = [&](const rt::Ref<Area>& area, const std::string& attrs) {
    Generate::placeObjects(nullptr, area, rt::Dynamic(areatest::xml("<objects " + attrs + "/>")), nullptr, nullptr, 0,
                           0, vars);
  };
  struct Case {
    const char* name;
    int64_t steps, memory;
    std::function<void(const rt::Ref<Area>&)> run;
    Limit limit;
  };
  const std::vector<Case> cases = {
      {"isEmpty", 50'000, -1, [](const rt::Ref<Area>& a) { Generate::isEmpty(a, 0, 4000, 0, 4000); }, Limit::Steps},
      {"hasObject", 50'000, -1, [](const rt::Ref<Area>& a) { Generate::hasObject(a, 0, 0, 1000, 1000, -1, false); },
       Limit::Steps},
      {"removePad", 50'000, -1,
       [&](const rt::Ref<Area>&) { GenerateEventHandler::removePad(list, 0, 0, 500, 2000, 2000); }, Limit::Steps},
      {"objects of a wide footprint", 50'000, -1,
       [&](const rt::Ref<Area>& a) {
         objects(a, "fromX='0' toX='1' fromY='0' toY='1' width='300' height='300' count='1'");
       },
       Limit::Steps},
      // A wall at (0, 0) with open space beside it, a million cells each way.
      {"objects beside a wall", 50'000, -1,
       [&](const rt::Ref<Area>& a) {
         a->setTile(0, 0, Area::BASE_LAYER, a->addTileIndex(rt::String("dirt")));
         objects(a, "fromX='0' toX='1' fromY='0' toY='1' place='wall' length='1000000' count='1'");
       },
       Limit::Steps},
      // The first try walks 199,999 rows down to the only ground there is.
      {"objects moved to the ground", 20'000, -1,
       [&](const rt::Ref<Area>& a) {
         a->setTile(0, 199'999, Area::BASE_LAYER, a->addTileIndex(rt::String("dirt")));
         objects(a, "fromX='0' toX='1' fromY='0' toY='200000' bottom='true' count='1'");
       },
       Limit::Steps},
      {"shore", 50'000, -1,
       [](const rt::Ref<Area>& a) {
         Generate::makeShore(a, rt::Dynamic(areatest::xml("<shore dock='dock' top='grass' bottom='dirt' x='0'/>")),
                             200'000, 0, 0);
       },
       Limit::Steps},
      {"top over a stretched box", 50'000, -1,
       [&](const rt::Ref<Area>& a) { Generate::addTileTop(a, rt::String("dirt"), wide, 0, 0, 0, nullptr, 0, false); },
       Limit::Steps},
      {"drawn tiles", -1, 1 << 20,
       [&](const rt::Ref<Area>& a) { Generate::addTiles(a, order, rt::String("dirt"), 0, 1, 0, 0, nullptr, 0, 1); },
       Limit::Memory},
      {"ores on no host", -1, 1 << 20,
       [&](const rt::Ref<Area>& a) {
         Generate::addOre(a, order, a->addTileIndex(rt::String("copper")), 0, 1, 1, 0, 0,
                          a->addTileIndex(rt::String("stone")));
       },
       Limit::Memory},
      {"light of a wide reach", -1, 16 << 20, [](const rt::Ref<Area>&) { makeArea("lit"); }, Limit::Memory},
      {"a mined cell lit far around", -1, 1 << 20,
       [&](const rt::Ref<Area>& a) {
         a->setTile(0, 0, Area::BASE_LAYER, a->addTileIndex(rt::String("dirt")));
         Generate::mine(a, order, 0, 0.000001, 0, 0, 600, rt::String(), rt::String());
       },
       Limit::Memory},
      {"a row over many chunks", -1, 1 << 20,
       [&](const rt::Ref<Area>& a) {
         Generate::addTileLayer(a, rt::String("dirt"), wide, 0, 0, 0, nullptr, 0, false);
       },
       Limit::Memory},
  };
  for (const Case& c : cases) {
    const rt::Ref<Area> area = makeArea("plain");
    EXPECT_EQ(stopOf(c.steps, c.memory, [&] { c.run(area); }), c.limit) << c.name;
  }
  // Small boxes under the same budgets still answer.
  const rt::Ref<Area> area = makeArea("plain");
  EXPECT_EQ(stopOf(50'000, 1 << 20, [&] { EXPECT_TRUE(Generate::isEmpty(area, 0, 10, 0, 10)); }), std::nullopt);
  EXPECT_EQ(stopOf(50'000, 1 << 20, [&] { EXPECT_FALSE(Generate::hasObject(area, 0, 0, 3, 3, -1, true)); }),
            std::nullopt);
  mining::structure::StructureInfo::reset();
}

// Tiles a generation writes outside its shape make chunks too: an area
// whose chunks its record cannot hold is not handed out (it could not be
// saved), and under a small memory allowance the chunks stop the run.
TEST_F(GenerateLimitsTest, TilesBeyondWhatARecordHoldsStopTheGeneration) {
  const std::string prefix = "Area strip is too large for an area record: ";
  struct Case {
    const char* tile;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"<tile x='0' y='0' w='270000' h='1' tile='dirt'/>",
       "its tiles fill 16875 chunks of 16 x 16 cells, more than the 16320 an area record holds"},
      {"<tile x='40000' y='0' tile='dirt'/>",
       "its tiles reach the chunks from (2500, 0) to (2500, 0), beyond the chunks -2048 to 2047 an area record holds"},
      {"<tile x='-32767' y='32767' tile='dirt'/>", ""},
  };
  for (const Case& c : cases) {
    Generate::reset();
    defineArea("<area id='strip' x='0' y='0' width='20' height='20'>" + std::string(c.tile) + "</area>");
    rt::Ref<Area> made;
    const std::string message = thrown([&] { made = makeArea("strip"); });
    EXPECT_EQ(message, c.problem.empty() ? "" : prefix + c.problem) << c.tile;
    EXPECT_EQ(static_cast<bool>(made), c.problem.empty()) << c.tile;
    EXPECT_EQ(rt::RunBudget::current(), nullptr);
  }
  // A script's generation of a long strip stops at its memory allowance.
  Generate::reset();
  defineArea("<area id='strip' x='0' y='0' width='20' height='20'><tile x='0' y='0' w='100000' h='1' "
             "tile='dirt'/></area>");
  ember::ScriptRunner::memoryPerRun = 1 << 20;
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("Generate"), rt::Dynamic(Generate::__staticClass().value()));
  auto in = rt::make<ember::Interp>(vars);
  EXPECT_TRUE(ember::ScriptRunner::run(*in, rt::String("Generate.create('strip', null, null)"), rt::String("s.xml"))
                  .isNull());
  EXPECT_TRUE(logged("s.xml: script stopped: Memory allowance exhausted (1048576 bytes per run)"));
  in->variables->clear();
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
