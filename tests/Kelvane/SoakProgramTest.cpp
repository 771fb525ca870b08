// A host and a joined game playing over a lossy network: the joiner reaches
// the host through the network-condition relay, which loses 5% of the
// datagrams each way, delays them by 10 to 20 ms and sends some out of
// order (the stream goes through whole). The joined player walks and digs a
// little; once its input has ended and the world has settled, each program
// writes the digest of its world, and the two agree: every change the joined
// game made reached the host, and the host's world reached the joined game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "support/LossyRelay.hpp"

namespace {

using namespace multiplayer_programs;

class SoakProgramTest : public MultiplayerProgramFixture {
 protected:
  std::string read(const std::filesystem::path& path) const {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The hash a program printed ("Digest at frame N: HASH"), or empty.
  static std::string digestIn(const std::string& log, int frame) {
    const std::string mark = "Digest at frame " + std::to_string(frame) + ": ";
    const size_t at = log.find(mark);
    return at == std::string::npos ? std::string() : log.substr(at + mark.size(), 16);
  }
  // The lines of `a` that `b` lacks, for the failure's message.
  static std::string missingLines(const std::string& a, const std::string& b) {
    std::string out;
    size_t start = 0;
    for (size_t end; (end = a.find('\n', start)) != std::string::npos && out.size() < 4000; start = end + 1) {
      const std::string line = a.substr(start, end - start + 1);
      if (b.find(line) == std::string::npos) out += line;
    }
    return out;
  }
};

// Frames: the host lets the joiner in at its frame 1500 (as in the other
// multiplayer tests); the joiner, started once the host listens (its frame 0
// near the host's 460), confirms its appearance at its frame 1600, steps
// right and digs down from 1700, and stops at 1790. It writes its digest at
// its frame 2000 and leaves at 3000; the host writes its own at its frame
// 2900 and ends at 3900. So the host's digest comes after the joiner's and
// the joiner leaves before the host ends as long as the joiner's frame 0
// falls before the host's 900: the joiner's start may lag the host's
// listening by some 14 seconds.
TEST_F(SoakProgramTest, AHostAndAJoinerAgreeOnTheWorldOverALossyNetwork) {
  constexpr int kJoinerDigest = 2000, kHostDigest = 2900;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path hostDigest = dir_ / "host.digest", joinerDigest = dir_ / "joiner.digest";
  Started* hosting = startHost("soak_host", "", 3900, port,
                               {"--digest-at", std::to_string(kHostDigest), "--digest-file", hostDigest.string()});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  testsupport::LossyRelay relay(port, {.loss = 0.05, .delayMs = 10, .jitterMs = 10, .reorder = 0.05}, 11,
                                std::chrono::minutes(5));
  const std::string walkAndDig = "1700 key down Right\n1712 key down Down\n1716 key up Right\n1790 key up Down\n";
  Started& joiner = start("soak_joiner", dir_ / "joiner_home", joinAs("Kit") + lookConfirmed(1600) + walkAndDig,
                          3000, dir_ / "joiner.log", 30, relay.port(),
                          {"--digest-at", std::to_string(kJoinerDigest), "--digest-file", joinerDigest.string()});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  relay.stop();

  const std::string joined = logOf("joiner.log"), hosted = log();
  expectNoErrors({joined, hosted});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner stayed until it left by itself";
  const std::string joinerHash = digestIn(joined, kJoinerDigest), hostHash = digestIn(hosted, kHostDigest);
  ASSERT_FALSE(joinerHash.empty()) << joined;
  ASSERT_FALSE(hostHash.empty());
  const std::string joinerListing = read(joinerDigest), hostListing = read(hostDigest);
  // Both games list both players, the one who joined having dug.
  EXPECT_NE(hostListing.find("player Kit "), std::string::npos) << hostListing.substr(0, 2000);
  EXPECT_NE(joinerListing.find("player Wren "), std::string::npos) << joinerListing.substr(0, 2000);
  EXPECT_NE(joinerListing.find("item grass "), std::string::npos) << "the joined player dug grass";
  EXPECT_EQ(joinerHash, hostHash) << "only on the joined game:\n"
                                  << missingLines(joinerListing, hostListing) << "only on the host:\n"
                                  << missingLines(hostListing, joinerListing);
  // The datagrams went through the relay, and it lost some of them.
  const auto up = relay.counts(testsupport::LossyRelay::kToHost), down = relay.counts(testsupport::LossyRelay::kToJoiner);
  EXPECT_EQ(relay.linksAccepted(), 1);
  EXPECT_GT(up.forwarded, 0u);
  EXPECT_GT(down.forwarded, 0u);
  EXPECT_GT(up.dropped + down.dropped, 0u);
  EXPECT_GT(up.streamBytes, 0u);
  if (HasFailure()) ADD_FAILURE() << "joiner log:\n" << joined;
}

}  // namespace
