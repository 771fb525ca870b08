// Admission that strangers cannot hold or borrow, against scripted peers:
// parked strangers keep no returning player out, a proven owner takes its
// name back from a stranger waiting under it, a record of the previous version
// takes its owner's key once, and a recorded login is worth nothing at the
// next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/ui/Prompt.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::LoginKey;
using mining::network::LoginSecret;
using Key = std::shared_ptr<const LoginKey>;
using mining::network::ServerThread;
using Bytes = std::vector<uint8_t>;

class ClientHandlerAdmissionTest : public nettest::HostFixture {
 protected:
  // A record kept under `name` that keeps `key`'s public half.
  rt::Ref<mining::Player> keyed(const std::string& name, const Key& key) {
    return kept(name, LoginKey::recordKey(key->publicKey()));
  }
  rt::Ref<mining::Player> kept(const std::string& name, const rt::String& banData) {
    auto p = player();
    p->__ban_data = banData;
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    return p;
  }
  rt::String keyOf(const std::string& name) {
    return app->remotePlayers->get(rt::String(name)).as<mining::Player>()->__ban_data;
  }
  // The world reached the end marker, and nothing came after it.
  static bool gotWorld(const nettest::RecordingSocket& s) {
    const auto m = s.messages();
    return !m.empty() && m.back() == Bytes{0xFF, 0xFF};
  }
  bool asked(const std::string& name) { return host->handlerOf(name) && host->handlerOf(name)->prompt(); }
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

  const Key key = LoginKey::generate();
  keyed("vole", key);
  auto vole = connectProving("30:1", "vole", key);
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

// A stranger waiting under a returning player's name: a signature by the
// record's key ends the stranger's login ("exists") and logs the owner in;
// another game's signature or none gets "exists" and leaves the stranger
// waiting.
TEST_F(ClientHandlerAdmissionTest, AProvenOwnerTakesItsNameBackFromAWaitingStranger) {
  const Key key = LoginKey::generate();
  keyed("vole", key);
  auto squatter = connect("50:1", "vole");
  thread->drain();
  ASSERT_TRUE(asked("vole")) << "a stranger, asked about";
  auto bare = connect("51:1", "vole");
  auto wrong = connectProving("52:1", "vole", LoginKey::generate());
  thread->drain();
  host->handle_frame();
  thread->drain();
  EXPECT_EQ(sent(*bare).back(), Bytes{1});
  EXPECT_EQ(sent(*wrong).back(), Bytes{1});
  EXPECT_EQ(squatter->closes, 0) << "the stranger still waits";

  auto owner = connectProving("53:1", "vole", key);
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

// A record of the previous version keeps the digest of the secret its owner's
// game holds. That game, now signing, shows the secret's proof once beside
// its signature: in at once, and the record keeps the game's public key in
// the digest's place (a cut login changes nothing of that). From then on
// the signature alone proves it, and the secret proves nothing: neither
// alone (what a copy of the host's save could make) nor beside another
// game's signature. A record without any key, and a game that cannot sign,
// are asked about.
TEST_F(ClientHandlerAdmissionTest, ARecordOfTheRoundBeforeTakesItsOwnersKeyOnce) {
  const Bytes secret = LoginSecret::make();
  kept("vole", LoginSecret::digest(secret));
  const Key key = LoginKey::generate();
  auto first = connectProving("60:1", "vole", key, secret);
  thread->drain();
  EXPECT_TRUE(gotWorld(*first)) << "the old proof with a signature: in at once";
  EXPECT_EQ(keyOf("vole"), LoginKey::recordKey(key->publicKey())) << "the record keeps the game's key now";
  leave("vole");
  EXPECT_EQ(keyOf("vole"), LoginKey::recordKey(key->publicKey())) << "whatever became of the login";

  auto again = connectProving("60:2", "vole", key);
  thread->drain();
  EXPECT_TRUE(gotWorld(*again)) << "the signature alone";
  leave("vole");

  for (const Key& other : {Key(), LoginKey::generate()}) {
    auto late = connectProving("61:1", "vole", other, secret);
    thread->drain();
    EXPECT_FALSE(gotWorld(*late));
    EXPECT_TRUE(asked("vole")) << "the old secret proves nothing any more";
    leave("vole");
  }
  EXPECT_EQ(keyOf("vole"), LoginKey::recordKey(key->publicKey()));

  kept("wren", LoginSecret::digest(secret));
  auto old = connectProving("62:1", "wren", Key(), secret);
  thread->drain();
  EXPECT_TRUE(asked("wren")) << "a game that cannot sign is asked about";
  leave("wren");
  kept("kit", rt::String());
  auto unkeyed = connectProving("63:1", "kit", LoginKey::generate());
  thread->drain();
  EXPECT_TRUE(asked("kit")) << "a record without a key proves nobody";
}

// The name message of a signed login, sent again on a new connection (a
// recording of it), finds another nonce there: the peer is a stranger.
TEST_F(ClientHandlerAdmissionTest, AReplayedLoginIsAStrangers) {
  const Key key = LoginKey::generate();
  keyed("vole", key);
  auto sock = std::make_shared<nettest::RecordingSocket>();
  scripted->waiting.emplace_back("70:1", sock);
  thread->updateTimeout(0);
  const Bytes nonce = nonceOf(*sock);
  ASSERT_EQ(nonce.size(), LoginSecret::kNonceBytes);
  ASSERT_EQ(hostIdOf(*sock).size(), LoginSecret::kHostIdBytes);
  const Bytes recorded = nameFor(*sock, "vole", key);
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
  EXPECT_TRUE(asked("vole"));
}

}  // namespace
