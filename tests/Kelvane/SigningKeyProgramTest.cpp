// A returning player proves itself with the key only its own game holds,
// with real programs on this machine (127.0.0.1): nothing in the host's save
// and nothing of a recorded login logs anyone in, and a record of the round
// before (a secret's digest) is taken over by its owner's key at its first
// login.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/LossyRelay.hpp"

namespace {

using namespace multiplayer_programs;
using mining::network::LoginKey;
using mining::network::LoginSecret;
using Frame = testsupport::Frame;

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The record `from` in a save's bytes replaced by `to` (each a string: u16
// length and its bytes); false when it is not there once.
bool replaceRecordString(std::vector<uint8_t>& save, const std::string& from, const std::string& to) {
  auto encoded = [](const std::string& s) {
    Frame b{static_cast<uint8_t>(s.size() & 0xFF), static_cast<uint8_t>(s.size() >> 8)};
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  const Frame f = encoded(from), t = encoded(to);
  auto at = std::search(save.begin(), save.end(), f.begin(), f.end());
  if (at == save.end() || std::search(at + 1, save.end(), f.begin(), f.end()) != save.end()) return false;
  at = save.erase(at, at + static_cast<std::ptrdiff_t>(f.size()));
  save.insert(at, t.begin(), t.end());
  return true;
}

class SigningKeyProgramTest : public MultiplayerProgramFixture {
 protected:
  // The host game on its own home again, hosting the game of its first save
  // slot: the dialog's "host", the save list's first slot confirmed.
  Started* startSavedHost(const std::string& name, const std::string& more, int frames, int port,
                          const std::filesystem::path& logFile) {
    Started& host = startAgain(name, home_,
                               kDialogWithNameByKeys + press(205, "Down") + press(215, "Right") + press(225, "Return") +
                                   press(250, "Return") + more,
                               frames, logFile, 30, port);
    if (host.pid <= 0 || !waitForHosting(host, port, std::chrono::minutes(2) * kSlowdown)) {
      ADD_FAILURE() << "the saved game is not hosted\n" << tail(readFile(logFile));
      return nullptr;
    }
    return &host;
  }
};

// First session. Kit's game joins through a relay that keeps every byte it
// sends: a stranger, let in at the host's frame 1500; it plays and ends.
// Started again from its own home it is in the host's world at once, and
// the host is asked about nobody more. The host's save keeps Kit's public
// key, and nothing of the private half its game keeps (mode 0600) in its
// home.
//
// Between the sessions the test keeps a copy of the host's save, turns
// Kit's record into one of the previous version (the digest of a secret) and
// gives Kit's game that secret for the host, as a game of the previous version
// would have kept it.
//
// Second session, the saved game hosted again. Kit's game joins: its old
// proof beside its signature takes the record over at once, no question
// asked, and the record keeps Kit's key again. A raw peer with the copy of
// the save (Kit's public key, signed by a key of its own) and one that
// replays every byte of Kit's first login are both strangers: the host is
// asked about each, never answers, and neither is sent the world. Each
// program's wait is for what it needs of another: the host's for the
// newcomer's question and for the peers' end, Kit's for being let in, for
// the world.
TEST_F(SigningKeyProgramTest, NothingInTheSaveOrARecordedLoginLogsAnyoneInAndAnOldRecordIsTakenOverOnce) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::filesystem::path own = dir_ / "kit_home";
  std::vector<Frame> firstLogin;
  {
    Started* hosting = startHost("key_host", waitFor(1600, "kit_back"), 1700, port);
    ASSERT_TRUE(hosting);
    Started& host = *hosting;
    {
      testsupport::LossyRelay relay(port, {}, 1, std::chrono::minutes(4) * kSlowdown);
      Started& kit = start("key_kit_first", own,
                           joinAs("Kit") + onceLetIn(1100, "kit_first.log") + lookConfirmed(1250) +
                               onceInTheWorld(1480, "kit_first.log"),
                           1550, dir_ / "kit_first.log", 30, relay.port());
      ASSERT_GT(kit.pid, 0);
      EXPECT_EQ(finish(kit, std::chrono::minutes(4) * kSlowdown), 0);
      firstLogin = testsupport::streamMessages(relay.joinersSent());
    }
    ASSERT_GE(firstLogin.size(), 3u) << "the tag, the name and the colour record were relayed";
    EXPECT_EQ(firstLogin[0], (Frame{'n', 'p'}));

    Started& back = startAgain("key_kit_back", own, joinAs("Kit") + onceInTheWorld(640, "kit_back.log"), 700,
                               dir_ / "kit_back.log", 30, port);
    ASSERT_GT(back.pid, 0);
    EXPECT_EQ(finish(back, std::chrono::minutes(2) * kSlowdown), 0);
    signal("kit_back");
    EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);
    const std::string returned = logOf("kit_back.log");
    EXPECT_NE(returned.find("Multiplayer: in the host's world"), std::string::npos) << tail(returned);
    EXPECT_EQ(returned.find("Disconnect: "), std::string::npos) << returned;
    EXPECT_EQ(count(log(), " asks to come in"), 1u) << "the host was asked about Kit's first login alone\n"
                                                     << tail(log());
    expectNoErrors({logOf("kit_first.log"), returned, log()});
  }

  // The copy of the host's save: Kit's public key, nothing of its private half.
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.remotePlayers && game.remotePlayers->exists(rt::String("Kit")));
  const rt::String kitKey = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>()->__ban_data;
  ASSERT_TRUE(LoginKey::isRecordKey(kitKey)) << kitKey.std();
  const Frame kitPublic = LoginKey::publicOf(kitKey);
  ASSERT_EQ(kitPublic.size(), LoginKey::kPublicBytes);
  const std::filesystem::path keyFile = own / "cragmere" / LoginKey::kFile;
  ASSERT_TRUE(std::filesystem::exists(keyFile)) << "Kit's game keeps its key in its home";
  EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string keyText = fileText(keyFile);
  const std::string privateHex = keyText.substr(keyText.find('\n') + 1, 2 * LoginKey::kPrivateBytes);
  ASSERT_EQ(privateHex.size(), 2 * LoginKey::kPrivateBytes);
  const std::filesystem::path store = home_ / "cragmere" / "saves.store";
  const std::string copy = fileText(store);
  EXPECT_EQ(copy.find(privateHex), std::string::npos) << "the save holds no private key";

  // Kit's record as the previous version kept it, and the secret in Kit's game.
  const Frame secret = LoginSecret::make();
  {
    platform::SharedObject::Reading saves = platform::SharedObject::read(copy);
    ASSERT_EQ(saves.damage, "");
    const platform::SharedObject::Reading settings =
        platform::SharedObject::read(fileText(home_ / "cragmere" / "settings.store"));
    ASSERT_EQ(settings.damage, "");
    const rt::Atom last(settings.data->get(rt::Atom("last_slot")).toString());
    rt::Ref<rt::io::Bytes> slot = saves.data->get(last).as<rt::io::Bytes>();
    ASSERT_TRUE(slot) << "the hosted game's slot";
    std::vector<uint8_t> bytes = slot->data();
    ASSERT_TRUE(replaceRecordString(bytes, kitKey.std(), LoginSecret::digest(secret).std()));
    saves.data->set(last, rt::Dynamic(rt::io::Bytes::ofData(bytes)));
    std::ofstream(store, std::ios::binary | std::ios::trunc) << platform::SharedObject::encode(saves.data);
  }
  const int second = freePortPair();
  ASSERT_GT(second, 0) << "no free port pair";
  {
    rt::ClassInfo::resetAllStatics();
    platform::SharedObject::closeAll();
    platform::System::setDataHome(own.string());
    orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
    LoginSecret::store("127.0.0.1:" + std::to_string(second), "Kit", secret);
    ASSERT_EQ(LoginSecret::stored("127.0.0.1:" + std::to_string(second), "Kit"), secret);
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
  }

  Started* hosting = startSavedHost("key_host_again", waitFor(600, "peers_done"), 700, second,
                                    dir_ / "host_again.log");
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  Started& kit = startAgain("key_kit_again", own, joinAs("Kit") + onceInTheWorld(640, "kit_again.log"), 700,
                            dir_ / "kit_again.log", 30, second);
  ASSERT_GT(kit.pid, 0);
  EXPECT_EQ(finish(kit, std::chrono::minutes(2) * kSlowdown), 0);
  const std::string again = logOf("kit_again.log");
  EXPECT_NE(again.find("Multiplayer: in the host's world"), std::string::npos) << "taken over at once\n"
                                                                               << tail(again);
  // The peers each wait for their question (the one before's prompt closes
  // once its peer has gone).
  for (int n = 1; n <= 2; ++n) {
    const char* what = n == 1 ? "the save's copy" : "the replay";
    LoggedInPeer peer(second);
    if (n == 1) {
      // The save's key, signed by what this peer has: a key of its own.
      ASSERT_TRUE(peer.introduceShowing("Kit", kitPublic, LoginKey::generate()));
    } else {
      ASSERT_TRUE(peer.next(std::chrono::seconds(10))) << "the mod list";
      for (const Frame& m : firstLogin) ASSERT_TRUE(peer.send(m));
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60) * kSlowdown;
    while (count(logOf("host_again.log"), " asks to come in") < static_cast<size_t>(n) &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(count(logOf("host_again.log"), " asks to come in"), static_cast<size_t>(n))
        << what << ": asked about\n" << tail(logOf("host_again.log"));
    const std::optional<Frame> answer = peer.next(std::chrono::seconds(3));
    EXPECT_TRUE(!answer || answer->size() == 1) << what << " is not let in: " << (answer ? answer->size() : 0)
                                                << " bytes";
    EXPECT_FALSE(peer.readWorld(std::chrono::seconds(1))) << what;
  }
  signal("peers_done");
  EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);
  const std::string hostLog = logOf("host_again.log");
  EXPECT_NE(hostLog.find("Login: Kit's record takes its game's public key in place of its old secret's digest"),
            std::string::npos)
      << tail(hostLog);
  EXPECT_EQ(count(hostLog, "Kit asks to come in"), 2u) << "the two raw peers alone\n" << tail(hostLog);
  EXPECT_NE(hostLog.find("a signature that does not hold"), std::string::npos) << tail(hostLog);
  expectNoErrors({again, hostLog});

  testsupport::SavedGame after = readLastSave();
  ASSERT_TRUE(after.remotePlayers && after.remotePlayers->exists(rt::String("Kit")));
  EXPECT_EQ(after.remotePlayers->get(rt::String("Kit")).as<mining::Player>()->__ban_data, kitKey)
      << "Kit's record keeps its game's key again";
}

}  // namespace
