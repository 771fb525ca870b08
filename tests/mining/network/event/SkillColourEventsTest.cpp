// A player's skill levels and looks on the session: their bodies against
// the user list, the skill level kept to the byte it travels in, the looks
// copied when the event is made, and what each does to the player's copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/Skill.hpp"
#include "mining/Skills.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ChangePColors.hpp"
#include "mining/network/event/ChangeSkill.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::TileOffset;
namespace ev = mining::network::event;

// Gives the four bytes of a number low byte first, so 0x112233 becomes 33 22 11 00. The cast to
// unsigned comes before the shifts, which keeps them well defined for a negative value.
Bytes i32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
// Closes each of the two maps in a looks body. It stands where the next key would begin, so a map
// without entries is just these two bytes.
const Bytes kEnd = {0xFF, 0xFF};

// Gives each test a remote player, bob, whose type caps mining at level 5, and keeps the trace
// lines written while the test runs.
class SkillColourEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::Skill::load(model_test::element(R"(<skill id="mining"><stat id="dig" value="1"/></skill>)"),
                        rt::String("data/core/"), rt::Dynamic());
    bob = remote(type(R"(<skill id="mining" maxLevel="5"/>)"));
    // Only bob has a player here. The user list below also names cid, so cid serves as a user whom
    // the list knows but who has no player to change.
    app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
    // The earlier trace function is kept so that TearDown can put it back. The lines live in a
    // static that outlasts each test, so they are emptied here or a test would start with those of
    // the one before.
    previous_ = rt::Trace::setFunction(&capture);
    lines().clear();
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    // One test puts a recording server here, and the static would carry it into the next test.
    Server::instance = nullptr;
    mining::Skill::reset();
    bob = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // The store is static because the trace hook is a plain function without a fixture object to
  // reach.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); }

  // A user's place in this list is the byte that stands for him in a body: ann 0, bob 1, cid 2.
  // That is why the bodies expected below start with 1.
  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  rt::Ref<mining::Player> bob;

 private:
  rt::TraceFn previous_ = nullptr;
};

TEST_F(SkillColourEventsTest, ASkillTravelsAsItsIdAndALevelByteToTheHostAlone) {
  auto e = rt::make<ev::ChangeSkill>(rt::String("bob"), rt::String("mining"), 3);
  const Bytes body = nettest::bodyOf(e, users);
  EXPECT_EQ(body, cat({{1}, str("mining"), {3}}));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ChangeSkill>(); }, users);
  auto back = nettest::readBody<ev::ChangeSkill>(body, users);
  EXPECT_EQ(back->user.std(), "bob");
  EXPECT_EQ(back->skill.std(), "mining");
  EXPECT_EQ(back->value, 3);
  // The level byte is read as unsigned: 0xFF comes back as 255, not as -1.
  EXPECT_EQ(nettest::readBody<ev::ChangeSkill>(cat({{1}, str("mining"), {0xFF}}), users)->value, 255);
  EXPECT_EQ(e->getCode(), 21);
  EXPECT_EQ(ev::ChangeSkill::CODE, 21);
  EXPECT_EQ(e->getChannel(rt::String("bob"), users), 0);
  EXPECT_FALSE(e->shouldForward());
  EXPECT_FALSE(e->compress());
  EXPECT_FALSE(e->sendTo(rt::String("bob")));
  // The host's own skill change goes nowhere.
  Server::instance = nettest::recordingServer();
  EXPECT_FALSE(Server::instance->sendEvent(rt::make<ev::ChangeSkill>(rt::String("ann"), rt::String("mining"), 1)));
  // The host keeps bob's change to itself: the call returns false and the recorded list of
  // forwarded events stays empty.
  EXPECT_FALSE(Server::instance->forwardEvent(e, rt::String("bob")));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
}

// The level is clamped and not cut to its low byte. Cutting would turn 300 into 44, 256 into 0 and
// -4 into 252, which are levels far from the one meant.
TEST_F(SkillColourEventsTest, ALevelOutsideTheByteIsSentAsTheNearestOneWithAWarning) {
  struct Case {
    int32_t level;
    uint8_t sent;
    bool warned;
  };
  // 255 and 256 stand on either side of the upper bound, and 0 is the lowest level sent without a
  // warning.
  for (const Case& c : {Case{300, 255, true}, Case{256, 255, true}, Case{-4, 0, true}, Case{255, 255, false},
                        Case{0, 0, false}}) {
    SCOPED_TRACE(c.level);
    lines().clear();
    const Bytes body = nettest::bodyOf(rt::make<ev::ChangeSkill>(rt::String("bob"), rt::String("mining"), c.level), users);
    // The level is the last field of the body, so its last byte is enough to check.
    EXPECT_EQ(body.back(), c.sent);
    if (c.warned)
      EXPECT_EQ(lines(), (std::vector<std::string>{"Warning: skill mining: level " + std::to_string(c.level) +
                                                   " sent as " + std::to_string(c.sent)}));
    else
      EXPECT_TRUE(lines().empty());
  }
}

TEST_F(SkillColourEventsTest, TheLevelIsSetThroughThePlayersSkills) {
  std::vector<std::string> changed;
  // Counts the announcements, so the end of the test can tell which of the runs really changed a
  // level.
  bob->skills->addEventListener(rt::Atom(mining::Skills::SKILL_CHANGE),
                                rt::fn([&changed](rt::Ref<rt::Event> e) { changed.push_back(e->type.std()); }));
  ASSERT_TRUE(rt::make<ev::ChangeSkill>(rt::String("bob"), rt::String("mining"), 3)->run());
  EXPECT_EQ(bob->skills->get(rt::String("mining")), 3);
  EXPECT_EQ(changed.size(), 1u);
  // Past the type's maximum the skills keep their own limit.
  rt::make<ev::ChangeSkill>(rt::String("bob"), rt::String("mining"), 200)->run();
  // 200 would fit the byte, so the limit seen here is the maxLevel of 5 in bob's type: the level
  // goes from 3 to 5.
  EXPECT_EQ(bob->skills->get(rt::String("mining")), 5);
  // An unknown skill is reported and changes nothing; an unknown user does nothing.
  rt::make<ev::ChangeSkill>(rt::String("bob"), rt::String("nope"), 2)->run();
  EXPECT_TRUE(std::find(lines().begin(), lines().end(), "No Skill found: nope") != lines().end());
  // cid is in the user list but not among the remote players, so the run finds nobody to change
  // and bob keeps his level.
  rt::make<ev::ChangeSkill>(rt::String("cid"), rt::String("mining"), 1)->run();
  EXPECT_EQ(bob->skills->get(rt::String("mining")), 5);
  // Two announcements in all: one for the rise to 3 and one for the rise to 5. The unknown skill
  // and the unknown user add none.
  EXPECT_EQ(changed.size(), 2u);
}

TEST_F(SkillColourEventsTest, TheLooksTravelAsThePlayerRecordsColourPart) {
  auto colors = rt::make<rt::StringMap<int32_t>>();
  colors->set(rt::String("skin"), 0x112233);
  auto offsets = rt::make<orvexfl::LayerManager::Offsets>();
  offsets->set(rt::String("beard"), rt::make<TileOffset>(rt::String("beard_long"), 5));
  offsets->set(rt::String("hat"), TileOffset::HIDDEN);
  const Bytes body = nettest::bodyOf(rt::make<ev::ChangePColors>(rt::String("bob"), colors, offsets), users);
  // A colour is its key and four bytes. A layer is its key, the offset in four bytes and then the
  // tile name, but the hidden hat has 0xFFFFFF as its offset and no tile name after it. A reader
  // must therefore test the offset before it reads a name.
  EXPECT_EQ(body, cat({{1}, str("skin"), i32(0x112233), kEnd, str("beard"), i32(5), str("beard_long"), str("hat"),
                       i32(0xFFFFFF), kEnd}));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ChangePColors>(); }, users);
  auto back = nettest::readBody<ev::ChangePColors>(body, users);
  EXPECT_EQ(back->user.std(), "bob");
  ASSERT_TRUE(back->colors->find(rt::String("skin")));
  EXPECT_EQ(*back->colors->find(rt::String("skin")), 0x112233);
  const rt::Ref<TileOffset> beard = *back->offsets->find(rt::String("beard"));
  EXPECT_EQ(beard->tile.std(), "beard_long");
  EXPECT_EQ(beard->offset, 5);
  EXPECT_FALSE(beard->hidden);
  // Compares addresses: a hidden layer must come back as the one shared record, not as an equal
  // new one.
  EXPECT_EQ(back->offsets->find(rt::String("hat"))->get(), TileOffset::HIDDEN.get()) << "the shared hidden record";
  // Empty (or no) maps: the user byte and the two end marks.
  for (const bool none : {false, true}) {
    // Null maps and empty maps must give the same body, so a reader can't tell them apart.
    auto empty = none ? rt::make<ev::ChangePColors>(rt::String("bob"), nullptr, nullptr)
                      : rt::make<ev::ChangePColors>(rt::String("bob"), rt::make<rt::StringMap<int32_t>>(),
                                                    rt::make<orvexfl::LayerManager::Offsets>());
    EXPECT_EQ(nettest::bodyOf(empty, users), (Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF})) << none;
  }
  auto e = rt::make<ev::ChangePColors>(rt::String("bob"), colors, offsets);
  EXPECT_EQ(e->getCode(), 18);
  EXPECT_EQ(ev::ChangePColors::CODE, 18);
  EXPECT_EQ(e->getChannel(rt::String("bob"), users), 0);
  EXPECT_TRUE(e->shouldForward());
  // The looks are passed on to the other games, but not back to bob, whose looks they are.
  EXPECT_FALSE(e->sendTo(rt::String("bob")));
  EXPECT_TRUE(e->sendTo(rt::String("cid")));
}

TEST_F(SkillColourEventsTest, TheEventKeepsTheLooksItWasMadeWithAndTheCopyTakesThem) {
  auto colors = rt::make<rt::StringMap<int32_t>>();
  colors->set(rt::String("skin"), 0x112233);
  auto offsets = rt::make<orvexfl::LayerManager::Offsets>();
  offsets->set(rt::String("beard"), rt::make<TileOffset>(rt::String("beard_long"), 5));
  auto e = rt::make<ev::ChangePColors>(rt::String("bob"), colors, offsets);
  // Overwrites one entry and adds others after the event is made. Had the event kept the caller's
  // maps, the body would carry 0x445566 and the extra keys.
  colors->set(rt::String("skin"), 0x445566);
  colors->set(rt::String("hair"), 1);
  offsets->set(rt::String("hat"), TileOffset::HIDDEN);
  auto back = nettest::readBody<ev::ChangePColors>(nettest::bodyOf(e, users), users);
  EXPECT_EQ(back->colors->keys().size(), 1u);
  EXPECT_EQ(*back->colors->find(rt::String("skin")), 0x112233);
  EXPECT_EQ(back->offsets->keys().size(), 1u);
  // The copy takes the received maps as its own and is told its looks changed.
  std::vector<int32_t> told;
  bob->addEventListener(mining::Player::UPDATE_COLORS, rt::fn([&told](rt::Ref<rt::Event> ev) {
    told.push_back(rt::as<orvexfl::events::IntEvent>(ev)->value);
  }));
  ASSERT_TRUE(back->run());
  // The same map objects, not copies: after the run the player and the event share them, so a
  // later change through one shows in the other.
  EXPECT_EQ(bob->colors.get(), back->colors.get());
  EXPECT_EQ(bob->offsets.get(), back->offsets.get());
  // One announcement with the value 1, although both maps were replaced.
  EXPECT_EQ(told, (std::vector<int32_t>{1}));
}

}  // namespace
