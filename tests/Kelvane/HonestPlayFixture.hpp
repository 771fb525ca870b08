#pragma once
// A fixture for program tests of a joined player's honest play: a host and
// a joined game (Kit) side by side, Kit plays a scripted part, both write
// their digests, and the test checks that the host refused nothing of it
// and that both games' worlds agree.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"

namespace multiplayer_programs {

class HonestPlayFixture : public MultiplayerProgramFixture {
 protected:
  // What both games listed at their digests.
  struct Listings {
    std::string host, joiner;
  };

  // The host lets Kit in at its 1500; Kit confirms its look at its 1600 and
  // plays `play` from its 1700 on, writes its digest at `joinerDigest` and
  // leaves at `joinerDigest` + 1000, once the host's is written; the host
  // writes its digest at `joinerDigest` + 700, once Kit's is written, and
  // ends 1000 frames after that, once Kit is gone. Nothing is refused and
  // both digests agree. `more` are further arguments of both programs (a
  // data folder of a mod both load, say).
  Listings playAndCompare(const std::string& play, int joinerDigest, const std::vector<std::string>& more = {}) {
    const int hostDigest = joinerDigest + 700, joinerEnd = joinerDigest + 1000, hostEnd = hostDigest + 1000;
    const int port = freePortPair();
    EXPECT_GT(port, 0) << "no free port pair";
    if (port <= 0) return {};
    const std::filesystem::path hostFile = dir_ / "host.digest", joinerFile = dir_ / "joiner.digest";
    const std::string hostInput =
        onceLogSays(hostDigest - 10, "joiner.log", "Digest at frame " + std::to_string(joinerDigest) + ":") +
        waitFor(hostEnd - 100, "joiner_gone");
    std::vector<std::string> hostArgs{"--digest-at", std::to_string(hostDigest), "--digest-file", hostFile.string()};
    std::vector<std::string> joinerArgs{"--digest-at", std::to_string(joinerDigest), "--digest-file", joinerFile.string()};
    hostArgs.insert(hostArgs.end(), more.begin(), more.end());
    joinerArgs.insert(joinerArgs.end(), more.begin(), more.end());
    Started* hosting = startHost("honest_host", hostInput, hostEnd, port, hostArgs);
    EXPECT_TRUE(hosting);
    if (!hosting) return {};
    Started& host = *hosting;
    Started& joiner =
        start("honest_joiner", dir_ / "joiner_home",
              joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) + onceInTheWorld(1690, "joiner.log") +
                  play + onceLogSays(joinerEnd - 10, "program.log", "Digest at frame " + std::to_string(hostDigest) + ":"),
              joinerEnd, dir_ / "joiner.log", 30, port, joinerArgs);
    EXPECT_GT(joiner.pid, 0);
    if (joiner.pid <= 0) return {};
    EXPECT_EQ(finish(joiner, std::chrono::minutes(3) * kSlowdown), 0);
    signal("joiner_gone");
    EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);

    const std::string joined = logOf("joiner.log"), hosted = log();
    expectNoErrors({joined, hosted});
    EXPECT_EQ(hosted.find("Message Error"), std::string::npos) << tail(hosted, 4000);
    EXPECT_EQ(hosted.find("position from Kit"), std::string::npos) << "a move of Kit was refused";
    EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
    const std::string joinerHash = digestIn(joined, joinerDigest), hostHash = digestIn(hosted, hostDigest);
    EXPECT_FALSE(joinerHash.empty()) << tail(joined, 4000);
    EXPECT_FALSE(hostHash.empty()) << tail(hosted, 4000);
    Listings out{readFile(hostFile), readFile(joinerFile)};
    EXPECT_NE(out.host.find("player Kit "), std::string::npos) << out.host.substr(0, 2000);
    EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                    << missingLines(out.joiner, out.host) << "only on the host:\n"
                                    << missingLines(out.host, out.joiner);
    return out;
  }
};

}  // namespace multiplayer_programs
