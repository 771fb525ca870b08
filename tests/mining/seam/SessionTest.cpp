// The session face the lower folders ask: the network layer answers it from
// start-up for the session that runs, a test's installed face answers
// `current()` but never `live()`, and the events the lower folders send are
// the network layer's own (none without its makers).
#include <gtest/gtest.h>

#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/SessionEvents.hpp"

namespace {

using mining::seam::Session;
using mining::seam::SessionEvents;

// A face that says this game is joined, as a test's fake session does.
class JoinedFace : public Session {
 public:
  bool joined() override { return true; }
};

TEST(SessionTest, ATestsFaceAnswersCurrentButNotTheRunningSession) {
  ASSERT_FALSE(Session::live().joined());
  ASSERT_FALSE(Session::live().hosting());
  Session::use(rt::make<JoinedFace>());
  const bool current = Session::current().joined(), live = Session::live().joined();
  const bool running = Session::live().running();
  Session::use(nullptr);
  EXPECT_TRUE(current);
  EXPECT_FALSE(live);
  EXPECT_FALSE(running);
  EXPECT_EQ(&Session::current(), &Session::live());
}

TEST(SessionTest, TheSentEventsAreTheNetworkLayersAndNoneWithoutItsMakers) {
  auto asked = SessionEvents::requestArea(rt::String("mine")).as<mining::network::event::RequestArea>();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->id.std(), "mine");
  auto removed = SessionEvents::removeArea(rt::String("cave")).as<mining::network::event::RemoveArea>();
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->id.std(), "cave");

  const SessionEvents::Calls makers = SessionEvents::installed();
  SessionEvents::install({});
  const bool none = SessionEvents::requestArea(rt::String("mine")).isNull() &&
                    SessionEvents::removeArea(rt::String("cave")).isNull() && !SessionEvents::handlingReceived();
  SessionEvents::install(makers);
  EXPECT_TRUE(none);
}

}  // namespace
