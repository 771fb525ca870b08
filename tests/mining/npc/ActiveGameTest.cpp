// Which game runs an area's NPCs: the one whose local player comes first in
// the session's order among the players in that area; always the local
// game without a session. Told through a session without sockets.

#include <gtest/gtest.h>

#include <string>

#include "mining/network/Client.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/FloatEvent.hpp"

using mining::world::Area;

namespace npctest {
namespace {

// Adds a second area, "mine", beside the fixture's "field", where the local player stands, so each
// test can compare an area with the local player in it to one without.
class ActiveGameTest : public NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    // The definition is registered before the area is built from the same id.
    areatest::AreaFixture::defineArea("<area id='mine'/>");
    mine = rt::make<Area>(rt::String("mine"));
  }
  void TearDown() override {
    // Lets go of the area before the base fixture tears down what it was built on.
    mine = nullptr;
    NpcFixture::TearDown();
  }
  rt::Ref<Area> mine;
};

TEST_F(ActiveGameTest, TheFirstPlayerInTheAreaInSessionOrderRunsIt) {
  struct Case {
    const char* name;
    bool hosting;
    const char* hostArea;   // where the remote "ann" stands: "field", "mine" or ""
    bool annFirst;          // ann before "me" in the session order
    bool fieldActive, mineActive;
  };
  // In the first case ann leads the order but stands in "mine": the first player found in "field"
  // is "me", so it is active here, while "mine" goes to ann. In the last case nobody is in "mine",
  // and it is not active here either.
  const Case cases[] = {
      {"joined, ann elsewhere", false, "mine", true, true, false},
      {"joined, ann here first", false, "field", true, false, false},
      {"joined, ann here after me", false, "field", false, true, false},
      {"hosting, ann here first", true, "field", true, false, false},
      {"hosting, ann nowhere", true, "", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop so that no player or order carries over from the case before.
    FakeSessionScope session;
    if (c.hosting)
      session->host("me", rt::Dynamic(player));
    else
      session->join("me", rt::Dynamic(player));
    const std::string where = c.hostArea;
    // An empty name matches neither area and gives null, which places ann nowhere.
    session->addRemote("ann", where == "field" ? rt::Ref<rt::Object>(field)
                                               : where == "mine" ? rt::Ref<rt::Object>(mine) : nullptr);
    if (c.annFirst)
      session->order({"ann", "me"});
    else
      session->order({"me", "ann"});
    EXPECT_EQ(field->isActivePlayer(), c.fieldActive);
    EXPECT_EQ(mine->isActivePlayer(), c.mineActive) << "the local player is not there";
  }
}

TEST_F(ActiveGameTest, WithoutASessionTheLocalGameRunsEveryArea) {
  FakeSessionScope session;
  session->single(rt::Dynamic(player));
  EXPECT_TRUE(field->isActivePlayer());
  // True although the player stands in "field"; with a session, the same absence makes it false.
  EXPECT_TRUE(mine->isActivePlayer());
}

TEST_F(ActiveGameTest, RemotePlayersCountAsPresence) {
  FakeSessionScope session;
  session->host("me", rt::Dynamic(player));
  EXPECT_FALSE(mine->hasActivePlayer());
  session->addRemote("ann", mine);
  EXPECT_TRUE(mine->hasActivePlayer());
  // The move must empty "mine" as well as fill "field".
  session->moveRemote("ann", field);
  EXPECT_FALSE(mine->hasActivePlayer());
  session->removeRemote("ann");
  EXPECT_TRUE(field->hasActivePlayer()) << "the local player stands there";
}

TEST_F(ActiveGameTest, AwayTimeStopsWhileARemotePlayerIsInTheArea) {
  FakeSessionScope session;
  session->host("me", rt::Dynamic(player));
  auto n = npc(def("<npc id='farmer' idle='probeJob'/>"), 0, 0, false);
  mine->init();
  mine->addObject(n);
  auto tick = [&] { mine->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), 2.0)); };
  tick();
  session->addRemote("ann", mine);
  tick();
  // Two ticks of 2 but one call: the first found "mine" empty, the second found ann there and
  // added nothing.
  EXPECT_EQ(probe(n)->calls, std::vector<std::string>{"handleAway 2"});
  mine->destroy();
}

}  // namespace
}  // namespace npctest

namespace npctest {
namespace {

TEST_F(ActiveGameTest, AreasTickOnAJoinedGameSoTheirNPCsGoOn) {
  mining::network::Client::instance = rt::make<mining::network::Client>();
  auto n = npc(def("<npc id='walker'/>"));
  n->moveTalkFrames = 10;
  field->enter_frame(2);
  // One frame step of 2 takes the counter from 10 to 8, even with a client instance set.
  EXPECT_DOUBLE_EQ(n->moveTalkFrames, 8);
  mining::network::Client::instance = nullptr;
}

}  // namespace
}  // namespace npctest
