// Starting and stopping a host session: a start that fails part-way undoes
// what it did, a second start does nothing more, another session blocks a
// start, a port in use ends the session, and the departures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/support/HostFixture.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Object.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::network::Server;
using mining::network::ServerThread;

// Fixture for the session tests, which build their own Server. It holds autoRun off from setup to
// teardown, and a test that wants it on sets it itself.
class ServerSessionTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    ServerThread::autoRun = false;
  }
  void TearDown() override {
    // The hook goes first: the one a test installs captures that test's locals by reference, and
    // they are gone by the time this runs.
    Server::afterStartStep = nullptr;
    // A test that ended early can leave its session running, so it is stopped while the instance
    // still refers to it, and before the base fixture takes down the game.
    if (Server::instance) Server::instance->stop();
    Server::instance = nullptr;
    // autoRun is static and outlives the test, so the value the other tests start with is put
    // back.
    ServerThread::autoRun = true;
    LocalGameFixture::TearDown();
  }
};

TEST_F(ServerSessionTest, AStartThatFailsPartWayUndoesItsStepsInReverse) {
  for (int failing = 1; failing <= 5; ++failing) {
    std::vector<int> steps;
    // The step is recorded before the throw, so the failing one counts too: with failing at 3 the
    // list is 1, 2, 3, and a size of 3 shows that no later step ran.
    Server::afterStartStep = [&](int step) {
      steps.push_back(step);
      if (step == failing) rt::throwString("step failed");
    };
    auto host = rt::make<Server>(rt::String("ann"), 0);
    // The string thrown in the hook does not leave start, which reports the failure by returning
    // false.
    EXPECT_FALSE(host->start(nullptr)) << failing;
    EXPECT_EQ(steps.size(), static_cast<size_t>(failing));
    EXPECT_FALSE(host->thread()) << failing;
    EXPECT_FALSE(host->hosting()) << failing;
    EXPECT_FALSE(Server::instance) << failing;
    EXPECT_FALSE(Server::playerNames) << failing;
    EXPECT_FALSE(host->watch) << failing;
    // Undone, it may start again.
    Server::afterStartStep = nullptr;
    // The same Server object is used again, so anything left over from the failed start would show
    // here. The stop below clears the instance for the next round.
    EXPECT_TRUE(host->start(nullptr)) << failing;
    EXPECT_EQ(Server::instance.get(), host.get());
    EXPECT_TRUE(host->stop());
    EXPECT_FALSE(Server::instance);
  }
}

TEST_F(ServerSessionTest, ASecondStartDoesNothingMoreAndAnotherSessionBlocksOne) {
  auto host = rt::make<Server>(rt::String("ann"), 0);
  std::vector<std::string> told;
  for (rt::Atom a : {Server::START, Server::STOP})
    host->addEventListener(a, rt::fn([&told](rt::Ref<rt::Event> e) { told.push_back(e->type.std()); }));
  ASSERT_TRUE(host->start(nullptr));
  // Kept as a raw pointer only to compare: the same address after the second start means no new
  // thread object replaced it.
  ServerThread* first = host->thread();
  EXPECT_TRUE(host->start(nullptr));
  EXPECT_EQ(host->thread(), first);
  auto other = rt::make<Server>(rt::String("bob"), 0);
  // Unlike the repeated start on the running host, which returns true, a start by a different
  // Server is refused and leaves the instance as it was.
  EXPECT_FALSE(other->start(nullptr));
  EXPECT_FALSE(other->thread());
  EXPECT_EQ(Server::instance.get(), host.get());
  EXPECT_EQ(host->users()->length(), 1);
  EXPECT_TRUE(host->stop());
  // Stopping a stopped session still returns true.
  EXPECT_TRUE(host->stop());
  EXPECT_EQ(host->users()->length(), 0);
  // Announced once each: the second start and stop change nothing.
  EXPECT_EQ(told, (std::vector<std::string>{"start", "stop"}));
}

// The host's own player is named by its object id on the wire, as a joined
// player is: the session gives it one as it starts, unless it has one.
class ServerSessionHostPlayerTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ServerThread::autoRun = false;
  }
  void TearDown() override {
    if (Server::instance) Server::instance->stop();
    Server::instance = nullptr;
    ServerThread::autoRun = true;
    LocalPlayerFixture::TearDown();
  }
};

TEST_F(ServerSessionHostPlayerTest, StartingGivesTheHostsPlayerAnIdThatResolvesAndKeepsOneItHas) {
  rt::Ref<mining::Player> me = local();
  // A negative id means none is assigned; zero and up are real ids.
  ASSERT_LT(me->__id, 0) << "a game played alone gives its player no id";
  auto host = rt::make<Server>(rt::String("ann"), 0);
  ASSERT_TRUE(host->start(me));
  ASSERT_GE(me->__id, 0);
  EXPECT_EQ(mining::world::Object::getById(me->__id).get(), me.get());
  const int32_t id = me->__id;
  EXPECT_TRUE(host->stop());

  rt::Ref<mining::Player> other = remote();
  // The id is assigned before the start, so this session meets a player that already holds one.
  other->__assignId();
  EXPECT_NE(other->__id, id) << "a later object takes another id";
  const int32_t kept = other->__id;
  auto again = rt::make<Server>(rt::String("ann"), 0);
  ASSERT_TRUE(again->start(other));
  EXPECT_EQ(other->__id, kept) << "an id the player holds stays";
  EXPECT_TRUE(again->stop());
}

TEST_F(ServerSessionTest, APortInUseEndsTheSession) {
  ServerThread::autoRun = true;
  // Held until the test returns, so its port stays occupied throughout.
  auto taken = testnet::startedServer();
  ASSERT_TRUE(taken);
  auto old = ServerThread::makeSocketServer;
  ServerThread::makeSocketServer = [] {
    return std::make_unique<orvex::network::SocketServer>(orvex::network::Address::loopback());
  };
  auto host = rt::make<Server>(rt::String("ann"), taken->port());
  // The start itself succeeds although the port is taken; the failure only shows later, while
  // frames are handled.
  ASSERT_TRUE(host->start(nullptr));
  // Each poll handles a frame on the test's thread, and the wait ends once the session has cleared
  // the instance.
  EXPECT_TRUE(testnet::waitFor([&] {
    host->handle_frame();
    return !Server::instance;
  }));
  EXPECT_FALSE(host->hosting());
  ServerThread::makeSocketServer = old;
}

class ServerDepartureTest : public nettest::HostFixture {};

TEST_F(ServerDepartureTest, ADepartureRunsOnceAndDisconnectAllLeavesTheHostAlone) {
  std::vector<std::string> told;
  for (rt::Atom a : {Server::CONNECT, Server::DISCONNECT})
    host->addEventListener(a, rt::fn([&told](rt::Ref<rt::Event> e) {
      told.push_back(e->type.std() + " " + rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
    }));
  auto b = player(), c = player();
  login("1:100", "bob", b);
  login("1:200", "cid", c);
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(b));
  app->remotePlayers->set(rt::String("cid"), rt::Dynamic(c));
  EXPECT_TRUE(host->isConnected(b));
  EXPECT_FALSE(host->isConnected(hostPlayer));
  // Set once for two departures, and expected to be empty after both.
  Server::setDisconnectReason("reject");
  host->disconnectAll();
  EXPECT_FALSE(host->handlerOf("bob"));
  EXPECT_FALSE(host->handlerOf("cid"));
  EXPECT_TRUE(Server::disconnectReason().empty()) << "logged and cleared by the departure";
  EXPECT_FALSE(host->isConnected(b));
  // The player has already departed, so the kick returns null and adds no second "disconnect bob"
  // to the list checked below.
  EXPECT_TRUE(host->kick(b).isNull());
  // The host's own name is never departed.
  EXPECT_EQ(host->users()->get(0).std(), "ann");
  EXPECT_EQ(told, (std::vector<std::string>{"connect bob", "connect cid", "disconnect bob", "disconnect cid"}));
}

}  // namespace
