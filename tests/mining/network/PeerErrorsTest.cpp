// A peer's failed messages are folded: the first of each code is reported
// whole, later ones only counted (a line at every tenfold count), and a peer
// that keeps failing is ended with a reason and heard no more; one that
// fails now and then stays. The same holds for a joined game facing a
// hostile host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"

namespace {

using mining::network::PeerErrors;
using mining::network::Server;

double steppedNow = 0;
double stepped() { return steppedNow; }

class PeerErrorsTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    Server::registerAll();
    Server::instance = nettest::recordingServer();
    PeerErrors::reset();
    steppedNow = 0;
    PeerErrors::clock = &stepped;
  }
  void TearDown() override {
    PeerErrors::clock = nullptr;
    PeerErrors::reset();
    RemoteCopyFixture::TearDown();
  }
  // One message through `line` as the session receives it.
  static void receive(const std::vector<uint8_t>& m, mining::network::IConnection* line) {
    Server::handleEvent(m.data(), m.size(), line, nettest::users({"host", "bob", "cid"}), -1);
  }
  static int errorLines() {
    int n = 0;
    for (const std::string& l : model_test::traces())
      if (l.find("Message Error: ") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PeerErrorsTest, AFloodOfMalformedMessagesWritesAFewLinesAndEndsThePeerOnce) {
  nettest::RecordingConnection cids{rt::String("cid")};
  nettest::RecordingConnection hosts;  // a joined game's view: it names no user
  const struct {
    const char* what;
    nettest::RecordingConnection* line;
    const char* peer;
  } cases[] = {{"a joined game on the host", &cids, "cid"}, {"a hostile host on a joined game", &hosts, "host"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    // 6,144 messages: codes without a class and bodies cut short, in turn.
    for (int i = 0; i < 6144; ++i) receive(i % 2 ? std::vector<uint8_t>{40} : std::vector<uint8_t>{2, 1}, c.line);
    // The first of each code, the ended peer, the tenfold counts before the
    // end: a handful of lines.
    EXPECT_LE(errorLines(), 8);
    EXPECT_TRUE(logged(std::string("Message Error: ") + c.peer + " sent 65 failed messages in 10 s, disconnected"));
    EXPECT_EQ(c.line->failures, std::vector<std::string>{PeerErrors::kReason}) << "ended once";
    EXPECT_TRUE(PeerErrors::ended(c.peer));
    EXPECT_EQ(PeerErrors::count(c.peer, 40) + PeerErrors::count(c.peer, 2), 65) << "later ones are not even read";
    // A new session hears it again.
    PeerErrors::forget(c.peer);
    EXPECT_FALSE(PeerErrors::ended(c.peer));
  }
}

TEST_F(PeerErrorsTest, AFailureNowAndThenIsCountedPerCodeAndNeverEndsThePeer) {
  nettest::RecordingConnection cids{rt::String("cid")};
  model_test::traces().clear();
  for (int i = 0; i < 1000; ++i) {
    steppedNow += 1;  // one failure a second: 10 in any window
    receive({40}, &cids);
  }
  EXPECT_TRUE(cids.failures.empty());
  EXPECT_FALSE(PeerErrors::ended("cid"));
  EXPECT_EQ(PeerErrors::count("cid", 40), 1000);
  // The first whole, then at 10, 100 and 1000.
  EXPECT_EQ(errorLines(), 4);
  EXPECT_TRUE(logged("Message Error: 1000 messages with code 40 from cid failed (folded)"));
}

}  // namespace
