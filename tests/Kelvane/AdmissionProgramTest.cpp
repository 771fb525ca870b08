// Admission that strangers cannot hold or borrow, against the real hosting
// program with raw peers on several loopback addresses (127.0.0.2 ...
// 127.0.0.10): parked strangers, a squatter on a returning player's name, a
// login cut before its world's end and a replayed login neither keep the
// returning player out nor log in as it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using namespace multiplayer_programs;
using Frame = testsupport::Frame;
using mining::network::LoginKey;
using std::chrono::seconds;

class AdmissionProgramTest : public MultiplayerProgramFixture {};

// Whether the host's answer to the name is the player list of a returning
// player (deflated, save version 81) that holds `name` with its record: it
// was let in at once, with its character, not asked for a new one.
bool returnedAs(const std::optional<Frame>& answer, const std::string& name) {
  if (!answer || answer->size() < 2) return false;
  std::vector<uint8_t> plain;
  try {
    plain = rt::io::Zlib::inflate(answer->data(), answer->size(), rt::io::Zlib::Format::Zlib, 64 << 20);
  } catch (...) {
    return false;
  }
  if (plain.size() < 2 || plain[0] != 81 || plain[1] != 0) return false;
  Frame tag{static_cast<uint8_t>(name.size()), 0};
  tag.insert(tag.end(), name.begin(), name.end());
  auto at = std::search(plain.begin(), plain.end(), tag.begin(), tag.end());
  if (at == plain.end() || plain.end() - at < static_cast<std::ptrdiff_t>(tag.size() + 2)) return false;
  at += static_cast<std::ptrdiff_t>(tag.size());
  return !(at[0] == 0xFF && at[1] == 0xFF);
}

// "Vole" joins first as a stranger from 127.0.0.2, signing with its game's
// key; the host lets it in at its frame 1500, and nothing follows the
// world's end marker. Then, while sixteen connections (four from each of
// 127.0.0.3 ... 6) have named themselves and wait, and a stranger from
// 127.0.0.7 waits under "Vole", Vole returns from 127.0.0.8 signing again:
// it is let in at once, with its character, and the stranger under its name
// gets "exists". A login of Vole cut after its first world message changes
// nothing, so Vole's key still lets it in at once; the name message of that
// login, sent again from 127.0.0.2, lets nobody in. Twelve of the parked
// sixteen (one of each address in turn) were refused "full" at once (once
// four wait, one stranger per address waits),
// the other four are told "timeout" (each waits at most the host's minute
// in line and one at its own prompt), and the host's save keeps Vole's
// public key alone.
TEST_F(AdmissionProgramTest, ParkedStrangersASquatterACutLoginAndAReplayKeepNobodyOutAndLetNobodyIn) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("admission_host", "", 6000, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;

  const std::shared_ptr<const LoginKey> held = LoginKey::generate();
  ASSERT_TRUE(held);
  {
    LoggedInPeer first(port, "127.0.0.2");
    ASSERT_TRUE(first.open()) << "127.0.0.2 reaches the host";
    ASSERT_TRUE(first.logIn("Vole", seconds(240), held)) << "the host lets Vole in at its frame 1500";
    EXPECT_EQ(first.hostId().size(), LoginKey::kHostIdBytes) << "the host's identity after its nonce";
    EXPECT_EQ(first.endMarker(), (Frame{0xFF, 0xFF})) << "nothing secret after the end marker";
  }

  std::vector<std::unique_ptr<LoggedInPeer>> parked;
  for (int i = 0; i < 4; ++i)
    for (int a = 3; a <= 6; ++a) {
      const std::string from = "127.0.0." + std::to_string(a);
      parked.push_back(std::make_unique<LoggedInPeer>(port, from.c_str()));
      ASSERT_TRUE(parked.back()->introduce("Moth" + std::to_string(a) + std::to_string(i))) << from;
    }
  int full = 0;
  std::vector<LoggedInPeer*> waiting;
  for (auto& p : parked) {
    const std::optional<Frame> answer = p->next(std::chrono::milliseconds(3000));
    if (answer && *answer == Frame{4})
      ++full;
    else
      waiting.push_back(p.get());
  }
  EXPECT_EQ(full, 12) << "once four wait, one stranger per address waits for the host";

  LoggedInPeer squatter(port, "127.0.0.7");
  ASSERT_TRUE(squatter.introduce("Vole"));
  EXPECT_FALSE(squatter.next(std::chrono::milliseconds(1500))) << "a stranger under Vole's name waits";

  {
    LoggedInPeer vole(port, "127.0.0.8");
    ASSERT_TRUE(vole.introduceSigning("Vole", held));
    EXPECT_TRUE(returnedAs(vole.next(std::chrono::seconds(30)), "Vole")) << "in at once, with its character";
    ASSERT_TRUE(vole.readWorld(seconds(60)));
    const std::optional<Frame> ended = squatter.next(std::chrono::seconds(20));
    EXPECT_TRUE(ended && *ended == Frame{1}) << "the stranger under Vole's name gets exists";
  }

  Frame recorded;
  {
    LoggedInPeer cut(port, "127.0.0.9");
    ASSERT_TRUE(cut.introduceSigning("Vole", held));
    EXPECT_TRUE(returnedAs(cut.next(std::chrono::seconds(30)), "Vole"));
    recorded = cut.named();
    // The connection ends here, before the world's end was read.
  }
  {
    // The host may still be seeing the cut login go ("exists" meanwhile):
    // its name is free within a few seconds.
    std::unique_ptr<LoggedInPeer> back;
    std::optional<Frame> answer;
    for (int attempt = 0; attempt < 20; ++attempt) {
      back = std::make_unique<LoggedInPeer>(port, "127.0.0.10");
      ASSERT_TRUE(back->introduceSigning("Vole", held));
      answer = back->next(std::chrono::seconds(10));
      if (!(answer && *answer == Frame{1})) break;
    }
    EXPECT_TRUE(returnedAs(answer, "Vole")) << "Vole's key still lets it in at once";
    ASSERT_TRUE(back->readWorld(seconds(60)));
  }

  {
    LoggedInPeer replay(port, "127.0.0.2");
    ASSERT_TRUE(replay.introduceAs(recorded));
    const std::optional<Frame> answer = replay.next(std::chrono::seconds(10));
    EXPECT_FALSE(returnedAs(answer, "Vole")) << "a recorded login lets nobody in";
    EXPECT_TRUE(!answer || answer->size() == 1) << "at most a refusal";
  }

  // The strangers still waiting are told "timeout" within their minutes.
  for (LoggedInPeer* p : waiting) {
    std::optional<Frame> last;
    for (int i = 0; i < 8 && !p->closed(); ++i)
      if (std::optional<Frame> m = p->next(std::chrono::seconds(30))) last = m;
    EXPECT_TRUE(p->closed()) << "a parked stranger outlived the host's minute";
    EXPECT_TRUE(last && *last == Frame{6}) << "timeout";
  }

  EXPECT_EQ(finish(host, std::chrono::minutes(6)), 0);
  expectNoErrors({log()});
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.remotePlayers && game.remotePlayers->exists(rt::String("Vole")));
  auto saved = game.remotePlayers->get(rt::String("Vole")).as<mining::Player>();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->__ban_data, LoginKey::recordKey(held->publicKey())) << "Vole's public key alone";
}

}  // namespace
