// The spawners of an area: loading them from the definition and what it
// appends, the countdowns on the area's tick, spawning on demand, and the
// countdowns' record (by id, old fixed order, damaged entries).
#include "mining/enemy/EnemySpawnerHandler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"
#include "orvexfl/DeveloperConsole.hpp"

namespace {

using ascii_area::AsciiArea;
using mining::enemy::EnemySpawner;
using mining::enemy::EnemySpawnerHandler;
using mining::world::Area;
using Bytes = std::vector<uint8_t>;

class EnemySpawnerHandlerTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    objects_test::thingInfo(R"(<object id="imp" layer="4"/>)");
    objects_test::thingInfo(R"(<object id="bat" layer="4"/>)");
    objects_test::thingInfo(R"(<object id="newt" layer="4"/>)");
  }
  // An area of the definition over open ground: row 0 is solid from column
  // -20 to 139, everything above it open.
  static rt::Ref<Area> field(const std::string& id) {
    std::string ground(160, '#');
    return AsciiArea{{std::string(160, ' '), ground}}.at(-20, -1).named(id).build();
  }
  static void tick(const rt::Ref<Area>& a, double dt, int times = 1) {
    for (int i = 0; i < times; ++i)
      a->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), dt));
  }
  static int32_t live(const rt::Ref<Area>& a, const char* id) { return a->objects->getLiveCount(rt::String(id)); }
  static Bytes recordOf(const rt::Ref<EnemySpawnerHandler>& h) {
    auto out = rt::make<rt::io::BytesOutput>();
    h->write(out);
    return out->data();
  }
  static void str(Bytes& b, const std::string& s) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.push_back(static_cast<uint8_t>(s.size() >> 8));
    b.insert(b.end(), s.begin(), s.end());
  }
  static void f32(Bytes& b, float v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  static rt::Ref<rt::io::BytesInput> input(const Bytes& b) {
    return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b.data(), b.size()));
  }
};

TEST_F(EnemySpawnerHandlerTest, SpawnersComeFromTheDefinitionAndWhatItAppendsShifted) {
  defineArea(R"(<area id="burrow"><spawner id="newt" fromX="1" toX="2" fromY="3" toY="4"/></area>)");
  defineArea(R"(<area id="warren"><spawner id="bat" fromX="0" toX="5"/>
      <appendArea id="burrow" offsetX="10" offsetY="-2"/></area>)");
  defineArea(R"(<area id="hill">
      <spawner id="imp" fromX="-3" toX="4" fromY="-5" toY="0" time="120" count="2"/>
      <spawner id="ghost"/>
      <appendArea id="warren" offsetX="100"/>
      <appendArea id="nowhere"/>
      <appendArea id="hill" offsetX="5"/>
    </area>)");
  rt::Ref<Area> a = field("hill");
  const auto& list = a->spawner->spawners;
  ASSERT_EQ(list->length(), 3);
  struct Want {
    const char* id;
    int32_t fromX, toX, fromY, toY;
  } want[] = {{"imp", -3, 5, -5, 1}, {"bat", 100, 106, 0, 1}, {"newt", 111, 113, 1, 3}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].id);
    const rt::Ref<EnemySpawner> s = list->get(i);
    EXPECT_EQ(s->info->id.std(), want[i].id);
    EXPECT_EQ(s->fromX, want[i].fromX);
    EXPECT_EQ(s->toX, want[i].toX);
    EXPECT_EQ(s->fromY, want[i].fromY);
    EXPECT_EQ(s->toY, want[i].toY);
  }
  // Reported: the unknown enemy (without the error flag: the area is
  // sound), the unknown area and the cycle back to the hill.
  EXPECT_TRUE(logged("No Object found: ghost (spawner skipped)"));
  EXPECT_TRUE(logged("No Area found: nowhere"));
  EXPECT_TRUE(logged("Warning: appendArea hill is already being appended; its spawners skipped"));
  // Counts start at the spawn time; no "time" never runs out.
  EXPECT_EQ(a->spawner->counts->get(0), 120);
  EXPECT_TRUE(std::isinf(a->spawner->counts->get(1)));
  // Every area of the id shares the list, loaded once.
  EXPECT_EQ(field("hill")->spawner->spawners.get(), list.get());
  EXPECT_EQ(EnemySpawnerHandler::get(rt::String("hill")).get(), list.get());
  EXPECT_FALSE(EnemySpawnerHandler::get(rt::String()));
  // Queries by id reach the first spawner of the id; unknown ids nothing.
  EXPECT_EQ(a->spawner->getSpawner(rt::String("newt")), 2);
  EXPECT_EQ(a->spawner->getSpawner(rt::String("ghost")), -1);
  EXPECT_FALSE(a->spawner->isEnabled(rt::String("ghost")));
  auto region = rt::make<platform::geom::Rectangle>(1600, 0, 32, 16);
  auto inside = a->spawner->getInBounds(region);
  ASSERT_EQ(inside->length(), 1);
  EXPECT_EQ(inside->get(0)->info->id.std(), "bat");

  mining::Main::error = false;
  EXPECT_FALSE(EnemySpawnerHandler::makeSpawner(rt::Dynamic(areatest::xml(R"(<spawner id="ghost"/>)")), 0, 0)->info);
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(EnemySpawnerHandlerTest, ATimedSpawnComesWhenTheCountdownRunsOutAndOnlyBelowTheCount) {
  defineArea(R"(<area id="moor"><spawner id="imp" time="3000" count="2" fromX="0" toX="9" fromY="-1" toY="-1"/>
      <spawner id="bat" count="5" fromX="0" toX="9" fromY="-1" toY="-1"/></area>)");
  rt::Ref<Area> a = field("moor");
  tick(a, 1, 3000);
  EXPECT_EQ(live(a, "imp"), 0);
  EXPECT_EQ(a->spawner->counts->get(0), 0);
  tick(a, 1);  // the 3001st tick
  EXPECT_EQ(live(a, "imp"), 1);
  EXPECT_EQ(a->spawner->counts->get(0), 2999);
  // One spawn per tick at most, whatever the tick's length.
  tick(a, 10000);
  EXPECT_EQ(live(a, "imp"), 2);
  EXPECT_EQ(a->spawner->counts->get(0), 2999 - 10000 + 3000);
  // At the count the countdown stands still.
  const double held = a->spawner->counts->get(0);
  tick(a, 500, 4);
  EXPECT_EQ(live(a, "imp"), 2);
  EXPECT_EQ(a->spawner->counts->get(0), held);
  // Without "time" nothing comes by the clock.
  EXPECT_EQ(live(a, "bat"), 0);
}

TEST_F(EnemySpawnerHandlerTest, OnDemandSpawnsKeepToTheLimitAndSpawnAtToTheRulesOfTheCell) {
  defineArea(R"(<area id="glen"><spawner id="imp" count="3" fromX="0" toX="9" fromY="-1" toY="-1"/>
      <spawner id="imp" count="9" fromX="20" toX="29" fromY="-1" toY="-1"/></area>)");
  rt::Ref<Area> a = field("glen");
  a->spawner->spawn(rt::String("imp"), 2);
  EXPECT_EQ(live(a, "imp"), 2);
  a->spawner->spawn(rt::String("imp"), 5);  // the first spawner of the id, up to its count of 3
  EXPECT_EQ(live(a, "imp"), 3);
  a->spawner->spawnAll(rt::String("imp"));
  EXPECT_EQ(live(a, "imp"), 3);
  for (const auto& b : a->objects->objectList->items()) EXPECT_LT(rt::cast<mining::world::Object>(b)->xPos, 160);
  // spawnAt: no limit and no condition, but the cell must fit.
  a->spawner->spawnAt(rt::String("imp"), 40, -1);
  EXPECT_EQ(live(a, "imp"), 4);
  a->spawner->spawnAt(rt::String("imp"), 40, -3);  // in the air
  a->spawner->spawnAt(rt::String("ghost"), 40, -1);
  EXPECT_EQ(live(a, "imp"), 4);
}

TEST_F(EnemySpawnerHandlerTest, TheCountdownsAreWrittenByIdAndReadBackByIdIntoAnotherList) {
  defineArea(R"(<area id="vale"><spawner id="imp" time="300" count="1"/><spawner id="bat" time="200" count="1"/>
      <spawner id="imp" time="50" count="1"/></area>)");
  rt::Ref<Area> a = field("vale");
  a->spawner->counts->set(0, 120.5);
  a->spawner->counts->set(1, 7);
  a->spawner->counts->set(2, 9);
  Bytes want;
  str(want, "imp");
  f32(want, 120.5f);
  str(want, "bat");
  f32(want, 7);
  str(want, "imp");
  f32(want, 9);
  want.insert(want.end(), {0xFF, 0xFF});
  EXPECT_EQ(recordOf(a->spawner), want);

  // Read into (bat, newt, imp): bat's entry lands on it, newt keeps its
  // spawn time, both imp entries land on the first imp (the later wins),
  // and an unknown entry is skipped.
  defineArea(R"(<area id="dale"><spawner id="bat" time="200" count="1"/><spawner id="newt" time="40" count="1"/>
      <spawner id="imp" time="300" count="1"/><spawner id="imp" time="10" count="1"/></area>)");
  rt::Ref<Area> b = field("dale");
  Bytes record;
  str(record, "imp");
  f32(record, 120.5f);
  str(record, "owl");
  f32(record, 1);
  str(record, "bat");
  f32(record, 500);  // above bat's spawn time: lowered to it
  str(record, "imp");
  f32(record, 9);
  record.insert(record.end(), {0xFF, 0xFF, 0x5A});
  auto in = input(record);
  b->spawner->read(in, 81);
  EXPECT_EQ(in->readByte(), 0x5A);
  EXPECT_EQ(b->spawner->counts->get(0), 200);
  EXPECT_EQ(b->spawner->counts->get(1), 40);
  EXPECT_EQ(b->spawner->counts->get(2), 9);
  EXPECT_EQ(b->spawner->counts->get(3), 10);
}

TEST_F(EnemySpawnerHandlerTest, OldRecordsFollowTheFixedOrderAndADamagedCountdownStartsAfresh) {
  defineArea(R"(<area id="fire_cave"><spawner id="fire_boar" time="100" count="1"/>
      <spawner id="fire_bird" time="100" count="1"/></area>)");
  objects_test::thingInfo(R"(<object id="fire_bird"/>)");
  objects_test::thingInfo(R"(<object id="fire_boar"/>)");
  rt::Ref<Area> a = field("fire_cave");
  Bytes old;
  f32(old, 11);  // fire_bird
  f32(old, 22);  // fire_boar
  auto in = input(old);
  a->spawner->read(in, 37);
  EXPECT_EQ(in->bytesAvailable(), 0);
  EXPECT_EQ(a->spawner->counts->get(0), 22);
  EXPECT_EQ(a->spawner->counts->get(1), 11);
  // An area without a row of the old order reads nothing.
  rt::Ref<Area> other = field("moss");
  auto none = input({1, 2, 3, 4});
  other->spawner->read(none, 30);
  EXPECT_EQ(none->bytesAvailable(), 4);

  // A countdown that is no number would never run out: it starts afresh.
  Bytes nan;
  str(nan, "fire_boar");
  f32(nan, std::numeric_limits<float>::quiet_NaN());
  nan.insert(nan.end(), {0xFF, 0xFF});
  a->spawner->read(input(nan), 81);
  EXPECT_EQ(a->spawner->counts->get(0), 100);

  // A countdown cut short is reported and starts at the spawn time; the
  // list ends there without failing its reader.
  Bytes cut;
  str(cut, "fire_bird");
  cut.insert(cut.end(), {0x00, 0x00});
  a->spawner->counts->set(1, 5);
  areatest::logLines().clear();
  EXPECT_NO_THROW(a->spawner->read(input(cut), 81));
  EXPECT_EQ(a->spawner->counts->get(1), 100);
  EXPECT_FALSE(areatest::logLines().empty());
}

TEST_F(EnemySpawnerHandlerTest, ADamagedCountdownListCostsTheAreaNothingElse) {
  defineArea(R"(<area id="fen"><spawner id="imp" time="300" count="1"/><spawner id="bat" time="200" count="1"/></area>)");
  rt::Ref<Area> a = field("fen");
  a->addObject(objects_test::thingInfo(R"(<object id="stump" layer="4"/>)")->create(rt::Dynamic(32), rt::Dynamic(-16)));
  a->spawner->counts->set(0, 12);
  a->spawner->counts->set(1, 34);
  const Bytes tail = recordOf(a->spawner);
  auto out = rt::make<rt::io::BytesOutput>();
  a->write(out);
  const Bytes whole = out->data();
  ASSERT_GT(whole.size(), tail.size());
  const size_t list = whole.size() - tail.size();
  ASSERT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + static_cast<std::ptrdiff_t>(list)));

  struct Case {
    const char* what;
    size_t at;       // offset in the spawner list
    Bytes bytes;     // written there
    double imp, bat; // the countdowns then
  };
  const size_t second = 2 + 3 + 4;
  const Case cases[] = {
      {"first id length past the end", 0, {0xF0, 0x7F}, 300, 200},
      {"second id length past the end", second, {0xF0, 0x7F}, 12, 200},
      {"end marker missing", second + 2 + 3 + 4, {0x03, 0x00}, 12, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = whole;
    std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(list + c.at));
    areatest::logLines().clear();
    rt::Ref<Area> back = Area::readArea(rt::String("fen"), input(damaged), Area::RECORD_VERSION, nullptr);
    ASSERT_TRUE(back);
    EXPECT_FALSE(areatest::logLines().empty());
    EXPECT_EQ(back->getTileId(0, 0, Area::BASE_LAYER), a->getTileId(0, 0, Area::BASE_LAYER));
    EXPECT_EQ(live(back, "stump"), 1);
    EXPECT_EQ(back->spawner->counts->get(0), c.imp);
    EXPECT_EQ(back->spawner->counts->get(1), c.bat);
  }
}

TEST_F(EnemySpawnerHandlerTest, AnAreaWithSpawnersAndWhatTheyMadeLeavesNothingBehind) {
  defineArea(R"(<area id="fen"><spawner id="imp" time="5" count="3" fromX="0" toX="9" fromY="-1" toY="-1"/>
      <spawner id="bat" count="2" fromX="0" toX="9" fromY="-3" toY="-3" ground="false"/>
      <spawner id="newt" count="1" fromX="0" toX="3" fromY="-4" toY="-4"/></area>)");
  testsupport::expectNoLiveGrowth(
      [] {
        rt::Ref<Area> a = field("fen");
        tick(a, 1, 20);
        a->spawner->spawnAll(rt::String("bat"));
        // A region without a place: its answer listens to the area until it is dropped.
        a->spawner->spawnAll(rt::String("newt"));
        EXPECT_TRUE(a->spawner->hasNoPlace(a->spawner->spawners->get(2).get()));
        EXPECT_EQ(live(a, "imp") + live(a, "bat"), 5);
        areatest::logLines().clear();
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
