// Admission that strangers cannot hold or borrow, against scripted peers:
// parked strangers keep no returning player out, a proven owner takes its
// name back from a stranger waiting under it, a login cut before its world
// arrived leaves the record's key, and a recorded proof is worth nothing at
// the next login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/LoginSecret.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/ui/Prompt.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::LoginSecret;
using mining::network::ServerThread;
using Bytes = std::vector<uint8_t>;

class ClientHandlerAdmissionTest : public nettest::HostFixture {
 protected:
  // A record kept under `name` whose key is the digest of `secret`.
  rt::Ref<mining::Player> keyed(const std::string& name, const Bytes& secret) {
    auto p = player();
    p->__ban_data = LoginSecret::digest(secret);
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    return p;
  }
  rt::String keyOf(const std::string& name) {
    return app->remotePlayers->get(rt::String(name)).as<mining::Player>()->__ban_data;
  }
  // The world reached the end marker; the secret issued after it.
  static bool gotWorld(const nettest::RecordingSocket& s) {
    const auto m = s.messages();
    return !m.empty() && m.back().size() >= 2 && m.back()[0] == 0xFF && m.back()[1] == 0xFF;
  }
  static Bytes issued(const nettest::RecordingSocket& s) {
    const auto m = s.messages();
    if (!gotWorld(s) || m.back().size() != 2 + LoginSecret::kBytes) return {};
    return Bytes(m.back().begin() + 2, m.back().end());
  }
  // Ends the logged-in peer under `name` and lets the host see it go.
  void leave(const std::string& name) {
    if (ClientHandler* h = handler(name)) h->onDisconnect();
    thread->updateTimeout(0);
    host->handle_frame();
  }
  int prompts() {
    int n = 0;
    for (const auto& [key, peer] : thread->peers)
      if (auto h = host->handlerOf(static_cast<ClientHandler*>(peer.get())->user); h && h->prompt()) ++n;
    return n;
  }
};

// Sixteen connections, four from each of four addresses, name themselves
// and say nothing more. Strangers waiting for the host are capped: an
// address may have several only while fewer than ServerThread::kCrowded
// wait, then one; the others are refused "full". The host's player sees one
// prompt, and a returning player that proves its record gets in at once.
// Connections that never give a name are capped in all by ending the
// oldest of the address with the most, so a newcomer from elsewhere still
// gets its turn.
TEST_F(ClientHandlerAdmissionTest, ParkedStrangersKeepNoReturningPlayerOut) {
  struct Order {
    const char* what;
    bool byAddress;  // all four of an address, then the next address
    int waiting;
  } orders[] = {{"one of each address in turn", false, 4}, {"address by address", true, 4 + 3}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.what);
    std::vector<std::shared_ptr<nettest::RecordingSocket>> parked;
    for (int k = 0; k < 16; ++k) {
      const int a = o.byAddress ? k / 4 : k % 4, i = o.byAddress ? k % 4 : k / 4;
      parked.push_back(connect(std::to_string(20 + a) + ":" + std::to_string(i) + (o.byAddress ? "1" : "2"),
                               "moth" + std::to_string(k) + (o.byAddress ? "b" : "a")));
    }
    thread->drain();
    host->handle_frame();
    int refused = 0;
    for (const auto& s : parked) refused += sent(*s).back() == Bytes{4} ? 1 : 0;
    EXPECT_EQ(refused, 16 - o.waiting);
    EXPECT_EQ(thread->strangers, o.waiting);
    EXPECT_EQ(prompts(), 1) << "the prompts show one at a time";
    EXPECT_EQ(thread->connections, 1);
    for (const auto& [key, peer] : thread->peers) static_cast<ClientHandler*>(peer.get())->onDisconnect();
    thread->updateTimeout(0);
    host->handle_frame();
    EXPECT_EQ(thread->strangers, 0);
  }
  // Parked once more, one of each address in turn.
  for (int k = 0; k < 16; ++k) connect(std::to_string(20 + k % 4) + ":" + std::to_string(k / 4) + "3", "moth" + std::to_string(k));
  thread->drain();
  host->handle_frame();
  ASSERT_EQ(thread->strangers, 4);

  const Bytes secret = LoginSecret::make();
  keyed("vole", secret);
  auto vole = connectProving("30:1", "vole", secret);
  thread->drain();
  EXPECT_TRUE(gotWorld(*vole)) << "in at once beside the waiting strangers";
  EXPECT_EQ(thread->connections, 2);

  // Silent connections from many addresses: the cap in all holds, the
  // oldest go, the newest stays.
  std::vector<std::shared_ptr<nettest::RecordingSocket>> silent;
  for (int a = 0; a < ServerThread::kMaxWaiting + 4; ++a) silent.push_back(connect("40." + std::to_string(a) + ":1", std::vector<Bytes>{}));
  thread->pass();
  EXPECT_EQ(thread->waiting, ServerThread::kMaxWaiting);
  EXPECT_EQ(silent.front()->closes, 1);
  EXPECT_EQ(silent.back()->closes, 0);
}

// A stranger waiting under a returning player's name: a proof by the
// record's digest ends the stranger's login ("exists") and logs the owner
// in; a wrong proof or none gets "exists" and leaves the stranger waiting.
TEST_F(ClientHandlerAdmissionTest, AProvenOwnerTakesItsNameBackFromAWaitingStranger) {
  const Bytes secret = LoginSecret::make();
  keyed("vole", secret);
  auto squatter = connect("50:1", "vole");
  thread->drain();
  ASSERT_TRUE(host->handlerOf("vole") && host->handlerOf("vole")->prompt()) << "a stranger, asked about";
  auto bare = connect("51:1", "vole");
  auto wrong = connectProving("52:1", "vole", LoginSecret::make());
  thread->drain();
  host->handle_frame();
  thread->drain();
  EXPECT_EQ(sent(*bare).back(), Bytes{1});
  EXPECT_EQ(sent(*wrong).back(), Bytes{1});
  EXPECT_EQ(squatter->closes, 0) << "the stranger still waits";

  auto owner = connectProving("53:1", "vole", secret);
  for (int i = 0; i < 3; ++i) {
    thread->drain();
    thread->updateTimeout(0);
    host->handle_frame();
  }
  EXPECT_EQ(sent(*squatter).back(), Bytes{1}) << "the stranger's login ends with exists";
  EXPECT_EQ(squatter->closes, 1);
  EXPECT_TRUE(gotWorld(*owner)) << "the owner gets in with its character";
  EXPECT_EQ(prompts(), 0) << "the stranger's prompt closed";
  EXPECT_EQ(thread->strangers, 0);
  EXPECT_EQ(handler("vole")->peerAddress, "53");
}

// A login cut after the world was sent and before the peer played: the
// record keeps its key, so the old secret still proves it; the secret the
// cut login handed over proves it too (it may have arrived), and then
// becomes the key. A login that plays commits its new secret.
TEST_F(ClientHandlerAdmissionTest, ACutLoginLeavesTheRecordsKey) {
  const Bytes first = LoginSecret::make();
  keyed("vole", first);
  auto cut = connectProving("60:1", "vole", first);
  thread->drain();
  const Bytes second = issued(*cut);
  ASSERT_EQ(second.size(), LoginSecret::kBytes);
  leave("vole");
  EXPECT_EQ(keyOf("vole"), LoginSecret::digest(first)) << "the cut login left the key";

  auto again = connectProving("60:2", "vole", first);
  thread->drain();
  EXPECT_TRUE(gotWorld(*again)) << "the old secret still proves the record";
  const Bytes third = issued(*again);
  leave("vole");

  auto arrived = connectProving("60:3", "vole", second);
  thread->drain();
  EXPECT_TRUE(gotWorld(*arrived)) << "a secret the host issued and a peer proves counts";
  EXPECT_EQ(keyOf("vole"), LoginSecret::digest(second)) << "and is the key from then on";
  const Bytes fourth = issued(*arrived);
  handler("vole")->onUnreliableMessage(Bytes(18, 0), 0, 18, 0);
  host->handle_frame();
  EXPECT_EQ(keyOf("vole"), LoginSecret::digest(fourth)) << "the peer played: its new secret is the key";
  leave("vole");

  for (const Bytes& stale : {first, second, third}) {
    auto late = connectProving("61:1", "vole", stale);
    thread->drain();
    EXPECT_FALSE(gotWorld(*late));
    EXPECT_TRUE(host->handlerOf("vole") && host->handlerOf("vole")->prompt()) << "an old secret is a stranger's";
    leave("vole");
  }
}

// The name message of a proving login, sent again on a new connection (a
// recording of it), finds another nonce there: the peer is a stranger.
TEST_F(ClientHandlerAdmissionTest, AReplayedProofIsAStrangers) {
  const Bytes secret = LoginSecret::make();
  keyed("vole", secret);
  auto sock = std::make_shared<nettest::RecordingSocket>();
  scripted->waiting.emplace_back("70:1", sock);
  thread->updateTimeout(0);
  const Bytes nonce = nonceOf(*sock);
  ASSERT_EQ(nonce.size(), LoginSecret::kNonceBytes);
  const Bytes recorded = LoginSecret::nameMessage("vole", LoginSecret::proof(secret, nonce, "vole"));
  for (const Bytes& m : {nettest::text("np"), recorded}) scripted->stream.emplace_back("70:1", peer_fixture::frame(m));
  poll();
  host->handle_frame();
  thread->drain();
  ASSERT_TRUE(gotWorld(*sock));
  leave("vole");

  auto replay = connect("71:1", {nettest::text("np"), recorded});
  thread->drain();
  EXPECT_NE(nonceOf(*replay), nonce) << "each login its own nonce";
  EXPECT_FALSE(gotWorld(*replay));
  EXPECT_TRUE(host->handlerOf("vole") && host->handlerOf("vole")->prompt());
}

}  // namespace
