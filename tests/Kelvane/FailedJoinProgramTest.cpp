// A join that fails before the login tells the player why in the
// multiplayer dialog: an information box over it says that the game could
// not be reached (nothing listens on the port), or gives the host's refusal,
// or that the host stopped answering (it never sends its mod list).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "support/ScriptedPeer.hpp"

namespace {

using namespace multiplayer_programs;

class FailedJoinProgramTest : public MultiplayerProgramFixture {};

TEST_F(FailedJoinProgramTest, NoHostOnThePortSaysTheGameCouldNotBeReached) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  // Nothing listens on the port: the address is confirmed at 245, the box
  // is open well before the last frame.
  Started& joiner = start("no_host_joiner", dir_ / "joiner_home", joinAs("Kit"), 330, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  ASSERT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  const std::string joined = logOf("joiner.log");
  EXPECT_NE(joined.find("Multiplayer: the join failed: Could not reach the game."), std::string::npos) << joined;
  expectNoErrors({joined});
  expectLooksAs(joiner.shot, "multiplayer_join_failed");
}

TEST_F(FailedJoinProgramTest, ARefusalAndASilentHostSayWhy) {
  struct Case {
    const char* name;
    std::vector<testsupport::Frame> script;
    int frames;
    const char* said;
  };
  // A one-byte message is a refusal: 4 is "full". A host that sends nothing
  // is left once the mod list's deadline has passed.
  for (const Case& c : {Case{"refused", {{4}}, 330, "Could not join the game: the game is full."},
                        Case{"silent", {}, 1200, "Could not join the game: the game stopped answering."}}) {
    SCOPED_TRACE(c.name);
    const int port = freePortPair();
    ASSERT_GT(port, 0) << "no free port pair";
    testsupport::Host host(port, c.script, std::chrono::minutes(3));
    ASSERT_TRUE(host.listening());
    const std::string log = std::string(c.name) + ".log";
    Started& joiner = start(std::string(c.name) + "_joiner", dir_ / (std::string(c.name) + "_home"), joinAs("Kit"),
                            c.frames, dir_ / log, 30, port);
    ASSERT_GT(joiner.pid, 0);
    ASSERT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
    EXPECT_GE(host.accepted(), 1);
    const std::string joined = logOf(log.c_str());
    EXPECT_NE(joined.find(std::string("Multiplayer: the join failed: ") + c.said), std::string::npos) << joined;
    expectNoErrors({joined});
  }
}

}  // namespace
