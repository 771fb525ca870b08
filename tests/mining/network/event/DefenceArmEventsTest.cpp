// The defence and arm events: their bodies through the session's framing,
// every cut body throws, the values past their fields sent as the nearest
// (with a log line) or cut to what the count holds, what leaves them invalid
// (an unknown id, an object of another kind, an angle that is no number),
// the replay on the receiving game's enemy (nothing sent meanwhile), and the
// object watcher's sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/ArmEvent.hpp"
#include "mining/enemy/ArmSegment.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ArmMoveEvent.hpp"
#include "mining/network/event/UpdateDefense.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Arm;
using mining::enemy::ArmSegment;
using mining::enemy::Enemy;
using mining::network::Server;
using mining::network::WatchObject;
using nettest::Bytes;
using nettest::cat;

// Low byte first, as ids stand in the bodies: 0x6543 becomes 43 65 00. Bits above the lowest 24
// are dropped.
Bytes u24(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF)};
}
// The copy keeps the float's exact bits, and the shifts put the low byte first whatever the host's
// byte order: 0.5f is 0x3F000000, so 00 00 00 3F.
Bytes f32(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
rt::Ref<rt::Array<double>> list(std::initializer_list<double> v) {
  auto l = rt::make<rt::Array<double>>();
  for (double d : v) l->push(d);
  return l;
}

class DefenceArmEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // Lines left from an earlier test are cleared before capturing starts, since traced() searches
    // everything collected and some tests expect no line at all.
    model_test::traces().clear();
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
    me = local();  // the session takes events only once the game has its player
    Server::registerAll();
    // The arm inside grasp names root_arm by its id, so that definition is loaded before grasp is
    // created.
    mining::world::ObjectInfo::loadInfo(define("<enemy id='root_arm' health='6'/>"));
    grasp = enemyOf("<enemy id='grasp' health='40'><arm id='root_arm' length='3' speed='1' diameter='10'/></enemy>");
    mole = enemyOf("<enemy id='mole' health='10'/>");
    rover = rt::make<mining::world::vehicle::Vehicle>(nullptr);
    field->addObject(rover);
    // An id is assigned only if adding the object to the field left it negative. The events carry
    // the id alone, and the reader finds the object through it.
    if (rover->__id < 0) rover->__assignId();
    rock = rt::make<mining::world::Object>();
    field->addObject(rock);
    if (rock->__id < 0) rock->__assignId();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use arm and its
    // first link without checking them again.
    ASSERT_TRUE(grasp->arms && grasp->arms->length() == 1);
    arm = rt::as<Arm>(grasp->arms->get(0));
    ASSERT_TRUE(arm && arm->child);
  }
  // The objects are let go while the base fixture still stands, and the trace function found at
  // SetUp is put back so that later tests don't write into this capture.
  void TearDown() override {
    arm = nullptr;
    grasp = mole = nullptr;
    rover = nullptr;
    rock = nullptr;
    me = nullptr;
    rt::Trace::setFunction(previousTrace_);
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::enemy::EnemyInfo> define(const std::string& xml) {
    return rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
  }
  rt::Ref<Enemy> enemyOf(const std::string& xml) {
    rt::Ref<Enemy> e = rt::as<Enemy>(define(xml)->create(rt::Dynamic(32), rt::Dynamic(32)));
    EXPECT_TRUE(e);
    field->addObject(e);
    if (e->__id < 0) e->__assignId();
    return e;
  }
  // The targets of the arm's links, root first.
  std::vector<double> targets() const {
    std::vector<double> to;
    // Follows the child links from the one below the arm, so the arm itself is not in the result.
    // It collects the angle each link is heading for, which changes as soon as an event is
    // executed, without any tick.
    for (rt::Ref<ArmSegment> s = arm->child; s; s = s->child) to.push_back(s->toAngle);
    return to;
  }
  // Framed for its channel and handled as the receiving game does: the event
  // executed, or null.
  static bool traced(const std::string& text) {
    // Matches part of a line, in anything traced since the last clear, not just by the latest
    // call.
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Unlike readBody, which only parses and hands back even an invalid event, this takes the whole
  // way of a received one. Null therefore means it was dropped before execution.
  static rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    return nettest::delivered(e, nettest::users({"ann"}), nullptr, rt::String("ann"));
  }

  rt::Ref<mining::Player> me;
  rt::Ref<Enemy> grasp, mole;
  rt::Ref<Arm> arm;
  rt::Ref<mining::world::vehicle::Vehicle> rover;
  rt::Ref<mining::world::Object> rock;
  rt::TraceFn previousTrace_ = nullptr;
};

TEST_F(DefenceArmEventsTest, BodiesReadBackAsWrittenAndEveryCutThrows) {
  const Bytes id = u24(grasp->__id);
  // blank makes a new empty event on each call, so that one reading cannot leave fields behind for
  // the next.
  struct Case {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  // The defence fields are signed 16-bit, low byte first: -1 is FF FF, -32768 is 00 80 and 32767
  // is FF 7F. An arm index keeps its low byte only, so 257 (0x101) goes as 1. The angles here are
  // exact as floats, so they survive the trip unchanged.
  const Case cases[] = {
      {"a front override, no back one", rt::make<ev::UpdateDefense>(grasp, 4, -1), cat({id, {4, 0, 0xFF, 0xFF}}),
       [] { return rt::make<ev::UpdateDefense>(); }},
      {"the extremes of the field", rt::make<ev::UpdateDefense>(grasp, -32768, 32767), cat({id, {0, 0x80, 0xFF, 0x7F}}),
       [] { return rt::make<ev::UpdateDefense>(); }},
      {"two angles", rt::make<ev::ArmMoveEvent>(grasp, 0, list({0.5, -1.25})),
       cat({id, {0, 2}, f32(0.5f), f32(-1.25f)}), [] { return rt::make<ev::ArmMoveEvent>(); }},
      {"no angles: a count of 0", rt::make<ev::ArmMoveEvent>(grasp, 2, list({})), cat({id, {2, 0}}),
       [] { return rt::make<ev::ArmMoveEvent>(); }},
      {"arm 257 is carried as 1", rt::make<ev::ArmMoveEvent>(grasp, 257, list({1})), cat({id, {1, 1}, f32(1)}),
       [] { return rt::make<ev::ArmMoveEvent>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank);
    // The id must lead back to the very same enemy, not to an equal one.
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object.get(), grasp.get());
  }
  auto front = nettest::readBody<ev::UpdateDefense>(cases[1].body);
  EXPECT_EQ(front->front_defense, -32768);
  EXPECT_EQ(front->back_defense, 32767);
  auto moved = nettest::readBody<ev::ArmMoveEvent>(cases[4].body);
  EXPECT_EQ(moved->arm, 1);
  // Angles arrive as 32-bit floats.
  auto fine = nettest::readBody<ev::ArmMoveEvent>(nettest::bodyOf(rt::make<ev::ArmMoveEvent>(grasp, 0, list({0.1}))));
  ASSERT_EQ(fine->angles->length(), 1);
  // 0.1 has no exact binary form, so narrowing it to a float and widening it again gives a
  // slightly different double. Comparisons after a delivery have to allow for that.
  EXPECT_EQ(fine->angles->get(0), static_cast<double>(0.1f));
  EXPECT_NE(fine->angles->get(0), 0.1);
  // Codes, names, channels and the rest the session asks.
  const auto users = nettest::users({"ann"});
  // One event of each class is enough, as these answers are checked per class.
  for (const auto& e : {cases[0].event, cases[2].event}) {
    SCOPED_TRACE(e->getCode());
    // The registry entry for a code has to be the event's own class, as a receiver starts from the
    // code alone.
    EXPECT_EQ(Server::events->get(e->getCode())->info(), e->__class());
    EXPECT_EQ(e->getChannel(rt::String("ann"), users), 0);
    EXPECT_TRUE(e->blockSendEvents());
    EXPECT_FALSE(e->compress());
    EXPECT_TRUE(e->sendTo(rt::String("ann")));
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
  }
  // Written as literals because the loop above compares each event with the registry and would
  // follow a renumbering without failing.
  EXPECT_EQ(ev::UpdateDefense::CODE, 116);
  EXPECT_EQ(ev::ArmMoveEvent::CODE, 119);
  // Fields by name, and the constructors by name with their arguments.
  auto named = rt::as<ev::ArmMoveEvent>(
      mining::network::UnbuiltEvent::build("ArmMoveEvent", {rt::Dynamic(grasp), rt::Dynamic(3), rt::Dynamic(list({2.0}))}));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->arm, 3);
  ASSERT_TRUE(named->angles && named->angles->length() == 1);
  EXPECT_EQ(rt::ByName::reflectField(rt::Dynamic(named), rt::Atom("arm")).toInt(), 3);
  auto byName = rt::as<ev::UpdateDefense>(
      mining::network::UnbuiltEvent::build("UpdateDefense", {rt::Dynamic(grasp), rt::Dynamic(5), rt::Dynamic(6)}));
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->front_defense, 5);
  EXPECT_EQ(byName->back_defense, 6);
}

TEST_F(DefenceArmEventsTest, ValuesPastTheirFieldsAreSentAsTheNearestOrCutToTheCount) {
  const Bytes id = u24(grasp->__id);
  // Clamped, not wrapped: keeping just the low 16 bits would turn 70000 into 4464 and -40000 into
  // 25536, both plausible defences.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::UpdateDefense>(grasp, 70000, -40000)), cat({id, {0xFF, 0x7F, 0, 0x80}}));
  EXPECT_TRUE(traced("UpdateDefense: front_defense 70000 is outside -32768..32767, sent as 32767"));
  EXPECT_TRUE(traced("UpdateDefense: back_defense -40000 is outside -32768..32767, sent as -32768"));
  // At most 255 angles: the first ones, with a line; the count byte never wraps.
  auto many = rt::make<rt::Array<double>>();
  // 300 is past what one count byte holds; wrapped, it would read as 44 and leave the remaining
  // angles as stray bytes.
  for (int32_t i = 0; i < 300; ++i) many->push(i * 0.01);
  const Bytes body = nettest::bodyOf(rt::make<ev::ArmMoveEvent>(grasp, 0, many));
  // Three bytes of id, one of arm, one of count, then four for each angle: 1025 in all.
  EXPECT_EQ(body.size(), 3u + 2u + 255u * 4u);
  // The id fills bytes 0 to 2 and the arm byte 3, so the count is at 4.
  EXPECT_EQ(body[4], 255);
  EXPECT_TRUE(traced("ArmMoveEvent: 300 angles, the first 255 sent"));
  auto back = nettest::readBody<ev::ArmMoveEvent>(body);
  ASSERT_EQ(back->angles->length(), 255);
  // Index 254 is the last angle kept, which shows that the cut falls at the end of the list and
  // the order holds.
  EXPECT_EQ(back->angles->get(254), static_cast<double>(static_cast<float>(254 * 0.01)));
  // Exactly 255 go without a line; no list at all is a count of 0.
  model_test::traces().clear();
  many->resize(255);
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ArmMoveEvent>(grasp, 0, many)).size(), body.size());
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ArmMoveEvent>(grasp, 0, nullptr)), cat({id, {0, 0}}));
  EXPECT_TRUE(model_test::traces().empty());
}

TEST_F(DefenceArmEventsTest, AnUnknownIdAnotherKindOrAnAngleThatIsNoNumberLeavesThemInvalid) {
  struct Row {
    const char* what;
    rt::Ref<mining::world::Object> object;  // null: an id nothing holds
    bool defence, arm;
  };
  // A move is valid for any enemy, even one without arms: whether the arm exists is not part of
  // validity, and a missing one is ignored on execution. A defence needs only something
  // attackable, so the vehicle passes there and fails for the arm.
  const Row rows[] = {
      {"an enemy with arms", grasp, true, true},
      {"an enemy without arms", mole, true, true},
      {"an attackable vehicle", rover, true, false},
      {"a plain object", rock, false, false},
      {"an id of nothing", nullptr, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Bytes id = u24(r.object ? r.object->__id : 0x6543);
    EXPECT_EQ(nettest::readBody<ev::UpdateDefense>(cat({id, {1, 0, 2, 0}}))->isValid(), r.defence);
    EXPECT_EQ(nettest::readBody<ev::ArmMoveEvent>(cat({id, {0, 1}, f32(0.5f)}))->isValid(), r.arm);
  }
  // Angles that would put the links nowhere: the body is read whole, the event dropped.
  const Bytes id = u24(grasp->__id);
  // NaN and the infinities are ordinary four-byte patterns, so reading cannot fail on them; it is
  // isValid that turns them down.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    const Bytes body = cat({id, {0, 2}, f32(0.5f), f32(bad)});
    nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ArmMoveEvent>(); });
    auto e = nettest::readBody<ev::ArmMoveEvent>(body);
    // Both angles are read, yet the good first one doesn't save the event: a single bad angle
    // invalidates the whole.
    EXPECT_EQ(e->angles->length(), 2);
    EXPECT_FALSE(e->isValid());
    const std::vector<double> before = targets();
    EXPECT_FALSE(deliver(rt::make<ev::ArmMoveEvent>(grasp, 0, list({0.5, static_cast<double>(bad)}))));
    // The first link must not have moved to 0.5 either. A NaN that slipped in would also show
    // here, since it equals nothing, itself included.
    EXPECT_EQ(targets(), before);
  }
}

TEST_F(DefenceArmEventsTest, TheReceiverSetsTheOverridesOnlyWhenTheyDifferAndSendsNothingMeanwhile) {
  nettest::RecordingSend sends;
  // Watching starts before the first delivery, so anything the replay caused to be sent would be
  // recorded.
  auto watch = rt::make<WatchObject>(rt::Ref<mining::world::Object>(grasp), sends.fn);
  int announced = 0;
  grasp->addEventListener(mining::world::AttackableObject::UPDATE_DEFENSE, rt::fn([&](rt::Ref<rt::Event>) { ++announced; }));
  struct Step {
    const char* what;
    int32_t front, back;
    int announcedAfter;
  };
  // The steps build on each other and the count is a running total, so their order matters: 1, 1,
  // 2, 3, 3. A repeated pair leaves the count where it was.
  const Step steps[] = {
      {"vulnerable from the front", 0, -1, 1},
      {"the same again changes nothing", 0, -1, 1},
      {"both sides", 3, 7, 2},
      {"-1 and -1 clear both", -1, -1, 3},
      {"cleared again changes nothing", -1, -1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Delivery succeeds for the repeated pairs too: the event is executed and finds nothing to
    // change. The captured lines are printed if it was dropped.
    ASSERT_TRUE(deliver(rt::make<ev::UpdateDefense>(grasp, s.front, s.back))) << testing::PrintToString(model_test::traces());
    EXPECT_EQ(grasp->front_defense, s.front);
    EXPECT_EQ(grasp->back_defense, s.back);
    EXPECT_EQ(announced, s.announcedAfter);
  }
  EXPECT_TRUE(sends.events.empty()) << "a replayed defence is not sent again";
  // The game's own change goes out with the overrides it now holds.
  grasp->setVulnerable(2, -1);
  auto sent = sends.of<ev::UpdateDefense>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->object.get(), grasp.get());
  EXPECT_EQ(sent[0]->front_defense, 2);
  EXPECT_EQ(sent[0]->back_defense, -1);
  watch->stop();
}

TEST_F(DefenceArmEventsTest, TheReceiverTurnsTheArmItNamesAndIgnoresOneItLacks) {
  const std::vector<double> start = targets();
  // A length of 3 gives this arm two links below it, hence the two angles in the rows.
  ASSERT_EQ(start.size(), 2u);
  struct Case {
    const char* what;
    rt::Ref<Enemy> enemy;
    int32_t arm;
    std::vector<double> angles;
    std::vector<double> after;
  };
  // Each row starts from what the one before left: -0.5 in the second row is still the first row's
  // angle. The last two rows name an arm that isn't there, so grasp's links must stay as they
  // were.
  const Case cases[] = {
      {"the angles of every link", grasp, 0, {0.25, -0.5}, {0.25f, -0.5f}},
      {"fewer angles turn the first links only", grasp, 0, {1.5}, {1.5f, -0.5f}},
      {"an arm past the list", grasp, 1, {2.0, 2.0}, {1.5f, -0.5f}},
      {"an enemy without arms", mole, 0, {2.0, 2.0}, {1.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto angles = rt::make<rt::Array<double>>();
    for (double a : c.angles) angles->push(a);
    // An event for a missing arm still counts as executed; it just has no effect.
    ASSERT_TRUE(deliver(rt::make<ev::ArmMoveEvent>(c.enemy, c.arm, angles)));
    EXPECT_EQ(targets(), c.after);
  }
  // An empty list reaches the arm: its swing starts again, no link turns.
  arm->angleP = 12;
  ASSERT_TRUE(deliver(rt::make<ev::ArmMoveEvent>(grasp, 0, list({}))));
  // The 12 set beforehand is there only to make the reset visible.
  EXPECT_EQ(arm->angleP, 0);
  EXPECT_EQ(targets(), (std::vector<double>{1.5f, -0.5f}));
}

TEST_F(DefenceArmEventsTest, TheWatcherSendsTheSwingOfAnArmOfItsEnemyOnly) {
  nettest::RecordingSend sends;
  auto watch = rt::make<WatchObject>(rt::Ref<mining::world::Object>(grasp), sends.fn);
  auto angles = list({0.3, 0.4});
  // The event carries the arm itself, while the message needs a number, so the watcher sends the
  // arm's place in the enemy's list, here 0.
  grasp->dispatchEvent(rt::make<mining::enemy::ArmEvent>(mining::enemy::ArmEvent::ARM_MOVE, arm, angles));
  // Another enemy's arm is not in this one's list.
  rt::Ref<Enemy> other =
      enemyOf("<enemy id='grasp2' health='40'><arm id='root_arm' length='2' speed='1' diameter='10'/></enemy>");
  auto foreign = rt::as<Arm>(other->arms->get(0));
  // Dispatched on grasp on purpose: the watcher does hear it, and only the arm's absence from
  // grasp's list keeps it from being sent.
  grasp->dispatchEvent(rt::make<mining::enemy::ArmEvent>(mining::enemy::ArmEvent::ARM_MOVE, foreign, angles));
  auto sent = sends.of<ev::ArmMoveEvent>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->object.get(), grasp.get());
  EXPECT_EQ(sent[0]->arm, 0);
  // The sent event holds the same list object that was dispatched, not a copy, so changing the
  // list afterwards would change the event too.
  EXPECT_EQ(sent[0]->angles.get(), angles.get());
  // Counts events of every class, so the foreign arm caused no other kind of message either.
  EXPECT_EQ(sends.events.size(), 1u);
  watch->stop();
}

}  // namespace
