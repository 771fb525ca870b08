// Logins that cost a stranger or a hostile host only a bounded share, with
// real programs on this machine (127.0.0.1): connections that read the
// host's mod list and then say nothing keep no player out, and end by their
// deadline; a joining game whose host never answers leaves it with
// "timeout" and goes back to the title screen; one whose host sends area
// records without end leaves it with "bad_world", its memory bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/network/LoginReader.hpp"
#include "runtime/io/Zlib.hpp"
#include "support/LossyRelay.hpp"
#include "support/ScriptedPeer.hpp"

namespace {

using namespace multiplayer_programs;

class HostileLoginProgramTest : public MultiplayerProgramFixture {};

// A figure of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"), or -1.
long statusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Three connections to the host read its mod list and stay silent; a
// fourth program joins as in the plain join (the host lets "Kit" in at its
// frame 1500) and plays; its game keeps Kit (the joiner's look waits until it
// is let in, its last frames until it is in the host's world, the host's
// last frames until it has ended). The silent ones never held a slot, and
// each is closed once it has missed its version tag's deadline.
TEST_F(HostileLoginProgramTest, SilentConnectionsKeepNoPlayerOutAndEndByTheirDeadline) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("hostile_idle_host", waitFor(2900, "joiner_gone"), 3000, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  std::vector<std::unique_ptr<testsupport::Peer>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<testsupport::Peer>(port));
    ASSERT_TRUE(idle.back()->open());
    EXPECT_FALSE(idle.back()->read(std::chrono::milliseconds(2000)).empty()) << "the mod list";
  }
  Started& joiner = start("hostile_idle_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLetIn(1100, "joiner.log") + lookConfirmed(1250) +
                              onceInTheWorld(1600, "joiner.log"),
                          1700, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  // Meanwhile each silent connection is closed by the host.
  for (auto& peer : idle) {
    bool closed = false;
    peer->read(std::chrono::seconds(30), &closed);
    EXPECT_TRUE(closed) << "a silent connection outlived its deadline";
  }
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  signal("joiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  const std::string joined = logOf("joiner.log");
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner got in and left by itself";
  // A line for each silent connection (the address as the host keys it).
  const std::string hostLog = log(), line = ": no version tag within 10 s";
  size_t lines = 0;
  for (size_t at = hostLog.find(line); at != std::string::npos; at = hostLog.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 3u) << hostLog;
  EXPECT_NE(hostLog.find("Login timeout: "), std::string::npos);
  expectNoErrors({joined, log()});
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_TRUE(game.remotePlayers->exists(rt::String("Kit"))) << "the host's game keeps the player who joined";
}

// A host that accepts the connection and never sends its mod list: the
// joining game leaves it once the mod list's deadline has passed, with the
// reason "timeout", and runs on at the title screen to its last frame.
TEST_F(HostileLoginProgramTest, AJoiningGameLeavesASilentHostWithTimeout) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  testsupport::Host silent(port, {}, std::chrono::minutes(3));
  ASSERT_TRUE(silent.listening());
  Started& joiner = start("hostile_silent_joiner", dir_ / "joiner_home", joinAs("Kit"), 1200, dir_ / "joiner.log", 30,
                          port);
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  EXPECT_GE(silent.accepted(), 1);
  const std::string joined = logOf("joiner.log");
  EXPECT_NE(joined.find("Login timeout: no mod list"), std::string::npos) << joined;
  EXPECT_NE(joined.find("Disconnect: timeout"), std::string::npos) << joined;
  expectNoErrors({joined});
}

// A host that sends valid area records again and again and never the end
// marker. A real join is relayed first, and the host's messages kept: its
// mod list, its request for a new character, the player list and an area
// record. A stand-in host then sends a second joining game those, and the
// record again and again under new ids. The joining game leaves with
// "bad_world" once the records pass what a world has, runs on at the title
// screen, and its peak resident size stays within a few times a plain
// join's and a gigabyte, far below what parsing the records without end
// would take. The first joiner's look waits until it is let in and its last
// frames until it is in the world (the whole login relayed), and so do the
// real host's last frames; the second joiner's last frames wait until it
// has left.
TEST_F(HostileLoginProgramTest, AJoiningGameLeavesAHostWhoseWorldNeverEndsWithBadWorld) {
  using mining::network::LoginReader;
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("hostile_endless_real_host", onceInTheWorld(1800, "first.log"), 1900, port);
  ASSERT_TRUE(hosting);
  std::vector<testsupport::Frame> sent;
  long plainPeak = 0;
  {
    testsupport::LossyRelay relay(port, {}, 1, std::chrono::minutes(3));
    Started& first = start("hostile_endless_first", dir_ / "first_home",
                           joinAs("Kit") + onceLetIn(1100, "first.log") + lookConfirmed(1250) +
                               onceInTheWorld(1600, "first.log"),
                           1700, dir_ / "first.log", 30, relay.port());
    ASSERT_GT(first.pid, 0);
    // While the first joiner plays: its peak resident size is what a plain
    // join takes.
    for (int i = 0; i < 3000 && running(first); ++i) {
      plainPeak = std::max(plainPeak, statusKiB(first.pid, "VmHWM"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sent = testsupport::streamMessages(relay.hostSent());
    EXPECT_EQ(finish(first, std::chrono::minutes(3)), 0);
  }
  EXPECT_EQ(finish(*hosting, std::chrono::minutes(3)), 0);
  // The host's login messages up to the player list, then its first record.
  LoginReader reader;
  std::vector<testsupport::Frame> script;
  std::optional<LoginReader::Step> record;
  for (const auto& m : sent) {
    if (reader.phase() != LoginReader::Phase::World) script.push_back(m);
    reader.take(m);
    if (reader.phase() == LoginReader::Phase::World && reader.waiting() > 0) {
      record = reader.next(true);
      break;
    }
  }
  ASSERT_TRUE(record && record->kind == LoginReader::Step::Kind::Record) << sent.size() << " messages relayed";
  const testsupport::Frame body(record->bytes.begin() + static_cast<std::ptrdiff_t>(record->start), record->bytes.end());
  auto made = [&body](size_t n) {
    const std::string id = "endless" + std::to_string(n);
    testsupport::Frame b{static_cast<uint8_t>(id.size()), 0};
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), body.begin(), body.end());
    return rt::io::Zlib::deflate(b.data(), b.size(), rt::io::Zlib::Format::Zlib);
  };
  testsupport::Host endless(port, script, std::chrono::minutes(3), made, 4 * LoginReader::kMaxAreas);
  ASSERT_TRUE(endless.listening());
  Started& joiner = start("hostile_endless_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLogSays(1100, "joiner.log", "Disconnect: ") + lookConfirmed(1250),
                          1200, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  const pid_t pid = joiner.pid;
  long peak = 0;
  for (int i = 0; i < 6000 && running(joiner); ++i) {
    peak = std::max(peak, statusKiB(pid, "VmHWM"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  const std::string joined = logOf("joiner.log");
  EXPECT_NE(joined.find("Login: the host sent "), std::string::npos) << joined;
  EXPECT_NE(joined.find("Disconnect: bad_world"), std::string::npos) << joined;
  EXPECT_LE(endless.sentMore(), 4 * LoginReader::kMaxAreas);
  std::cerr << "endless host: " << endless.sentMore() << " records sent, joiner's peak resident size " << peak / 1024
            << " MiB (a plain join's " << plainPeak / 1024 << " MiB), record of " << body.size() << " bytes\n";
  ASSERT_GT(peak, 0) << "the joiner's status was read";
  ASSERT_GT(plainPeak, 0) << "the plain joiner's status was read";
  // A bounded world (its 1,024 records parsed) costs a few times a plain
  // join and a gigabyte at most, whatever the build; records parsed without
  // end would take many gigabytes within the joiner's run.
  EXPECT_LT(peak, 3 * plainPeak + (1L << 20)) << "KiB at the joiner's peak";
  expectNoErrors({joined});
}

}  // namespace
