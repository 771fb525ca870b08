// A joined player's honest moves are all taken by the host, which holds each
// joined player to where its game could have put it: Kit walks, digs down
// and falls into its hole, is taken to the hamlet and back to the meadow by
// the loaded data's own teleports (their targets, as the warden's path and
// the hamlet's signpost give them), and walks on. The host refuses nothing
// (no "Message Error" in either log) and both games' digests agree.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

using namespace multiplayer_programs;

class HonestMovesProgramTest : public MultiplayerProgramFixture {};

// Frames: the host lets Kit in at its 1500; Kit confirms its look at its
// 1600, walks right from 1700, digs down from 1760 to 1840 (falling into
// the hole it digs), is taken to the hamlet's target at 1900 and back to the
// meadow's at 2300 (through the developer console, as the data's scripts
// do), walks left from 2600, writes its digest at 2900 and leaves at 3900.
// The host writes its digest at 3600, once Kit's is written, and ends at
// 4600, once Kit is gone.
TEST_F(HonestMovesProgramTest, WalkingFallingAndTheDatasTeleportsAreTakenAndBothGamesAgree) {
  constexpr int kJoinerDigest = 2900, kHostDigest = 3600;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path hostDigest = dir_ / "host.digest", joinerDigest = dir_ / "joiner.digest";
  const std::string hostInput =
      onceLogSays(kHostDigest - 10, "joiner.log", "Digest at frame " + std::to_string(kJoinerDigest) + ":") +
      waitFor(4500, "joiner_gone");
  Started* hosting = startHost("honest_host", hostInput, 4600, port,
                               {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  // (The console's line is typed in pieces of 30 characters, none of which
  // may end in a blank: hence "5.0".)
  const std::string play =
      "1700 key down Right\n1740 key up Right\n1760 key down Down\n1840 key up Down\n" +
      quarry_route::console(1900, R"(<teleport area="hamlet" x="-26" y="0"/>)") +
      quarry_route::console(2300, R"(<teleport area="meadow" x="5.0" y="0"/>)") + "2600 key down Left\n2630 key up Left\n";
  Started& joiner =
      start("honest_joiner", dir_ / "joiner_home",
            joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) + onceInTheWorld(1690, "joiner.log") +
                play + onceLogSays(3890, "program.log", "Digest at frame " + std::to_string(kHostDigest) + ":"),
            3900, dir_ / "joiner.log", 30, port,
            {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", joinerDigest.string()});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3) * kSlowdown), 0);
  signal("joiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);

  const std::string joined = logOf("joiner.log"), hosted = log();
  expectNoErrors({joined, hosted});
  EXPECT_EQ(hosted.find("Message Error"), std::string::npos) << tail(hosted, 4000);
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
  const std::string joinerHash = digestIn(joined, kJoinerDigest), hostHash = digestIn(hosted, kHostDigest);
  ASSERT_FALSE(joinerHash.empty()) << tail(joined, 4000);
  ASSERT_FALSE(hostHash.empty()) << tail(hosted, 4000);
  const std::string joinerListing = readFile(joinerDigest), hostListing = readFile(hostDigest);
  EXPECT_NE(hostListing.find("player Kit "), std::string::npos) << hostListing.substr(0, 2000);
  EXPECT_NE(joinerListing.find("item grass "), std::string::npos) << "the joined player dug its hole";
  EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                  << missingLines(joinerListing, hostListing) << "only on the host:\n"
                                  << missingLines(hostListing, joinerListing);
}

}  // namespace
