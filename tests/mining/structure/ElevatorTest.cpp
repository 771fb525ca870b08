// The elevator: its definition (speed, floor), the shaft's bounds, calls
// (clamps, frame counts, the replicated event), riding by local and remote
// players (stops, blocking rows, the power gate), tooltips, upgrades, the
// record (the u24 car offset and the shift of saves before 63) and the car
// renderer's placing, keyframe and sound countdown.

#include "mining/structure/Elevator.hpp"

#include "lerp/LerpTrack.hpp"
#include "mining/structure/ElevatorElevatorRenderer.hpp"
#include "mining/structure/MoveKeyframe.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/RulesFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/StructureRecords.hpp"

using namespace rules_test;
using mining::structure::Elevator;
using mining::structure::MoveKeyframe;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::structure::_Elevator::ElevatorRenderer;
using model_test::RecordWriter;
using objects_test::structureInfo;

namespace {

using structuretest::save;
using structuretest::i32;
using structuretest::load;

// A 2 x 2 housing whose car floor is 48 pixels below the housing top (lift
// floor 40 + chain offsetY 8), two pixels a time unit.
const char* kLift = R"(<structure id="lift" type="elevator" width="32" height="32" speed="2">
  <chain offsetY="8"/><lift floor="40"/></structure>)";

class ElevatorTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    Structure::resetIds();
  }
  void TearDown() override {
    Elevator::warnings = nullptr;
    RulesFixture::TearDown();
  }
  static rt::Ref<Elevator> make(const std::string& xml = kLift, int32_t x = 0, int32_t y = 16) {
    return rt::cast<Elevator>(structureInfo(xml)->create(x, y));
  }
  // The elevator at (0, 16) (housing top 0, centre column 1) in the area,
  // with its car renderer made.
  static rt::Ref<Elevator> placed(const rt::Ref<Area>& area, const std::string& xml = kLift) {
    rt::Ref<Elevator> e = make(xml);
    area->addStructure(e, nullptr);
    e->getRenderer();
    return e;
  }
  static void calls(const rt::Ref<Elevator>& e, std::vector<int32_t>* targets) {
    e->addEventListener(Elevator::CALL_ELEVATOR, rt::fn([targets](rt::Ref<rt::Event> ev) {
      targets->push_back(rt::cast<orvexfl::events::IntEvent>(ev)->value);
    }));
  }
  // Steps the car renderer until no call animation runs; the frames taken.
  static int32_t runCall(const rt::Ref<Elevator>& e) {
    rt::Ref<ElevatorRenderer> car = e->carRenderer();
    int32_t frames = 0;
    while (car->tracks && frames < 1000) {
      car->advanceFrame(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(ElevatorTest, TheDefinitionGivesSpeedAndFloorAndTheTypeMakesTheClass) {
  struct Case {
    const char* attrs;
    const char* inner;
    double speed;
    int32_t floor;
  } cases[] = {
      {"", "", 1, 0},
      {R"(speed="2.5")", R"(<lift floor="40"/><chain offsetY="8"/>)", 2.5, 48},
      {R"(speed="0")", R"(<lift floor="x"/><chain offsetY="8"/>)", 1, 8},
      {R"(speed="-3")", R"(<chain offsetY="5"/>)", 1, 5},
      {R"(speed="fast")", R"(<lift floor="12"/><lift floor="99"/>)", 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto e = make(std::string(R"(<structure id="e" type="elevator" width="32" height="32" )") + c.attrs + ">" +
                  c.inner + "</structure>");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->speed, c.speed);
    EXPECT_EQ(e->floor, c.floor);
    EXPECT_EQ(e->elevator_dy, 0);
  }
  // Made by name through the definition's type.
  EXPECT_TRUE(rt::as<Elevator>(structureInfo(kLift)->create(0, 0)));
}

TEST_F(ElevatorTest, TheShaftReachesFarBelowAndOverlapTestsUseTheCentreColumn) {
  auto e = make(kLift, 0, 16);
  auto b = e->getBounds();
  EXPECT_EQ(b->y, 0);
  EXPECT_EQ(b->height, 32 + Elevator::SHAFT);
  EXPECT_EQ(e->getHitBounds(true)->height, 32 + Elevator::SHAFT);
  EXPECT_EQ(e->cen_x(), 1);
  auto inColumn = rt::make<platform::geom::Rectangle>(16, 400, 16, 32);
  auto beside = rt::make<platform::geom::Rectangle>(0, 400, 12, 32);
  EXPECT_TRUE(e->intersects(inColumn, 0));
  EXPECT_FALSE(e->intersects(beside, 0));
  EXPECT_TRUE(e->intersects(beside, -1));  // a negative fraction tests the whole shaft
  EXPECT_FALSE(e->intersects(rt::make<platform::geom::Rectangle>(10, 400, 10, 32), 0.9));
}

TEST_F(ElevatorTest, CallsClampLastAtLeastAFrameAtMost200AndAnnounceTheTarget) {
  struct Case {
    int32_t from, target;
    const char* speed;
    int32_t frames, end;
    bool announced;
  } cases[] = {
      {10, -5, "2", 5, 0, true},       // below 0: to the top
      {0, 1000, "1", 200, 1000, true}, // 1000 pixels at speed 1: 200 frames, not 1000
      {0, 1, "4", 1, 1, true},         // a quarter step still takes one frame
      {0, 30, "2", 15, 30, true},
      {7, 7, "2", 0, 7, false},        // already there: no sound, no event
  };
  auto area = AsciiArea{{"   ", "   "}}.build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto e = placed(area, std::string(R"(<structure id="e" type="elevator" width="32" height="32" speed=")") +
                              c.speed + R"("/>)");
    e->setElevatorY(c.from, 0);
    std::vector<int32_t> targets;
    calls(e, &targets);
    e->callElevator(c.target);
    EXPECT_EQ(runCall(e), c.frames);
    EXPECT_EQ(e->elevator_dy, c.end);
    EXPECT_EQ(targets.size(), c.announced ? 1u : 0u);
    if (c.announced) {
      EXPECT_EQ(targets[0], std::max(0, c.target));
    }
    area->removeStructure(e);
  }
  // Without a renderer the car is there at once.
  auto bare = make();
  std::vector<int32_t> targets;
  calls(bare, &targets);
  bare->callElevator(64);
  EXPECT_EQ(bare->elevator_dy, 64);
  EXPECT_EQ(targets, std::vector<int32_t>({64}));
}

TEST_F(ElevatorTest, RidersMoveTheCarAndStopAtSolidRows) {
  // Column 1 is the shaft; the car floor is at y 48 + dy, its band row 2 at dy 0.
  auto area = AsciiArea{{"    ",    // 0 housing
                         "    ",    // 1
                         "    ",    // 2 the car at offset 0
                         "    ",    // 3
                         " F  ",    // 4 solid in the shaft
                         "    "}}.build();
  auto e = placed(area);
  auto p = place(player(), area, 1, 2);
  ASSERT_TRUE(e->onElevator(p));

  // Standing still is taken (the rider does not fall); sideways is not.
  EXPECT_TRUE(e->consumePlayerMove(p, 0, 0, 1));
  EXPECT_FALSE(e->consumePlayerMove(p, 1, 0, 1));
  // Up at the top passes to the player's own rules.
  EXPECT_FALSE(e->consumePlayerMove(p, 0, -1, 1));

  // Down: the offset grows by dy * speed * delta, the rider snaps to the column.
  p->setPosition(20, 32, true);
  EXPECT_TRUE(e->consumePlayerMove(p, 0, 1, 1));
  EXPECT_EQ(e->elevator_dy, 2);
  EXPECT_EQ(p->xPos, 16);
  EXPECT_EQ(p->yTile, 34);
  EXPECT_EQ(e->carRenderer()->sfx_frames, 10);

  // Riding on until the row below the car floor holds the tile of row 4.
  int32_t steps = 0;
  while (e->consumePlayerMove(p, 0, 1, 1) && steps < 100) ++steps;
  EXPECT_EQ(e->elevator_dy, 16);  // car floor at 64, the top of row 4
  EXPECT_EQ(p->yTile, 48);

  // Up again: the row above the rider's is tested (row 2, open).
  EXPECT_TRUE(e->consumePlayerMove(p, 0, -1, 1));
  EXPECT_EQ(e->elevator_dy, 14);

  // A ride step cancels a call on its way.
  e->callElevator(0);
  ASSERT_TRUE(e->carRenderer()->tracks);
  EXPECT_TRUE(e->consumePlayerMove(p, 0, 1, 1));
  EXPECT_FALSE(e->carRenderer()->tracks);
  EXPECT_EQ(e->elevator_dy, 16);
}

TEST_F(ElevatorTest, UpRidesTestTheRowAboveTheRider) {
  auto area = AsciiArea{{"    ", " F  ", "    ", "    ", "    "}}.build();
  auto e = placed(area);
  e->setElevatorY(17, 0);  // car floor 65: band row 3
  auto p = place(player(), area, 1, 3);
  p->setPosition(16, 49, true);
  ASSERT_TRUE(e->onElevator(p));
  // n = 15: base row floor((15 + 48 - 1) / 16) = 3, row 2 above is open.
  EXPECT_TRUE(e->consumePlayerMove(p, 0, -1, 1));
  EXPECT_EQ(e->elevator_dy, 15);
  // Down to -1 is clamped when it comes: offsets never go below 0.
  e->setElevatorY(-4, 0);
  EXPECT_EQ(e->elevator_dy, 0);
  // Row 1 holds a tile: the car at offset 0 is at the top anyway; one at 1
  // going up tests base row 2's row above, 1: refused.
  e->setElevatorY(1, 0);
  p->setPosition(16, 33, true);
  EXPECT_FALSE(e->consumePlayerMove(p, 0, -1, 1));
  EXPECT_EQ(e->elevator_dy, 1);
}

TEST_F(ElevatorTest, RemoteRidersMoveOnlyTheCar) {
  auto area = AsciiArea{{"    ", "    ", "    ", "    ", "    "}}.build();
  auto e = placed(area);
  auto p = place(player(), area, 1, 2);
  EXPECT_FALSE(e->moveRemotePlayer(p, 0, 0));
  EXPECT_FALSE(e->moveRemotePlayer(p, 0, -3));  // up at the top
  // The car floor goes under the remote player's feet after its move.
  EXPECT_TRUE(e->moveRemotePlayer(p, 0, 5));
  EXPECT_EQ(e->elevator_dy, 5);
  EXPECT_EQ(p->yTile, 32);
  // Nobody on the car: nothing.
  auto away = place(player(), area, 3, 4);
  EXPECT_FALSE(e->moveRemotePlayer(away, 0, 2));
}

TEST_F(ElevatorTest, WithoutPowerCallsWarnAndRidingAndTheInventoryAreRefused) {
  auto area = AsciiArea{{"    ", "    ", "    ", "    ", "    ", "    "}}.build();
  auto e = placed(area, R"(<structure id="dead" type="elevator" width="32" height="32" powered="true"
      includeInventory="true"><lift floor="48"/></structure>)");
  Elevator::warnings = rt::make<rt::DynArray>();
  auto below = place(player(), area, 1, 5);
  std::vector<int32_t> targets;
  calls(e, &targets);
  e->onOperate(below);
  EXPECT_EQ(Elevator::warnings->length(), 1);
  EXPECT_TRUE(targets.empty());
  EXPECT_TRUE(e->accessInventory().isNull());
  auto rider = place(player(), area, 1, 2);
  EXPECT_FALSE(e->consumePlayerMove(rider, 0, 1, 1));
  EXPECT_FALSE(e->consumePlayerMove(rider, 0, 0, 1));
  EXPECT_FALSE(e->moveRemotePlayer(rider, 0, 1));
  EXPECT_FALSE(e->canOperate());

  // A call animation already running keeps running without moving the car;
  // its end still stops the sound.
  e->carRenderer()->lerp(rt::make<MoveKeyframe>(e, 40), 4, rt::nativeFunction([e](rt::Args) {
    e->stopSFX();
    return rt::Dynamic();
  }));
  e->sound = rt::Dynamic(rt::make<rt::DynArray>());
  EXPECT_EQ(runCall(e), 4);
  EXPECT_EQ(e->elevator_dy, 0);
  EXPECT_TRUE(e->sound.isNull());
}

TEST_F(ElevatorTest, OperatingFromTheShaftCallsTheCarToThePlayersFeet) {
  auto area = AsciiArea{{"    ", "    ", "    ", "    ", "    ", "    ", "    "}}.build();
  auto e = placed(area);
  auto p = place(player(), area, 1, 6);
  std::vector<int32_t> targets;
  calls(e, &targets);
  e->onOperate(p);
  // Feet at 112; the car floor is 48 + offset.
  EXPECT_EQ(targets, std::vector<int32_t>({64}));
  runCall(e);
  EXPECT_EQ(e->elevator_dy, 64);
  EXPECT_TRUE(e->onElevator(p));
  // Operating on the car calls nothing.
  e->onOperate(p);
  EXPECT_EQ(targets.size(), 1u);
}

TEST_F(ElevatorTest, TheTooltipIsTheRideTextOnTheCarTheBaseInAnOpenShaftNoneBelowATile) {
  auto area = AsciiArea{{"    ", "    ", "    ", "    ", "    ", "    ", " F  ", "    ", "    "}}.build();
  auto e = placed(area);
  auto rider = place(player(), area, 1, 2);
  auto open = place(player(), area, 1, 5);
  auto under = place(player(), area, 1, 8);
  const rt::Dynamic ride(orvex::common::Lang::getText(rt::String("structure"), rt::String("manage_storage")));
  EXPECT_TRUE(e->getTooltip(rider) == ride);
  ASSERT_FALSE(e->onElevator(open));
  EXPECT_TRUE(e->canCall(open));
  EXPECT_TRUE(e->getTooltip(open) == e->Structure::getTooltip(open));
  EXPECT_FALSE(e->canCall(under));
  EXPECT_TRUE(e->getTooltip(under).isNull());
}

TEST_F(ElevatorTest, AnUpgradeKeepsTheCarPosition) {
  auto old = make();
  old->setElevatorY(80, 0);
  auto next = make(R"(<structure id="big" type="elevator" width="32" height="48"/>)");
  next->upgradeFrom(old);
  EXPECT_EQ(next->elevator_dy, 80);
}

// The record: the base payload, then the car offset as a u24.
class ElevatorRecordTest : public ElevatorTest {
 protected:
};

TEST_F(ElevatorRecordTest, TheCarOffsetFollowsTheBasePayload) {
  structureInfo(R"(<structure id="named" type="elevator" width="32" height="32" includeName="true"/>)");
  auto e = rt::cast<Elevator>(StructureInfo::getStructure(rt::String("named"))->create(48, 32));
  e->name = rt::String("Up");
  e->setElevatorY(0x012345, 0);
  RecordWriter want;
  want.name("named");
  i32(want, 48);
  i32(want, 32);
  want.u16(7).name("Up").u8(0x45).u8(0x23).u8(0x01);
  EXPECT_EQ(save(e), want.bytes);
  want.end();
  auto got = load(want, 81);
  ASSERT_EQ(got.size(), 1u);
  auto back = rt::cast<Elevator>(got[0]);
  EXPECT_EQ(back->elevator_dy, 0x012345);
  EXPECT_EQ(back->name.std(), "Up");
  EXPECT_EQ(back->xPos, 48);
}

TEST_F(ElevatorRecordTest, SavesBefore63ShiftTheHousingAndItsLightsOneTileLeft) {
  structureInfo(R"(<structure id="lit" type="elevator" width="32" height="32"><light/></structure>)");
  struct Case {
    int32_t version;
    int32_t x;
  } cases[] = {{40, 48}, {62, 48}, {63, 64}, {81, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RecordWriter w;
    w.name("lit");
    i32(w, 64);
    i32(w, 16);
    if (c.version >= 56) w.u16(3);
    w.u8(9).u8(0).u8(0).end();
    auto got = load(w, c.version);
    ASSERT_EQ(got.size(), 1u);
    auto e = rt::cast<Elevator>(got[0]);
    EXPECT_EQ(e->xPos, c.x);
    EXPECT_EQ(e->elevator_dy, 9);
    // The light stands where a fresh elevator at that place has its light.
    auto fresh = StructureInfo::getStructure(rt::String("lit"))->create(c.x, 16);
    ASSERT_TRUE(e->lights && e->lights->length() == 1);
    EXPECT_EQ(e->lights->get(0)->x, fresh->lights->get(0)->x);
  }
}

TEST_F(ElevatorTest, TheCarRendererPlacesChainAndLiftAndCountsTheSoundDown) {
  auto area = AsciiArea{{"    ", "    ", "    "}}.build();
  auto e = placed(area, R"(<structure id="drawn" type="elevator" width="32" height="32">
      <chain offsetX="14" offsetY="6"/><lift offsetX="2" floor="20"/></structure>)");
  auto car = e->carRenderer();
  ASSERT_TRUE(car && car->chain && car->lift);
  EXPECT_EQ(car->get_y(), 0);
  EXPECT_EQ(car->chain->get_x(), 14);
  EXPECT_EQ(car->lift->get_x(), 2);
  e->setElevatorY(30, 2);
  EXPECT_EQ(car->chain->get_y(), 36);
  EXPECT_EQ(car->chain->_height, 30);
  EXPECT_EQ(car->lift->get_y(), 36);
  EXPECT_EQ(car->getSoundRange(1), 0);
  EXPECT_EQ(car->getSoundRange(0), 1);

  // Ten frames of sound after a riding step, stopped on the eleventh.
  e->sound = rt::Dynamic(rt::make<rt::DynArray>());
  car->sfx_frames = 10;
  for (int i = 0; i < 10; ++i) {
    car->advanceFrame(1);
    EXPECT_FALSE(e->sound.isNull()) << i;
  }
  car->advanceFrame(1);
  EXPECT_TRUE(e->sound.isNull());

  // Without chain or lift only the winch is there.
  auto plain = placed(area, R"(<structure id="plain" type="elevator" width="32" height="32"/>)");
  EXPECT_FALSE(plain->carRenderer()->chain);
  EXPECT_FALSE(plain->carRenderer()->lift);
  plain->setElevatorY(5, 1);
}

TEST_F(ElevatorTest, TheMoveKeyframeRoundsToTheNearestPixel) {
  auto e = make();
  auto track = rt::make<lerps::LerpTrack>(nullptr);
  auto from = rt::make<MoveKeyframe>(e, 0);
  struct Case {
    int32_t to;
    double t;
    int32_t want;
  } cases[] = {{25, 0.5, 13}, {2498, 0.005, 12}, {-25, 0.5, -12}, {40, 1, 40}};
  for (const Case& c : cases) {
    auto got = rt::cast<MoveKeyframe>(from->interp(track, rt::make<MoveKeyframe>(e, c.to), c.t));
    EXPECT_EQ(got->y, c.want) << c.to;
  }
  e->setElevatorY(17, 0);
  from->setFromObject(nullptr);
  EXPECT_EQ(from->y, 17);
}

}  // namespace
