// Four players in one world over a lossy network: a host and three joined
// games, each joiner through a network-condition relay of its own that loses
// 5% of the datagrams each way, delays them by 10 to 20 ms and sends some out
// of order. Each plays its own script: the host equips its bow and shoots a
// field beetle the console lets out beside it until it dies; Kit walks east
// and digs down through the grass; Ash walks west, builds a furnace, places
// a chest and moves its camp bench into it, puts two blocks of soil down
// east of it, walks west and then back east onto open
// grass, where the console lets out a rover that Ash gets into, drives a few
// tiles west and climbs out of; Moss chats, crafts three planks at
// its camp bench, leaves, and comes back, its game started again from its
// own home, as the returning player it is, stores its bench in Ash's chest and chats again. Once every
// script has ended and the world has settled, each game writes the digest of
// its world, and every joined game's equals the host's; the host's save,
// read back, holds the furnace and the chest once, both benches once (in the
// chest), Moss's planks once and their soil paid once, Ash's two blocks of
// soil once each and Ash's soil less those two, the dug grass, no beetle but its shell and its kill,
// Ash's rover once with Ash out beside it, and all three players. Each
// program's resident memory near its end (its last look 8 s before it ended, ahead of its last picture and its save,
// which take the host longer than 3 s) stays within 10% of its size at its
// digest (a fixed frame), and the test prints what each player's link
// carried per second in play and at idle.
//
// A longer run by hand: CRAGMERE_SOAK_FRAMES=N adds N frames of play (Kit
// walks to and fro) before the settle, and CRAGMERE_SOAK_LOSS=0.2 sets the
// relays' loss (and doubles their reordering).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "support/LossyRelay.hpp"

namespace {

using namespace multiplayer_programs;

// A chat line from frame t on: the chat window opened (Tab), the line typed,
// sent with Return, the window closed again at t + 60.
std::string chatLine(int t, const std::string& line) {
  return hold(t, "Tab", 3) + typed(t + 30, line) + hold(t + 36, "Return", 3) + hold(t + 60, "Tab", 3);
}

// Ash's part from frame b on (as the two-program test of building does): a
// few steps west, a furnace built three tiles from it by the console, a chest
// given by the console, placed from the inventory, opened with the operate
// key and filled with the camp bench; Escape closes it at b + 425.
std::string buildAndFill(int b) {
  std::string s = hold(b, "Left", 8) + consoleLine(b + 25, R"(<structure id="furnace" x="-3" y="0"/>)") +
                  consoleLine(b + 95, R"(<item id="storage_chest"/>)") + hold(b + 175, "V", 3) +
                  hold(b + 205, "D", 3);
  for (int i = 0; i < 4; ++i) s += hold(b + 220 + 8 * i, "S", 3);
  return s + hold(b + 265, "Return", 3) + hold(b + 295, "Return", 3) + hold(b + 320, "Escape", 3) +
         hold(b + 345, "z", 3) + hold(b + 375, "D", 3) + hold(b + 395, "Return", 3) + hold(b + 425, "Escape", 3);
}

// Ash's blocks from frame b on, after the chest: a step east of it (on the
// chest's own cell a block may not go; west of it, any change to what Ash
// holds would end the meadow's first errand, whose sign placement would hold
// Ash), the first hotkey, which holds the soil, puts a block down at Ash's
// feet; a few steps further east it puts a second one down. Both stay. Then
// Ash walks west past the chest until the rise at the west end of the start's
// flat ground stops it (column -12), where the ride below starts.
std::string placeBlocks(int b) {
  return hold(b, "Right", 6) + hold(b + 20, "1", 3) + hold(b + 40, "Right", 5) + hold(b + 60, "1", 3) +
         hold(b + 75, "Left", 38);
}

// Ash's ride from frame b on, from column -12: east past the start and
// through the pond to column 52, the open grass between the homestead's
// farmstead and its marsh pen (near the start, and by the chest, select
// would reach a player, a guide or a post first; on a station of the
// homestead, the station's key tooltip makes it what select reaches rather
// than a rover, which has no priority); the console lets a rover out on
// Ash's own spot, select ("z") gets in, "x" closes the first-ride
// explanation, the rover drives some tiles west and select climbs out.
std::string ride(int b) {
  return hold(b, "Right", 119) + consoleLine(b + 135, R"(<object id="gear_rover" x="player.xPos/16" y="0"/>)") +
         hold(b + 235, "z", 3) + hold(b + 435, "x", 3) + hold(b + 515, "Left", 60) + hold(b + 665, "z", 3);
}

// Moss's crafting from frame b on: the inventory, right onto its first row
// (the camp bench), its menu's first entry "Craft"; the bench's window opens
// on its first row, the plank, whose count prompt two presses of "up" make
// three; Return crafts them (two soil each) and Escape closes the window at
// b + 260.
std::string craftPlanks(int b) {
  return hold(b, "V", 3) + hold(b + 25, "D", 3) + hold(b + 50, "Return", 3) +
         hold(b + 100, "Return", 3) + hold(b + 155, "Return", 3) + hold(b + 180, "W", 3) +
         hold(b + 205, "W", 3) + hold(b + 230, "Return", 3) + hold(b + 260, "Escape", 3);
}

// The returning Moss's part from frame b on: the same few steps west as Ash
// took, onto Ash's chest; the operate key opens it and right onto the first
// row moves Moss's camp bench in beside Ash's; Escape closes it at b + 110.
std::string storeInAshsChest(int b) {
  return hold(b, "Left", 8) + hold(b + 30, "z", 3) + hold(b + 60, "D", 3) + hold(b + 80, "Return", 3) +
         hold(b + 110, "Escape", 3);
}

// The host's hunt from frame b on: the equipment window ("E"), down to the
// weapon slot, its item choice, down onto the hunting bow, chosen, the
// window closed; the developer console lets a field beetle out two tiles
// east of the host's player (the meadow's own roam far from the start), and
// the host turns east and holds the attack key, an arrow at each draw, until
// the beetle lies dead (`untilDown`, a wait from b + 265), and lets go.
std::string hunt(int b, const std::string& untilDown) {
  return hold(b, "E", 3) + hold(b + 30, "S", 3) + hold(b + 60, "Return", 3) + hold(b + 90, "S", 3) +
         hold(b + 120, "Return", 3) + hold(b + 150, "Escape", 3) +
         consoleLine(b + 180, R"(<object id="field_beetle" x="2" y="0"/>)") + hold(b + 245, "Right", 2) +
         std::to_string(b + 255) + " key down C\n" + untilDown + std::to_string(b + 270) + " key up C\n";
}

int envInt(const char* name, int fallback, int lo, int hi) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::clamp(std::atoi(v), lo, hi);
}
double envDouble(const char* name, double fallback, double lo, double hi) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::clamp(std::atof(v), lo, hi);
}

// Resident memory of a running process in KiB (0 when it cannot be read).
long residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

class FourPlayerSoakProgramTest : public MultiplayerProgramFixture {
 protected:
  // One program of the session, watched while it runs.
  struct Watched {
    std::string name;
    Started* program = nullptr;
    std::filesystem::path log, digest;
    int digestFrame = 0;
    testsupport::LossyRelay* relay = nullptr;  // its link, for a joiner
    long rssAtDigest = 0, rssLast = 0, rssBeforeEnd = 0;
    std::vector<std::pair<Clock::time_point, long>> samples;
    Clock::time_point started, atDigest, ended;
    bool digestSeen = false, done = false, joined = false;
    Clock::time_point firstDatagram;  // the first look that saw its link's datagrams
    uint64_t upBefore = 0;            // datagrams its link had carried before it started
    testsupport::LossyRelay::Counts upAtJoin, downAtJoin, upAtDigest, downAtDigest, upAtEnd, downAtEnd;
  };

  // One look at a watched program: its memory while it runs, the moment its
  // digest appears in its log, and the moment it ends.
  static void look(Watched& w) {
    if (w.done || !w.program) return;
    const pid_t pid = w.program->pid;
    if (pid > 0) {
      if (const long kib = residentKiB(pid); kib > 0) {
        w.rssLast = kib;
        w.samples.emplace_back(Clock::now(), kib);
      }
    }
    // Datagrams flow once the game has joined; a relay that has carried a
    // joiner before (Moss's) counts from where that one left off.
    if (w.relay && !w.joined) {
      const auto up = w.relay->counts(testsupport::LossyRelay::kToHost);
      if (up.forwarded > w.upBefore) {
        w.joined = true;
        w.firstDatagram = Clock::now();
        w.upAtJoin = up;
        w.downAtJoin = w.relay->counts(testsupport::LossyRelay::kToJoiner);
      }
    }
    if (!w.digestSeen && readFile(w.log).find("Digest at frame " + std::to_string(w.digestFrame) + ":") !=
                             std::string::npos) {
      w.digestSeen = true;
      w.atDigest = Clock::now();
      w.rssAtDigest = w.rssLast;
      if (w.relay) {
        w.upAtDigest = w.relay->counts(testsupport::LossyRelay::kToHost);
        w.downAtDigest = w.relay->counts(testsupport::LossyRelay::kToJoiner);
      }
    }
    if (!running(*w.program)) {
      w.done = true;
      w.ended = Clock::now();
      // The size while it still played: the last look at least 8 s before
      // its end (its last frame's picture and its save come after).
      for (const auto& [at, kib] : w.samples)
        if (at + std::chrono::seconds(8) <= w.ended) w.rssBeforeEnd = kib;
      if (w.relay) {
        w.upAtEnd = w.relay->counts(testsupport::LossyRelay::kToHost);
        w.downAtEnd = w.relay->counts(testsupport::LossyRelay::kToJoiner);
      }
    }
  }

  // Looks at every program every 200 ms until `until` says stop or
  // `limit` has passed: false when the limit ran out.
  template <class Until>
  static bool watch(std::vector<Watched*> all, std::chrono::seconds limit, Until until) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      for (Watched* w : all) look(*w);
      if (until()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  std::string tails(const std::vector<Watched*>& all) const {
    std::string out;
    for (const Watched* w : all) out += "---- " + w->name + " log (end):\n" + tail(readFile(w->log)) + "\n";
    return out;
  }
};

// Frames, at 30 a second on each program's fixed clock. The host listens by
// its frame 460 or so; the three joiners start then (their frame 0 between
// the host's 460 and 900 on a loaded machine), ask to come in by their frame
// 300 or so, and the host answers "Yes" at its frames 1000 to 1480, one
// answer each 60 frames, so every question is answered whenever it came.
// The host hunts from 1750 (long after the last question), its arrows
// flying until the beetle is down (by 2020 or so). The joiners confirm their appearance at their frame
// 1550 and play from 1700: Kit to 1790 (plus the extra frames), Ash to 2990;
// Moss chats, crafts until 2045 and leaves at 2100. The returning Moss
// starts as soon as Moss has ended, is let in without a question by its
// frame 400 or so, stores its bench at 520, chats at 650 and writes its
// digest at 1100. Kit and Ash write theirs at 3400 (some 13 s after the
// returning Moss's chest at the latest), the host at 4200, when every change
// has settled; every joiner stays until after the host's digest (Kit and Ash
// end at 4000, the returning Moss at 1500), and the host ends at 4800 and
// saves. Some two and three quarter minutes in all. Where one program needs
// another, it waits rather than trusting these times: the host's answers for
// all three questions (from 990), each joiner's look for being let in (from
// 1400) and its play for the host's world (from 1690), the returning Moss's
// chest for the world (from 510), the host's attack key for the beetle's
// end (from 2015), every joined game's digest for the host's hunt to be over
// (from 300 frames before it) and Kit's and Ash's for the returning Moss's
// digest (from 3390), the host's digest for the joined games' (from 4190),
// each joined game's end for the host's digest, and the host's last frames
// for the joined games' end (from 4700).
TEST_F(FourPlayerSoakProgramTest, FourPlayersAgreeOnTheWorldOverLossyLinksAndTheHostSavesEachThingOnce) {
  const int extra = envInt("CRAGMERE_SOAK_FRAMES", 0, 0, 200000);
  const double loss = envDouble("CRAGMERE_SOAK_LOSS", 0.05, 0, 0.5);
  constexpr int kPlay = 1700;
  const int joinerDigest = 3400 + extra, joinerEnd = 4000 + extra, hostDigest = 4200 + extra,
            hostEnd = 4800 + extra;
  constexpr int kMossEnd = 2100, kBackDigest = 1100, kBackEnd = 1500;
  const auto limit = (std::chrono::seconds(240) + std::chrono::seconds(extra / 10)) * kSlowdown;

  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  // The host is asked about one newcomer at a time: each question is answered once it shows.
  std::string hostInput = kHostTheNewGameByKeys;
  for (int n = 1; n <= 3; ++n) hostInput += onceAsked(930 + 60 * n, n) + answerYes(940 + 60 * n);
  for (int t = 1180; t <= 1480; t += 60) hostInput += answerYes(t);
  hostInput += hunt(1750, untilDefeated(2015, "program.log", "Wren"));
  const std::string digestMark = "Digest at frame ";
  for (const char* name : {"Kit", "Ash"})
    hostInput += onceLogSays(hostDigest - 10, std::string(name) + ".log", digestMark + std::to_string(joinerDigest) + ":");
  hostInput += onceLogSays(hostDigest - 10, "Moss_again.log", digestMark + std::to_string(kBackDigest) + ":") +
               waitFor(hostEnd - 100, "joiners_gone");
  // A joined game's wait, from frame t on, for the host's digest.
  const auto afterHostsDigest = [&](int t) {
    return onceLogSays(t, "program.log", digestMark + std::to_string(hostDigest) + ":");
  };
  // A joined game's wait, from frame t on, until the host's hunt is over:
  // the beetle down and the host's attack key let go just after (the host
  // may run behind a joined game on a loaded machine).
  const auto afterTheHostsHunt = [&](int t) { return untilDefeated(t, "program.log", "Wren"); };
  // A joiner's wait to be let in and then for the world, before it plays.
  const auto letInAndInTheWorld = [&](const char* name) {
    const std::string log = std::string(name) + ".log";
    return onceLetIn(1400, log) + lookConfirmed(1550) + onceInTheWorld(kPlay - 10, log);
  };
  Watched host;
  host.name = "host";
  host.log = dir_ / "program.log";
  host.digest = dir_ / "host.digest";
  host.digestFrame = hostDigest;
  // The host's network trace shows the rides it applied (mount events).
  const std::filesystem::path hostTrace = dir_ / "host.trace";
  host.program = &start("soak4_host", home_, hostInput, hostEnd, host.log, 30, port,
                        {"--digest-at", std::to_string(hostDigest), "--digest-file", host.digest.string(),
                         "--net-trace", hostTrace.string()});
  ASSERT_GT(host.program->pid, 0);
  ASSERT_TRUE(waitForHosting(*host.program, port, std::chrono::minutes(2) * kSlowdown))
      << "the host never listened on " << port << "\n" << tail(log());
  host.started = Clock::now();

  const testsupport::LossyRelay::Conditions conditions{
      .loss = loss, .delayMs = 10, .jitterMs = 10, .reorder = loss > 0.1 ? 0.1 : 0.05};
  const auto relayLife = std::chrono::duration_cast<std::chrono::milliseconds>(2 * limit + std::chrono::minutes(2));
  std::vector<std::unique_ptr<testsupport::LossyRelay>> relays;
  for (uint64_t seed : {21u, 22u, 23u})
    relays.push_back(std::make_unique<testsupport::LossyRelay>(port, conditions, seed, relayLife));

  // Kit's and Ash's digests come once the host's hunt is over (their wait
  // from 300 frames before) and the returning Moss has written its own (from
  // 10 frames before): every change of the others has reached them.
  const auto beforeJoinersDigest = [&] {
    return afterTheHostsHunt(joinerDigest - 300) +
           onceLogSays(joinerDigest - 10, "Moss_again.log", digestMark + std::to_string(kBackDigest) + ":");
  };
  std::string kitPlay = "1700 key down Right\n1712 key down Down\n1716 key up Right\n1790 key up Down\n";
  for (int t = 1850; t + 40 < 1850 + extra; t += 80)
    kitPlay += hold(t, (t / 80) % 2 ? "Left" : "Right", 10);
  struct Part {
    const char* name;
    std::string input;
    int frames, digestFrame;
    size_t relay;
  };
  const std::vector<Part> parts = {
      {"Kit", joinAs("Kit") + letInAndInTheWorld("Kit") + kitPlay + beforeJoinersDigest() +
                  afterHostsDigest(joinerEnd - 10),
       joinerEnd, joinerDigest, 0},
      {"Ash", joinAs("Ash") + letInAndInTheWorld("Ash") + buildAndFill(kPlay) + placeBlocks(kPlay + 460) +
           ride(kPlay + 620) + beforeJoinersDigest() + afterHostsDigest(joinerEnd - 10),
       joinerEnd,
       joinerDigest, 1},
      {"Moss", joinAs("Moss") + letInAndInTheWorld("Moss") + chatLine(kPlay, "hello from Moss") + craftPlanks(kPlay + 80),
       kMossEnd, 0, 2},
  };
  std::vector<std::unique_ptr<Watched>> joiners;
  std::vector<Watched*> all = {&host};
  for (const Part& p : parts) {
    auto w = std::make_unique<Watched>();
    w->name = p.name;
    w->log = dir_ / (std::string(p.name) + ".log");
    w->digest = dir_ / (std::string(p.name) + ".digest");
    w->digestFrame = p.digestFrame;
    w->relay = relays[p.relay].get();
    // Each joined game's trace shows what it applied and what it could not.
    std::vector<std::string> more = {"--net-trace", (dir_ / (std::string(p.name) + ".trace")).string()};
    if (p.digestFrame > 0)
      more.insert(more.end(), {"--digest-at", std::to_string(p.digestFrame), "--digest-file", w->digest.string()});
    w->program = &start(std::string("soak4_") + p.name, dir_ / (std::string(p.name) + "_home"), p.input, p.frames,
                        w->log, 30, relays[p.relay]->port(), more);
    ASSERT_GT(w->program->pid, 0) << p.name << " did not start";
    w->started = Clock::now();
    all.push_back(w.get());
    joiners.push_back(std::move(w));
  }
  Watched& moss = *joiners[2];

  // Moss leaves by itself; its game starts again from its own home and
  // comes back as the same player.
  ASSERT_TRUE(watch(all, limit, [&] { return moss.done; })) << "Moss did not leave\n" << tails(all);
  EXPECT_EQ(moss.program->exitCode, 0) << tails(all);
  auto back = std::make_unique<Watched>();
  back->name = "Moss again";
  back->log = dir_ / "Moss_again.log";
  back->digest = dir_ / "Moss_again.digest";
  back->digestFrame = kBackDigest;
  back->relay = relays[2].get();
  back->upBefore = relays[2]->counts(testsupport::LossyRelay::kToHost).forwarded;
  back->program = &startAgain("soak4_moss_again", dir_ / "Moss_home",
                              joinAs("Moss") + onceInTheWorld(510, "Moss_again.log") + storeInAshsChest(520) +
                                  chatLine(650, "back again") + afterTheHostsHunt(kBackDigest - 300) +
                                  afterHostsDigest(kBackEnd - 10),
                              kBackEnd, back->log,
                              30, relays[2]->port(),
                              {"--digest-at", std::to_string(kBackDigest), "--digest-file", back->digest.string()});
  ASSERT_GT(back->program->pid, 0);
  back->started = Clock::now();
  all.push_back(back.get());
  joiners.push_back(std::move(back));

  const bool ended = watch(all, limit, [&] {
    if (std::all_of(joiners.begin(), joiners.end(), [](const auto& w) { return w->done; })) signal("joiners_gone");
    return std::all_of(all.begin(), all.end(), [](const Watched* w) { return w->done; });
  });
  for (auto& r : relays) r->stop();
  ASSERT_TRUE(ended) << "not every program ended in time\n" << tails(all);
  for (const Watched* w : all) EXPECT_EQ(w->program->exitCode, 0) << w->name << "\n" << tails(all);

  // Every joined game's world is the host's.
  const std::string hostLog = log(), hostHash = digestIn(hostLog, hostDigest);
  ASSERT_FALSE(hostHash.empty()) << tails(all);
  const std::string hostListing = readFile(host.digest);
  for (const auto& w : joiners) {
    const std::string text = readFile(w->log);
    expectNoErrors({text});
    if (w->digestFrame == 0) continue;
    SCOPED_TRACE(w->name);
    EXPECT_EQ(text.find("Disconnect: "), std::string::npos) << "stayed until it left by itself\n" << tail(text);
    const std::string hash = digestIn(text, w->digestFrame), listing = readFile(w->digest);
    ASSERT_FALSE(hash.empty()) << tail(text);
    // The host's trace says whether it sent its own player's equipment
    // changes (code 8) at all, the joined game's whether it applied them or
    // skipped them as about an object it does not know.
    const std::string joinedTrace = readFile(dir_ / (w->name + ".trace"));
    EXPECT_EQ(hash, hostHash) << "only on " << w->name << ":\n"
                              << missingLines(listing, hostListing) << "only on the host:\n"
                              << missingLines(hostListing, listing) << "the host sent "
                              << count(readFile(hostTrace), " send 8 object ") << " equipment changes (code 8); "
                              << w->name << " applied " << count(joinedTrace, " apply 8 object ") << " and skipped "
                              << count(joinedTrace, " skip ") << " events";
  }
  expectNoErrors({hostLog});
  for (const char* name : {"Kit", "Ash", "Moss"})
    EXPECT_NE(hostListing.find(std::string("player ") + name + " "), std::string::npos) << hostListing.substr(0, 2000);

  // Resident memory at the end, against the size at the digest's frame.
  for (const Watched* w : all) {
    if (w->digestFrame == 0) continue;
    EXPECT_GT(w->rssAtDigest, 0) << w->name;
    if (!kSanitized) {
      EXPECT_LE(w->rssBeforeEnd, w->rssAtDigest + w->rssAtDigest / 10)
          << w->name << ": " << w->rssAtDigest << " KiB at its digest, " << w->rssBeforeEnd << " KiB at its end";
    }
    std::string series;
    auto next = w->started;
    for (const auto& [at, kib] : w->samples)
      if (at >= next) {
        series += " " + std::to_string(kib / 1024);
        next = at + std::chrono::seconds(10);
      }
    std::printf("[soak] %-10s resident MiB every 10 s:%s (last %ld)\n", w->name.c_str(), series.c_str(),
                w->rssLast / 1024);
  }

  // What each player's link carried per second: in play (from its first
  // datagram, once it had joined, to its digest) and at idle (from its digest
  // to its end), each direction.
  for (const auto& w : joiners) {
    if (w->digestFrame == 0 || !w->digestSeen || !w->joined) continue;
    const double play = std::chrono::duration<double>(w->atDigest - w->firstDatagram).count();
    const double idle = std::chrono::duration<double>(w->ended - w->atDigest).count();
    auto rate = [](uint64_t to, uint64_t from, double s) { return s > 0 ? static_cast<double>(to - from) / s : 0.0; };
    std::printf("[soak] %-10s memory %ld -> %ld KiB; in play %.0f s: up %.1f datagrams/s %.0f B/s (+%.0f stream "
                "B/s), down %.1f datagrams/s %.0f B/s (+%.0f stream B/s); idle %.0f s: up %.1f datagrams/s %.0f B/s "
                "(+%.0f), down %.1f datagrams/s %.0f B/s (+%.0f)\n",
                w->name.c_str(), w->rssAtDigest, w->rssBeforeEnd, play,
                rate(w->upAtDigest.forwarded, w->upAtJoin.forwarded, play),
                rate(w->upAtDigest.forwardedBytes, w->upAtJoin.forwardedBytes, play),
                rate(w->upAtDigest.streamBytes, w->upAtJoin.streamBytes, play),
                rate(w->downAtDigest.forwarded, w->downAtJoin.forwarded, play),
                rate(w->downAtDigest.forwardedBytes, w->downAtJoin.forwardedBytes, play),
                rate(w->downAtDigest.streamBytes, w->downAtJoin.streamBytes, play), idle,
                rate(w->upAtEnd.forwarded, w->upAtDigest.forwarded, idle),
                rate(w->upAtEnd.forwardedBytes, w->upAtDigest.forwardedBytes, idle),
                rate(w->upAtEnd.streamBytes, w->upAtDigest.streamBytes, idle),
                rate(w->downAtEnd.forwarded, w->downAtDigest.forwarded, idle),
                rate(w->downAtEnd.forwardedBytes, w->downAtDigest.forwardedBytes, idle),
                rate(w->downAtEnd.streamBytes, w->downAtDigest.streamBytes, idle));
  }
  std::printf("[soak] host       memory %ld -> %ld KiB\n", host.rssAtDigest, host.rssBeforeEnd);
  for (size_t i = 0; i < relays.size(); ++i) {
    const auto up = relays[i]->counts(testsupport::LossyRelay::kToHost),
               down = relays[i]->counts(testsupport::LossyRelay::kToJoiner);
    std::printf("[soak] link %zu: up %llu forwarded %llu dropped %llu reordered; down %llu forwarded %llu dropped "
                "%llu reordered; %d links\n",
                i, static_cast<unsigned long long>(up.forwarded), static_cast<unsigned long long>(up.dropped),
                static_cast<unsigned long long>(up.reordered), static_cast<unsigned long long>(down.forwarded),
                static_cast<unsigned long long>(down.dropped), static_cast<unsigned long long>(down.reordered),
                relays[i]->linksAccepted());
    EXPECT_GT(up.dropped + down.dropped, 0u) << "the link lost datagrams";
  }
  EXPECT_EQ(relays[2]->linksAccepted(), 2) << "Moss came twice";

  // The host's save: each player, the furnace and the chest once, the bench
  // once (in the chest), the grass Kit dug.
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area && game.player);
  for (const char* name : {"Kit", "Ash", "Moss"})
    EXPECT_TRUE(game.remotePlayers->exists(rt::String(name))) << name << " in the host's save";
  auto player = [&](const char* name) { return game.remotePlayers->get(rt::String(name)).as<mining::Player>(); };
  int furnaces = 0;
  for (const auto& b : game.area->structures->objectList->items())
    if (auto st = rt::as<mining::structure::Structure>(b); st && st->infoId() == rt::String("furnace")) ++furnaces;
  EXPECT_EQ(furnaces, 2) << "the meadow's furnace and Ash's";
  std::vector<rt::Ref<mining::world::StorehouseObject>> chests;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto chest = rt::as<mining::world::StorehouseObject>(b)) chests.push_back(chest);
  ASSERT_EQ(chests.size(), 1u) << "the chest Ash placed";
  ASSERT_TRUE(chests[0]->inventory);
  EXPECT_EQ(chests[0]->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String("camp_bench"))), 2)
      << "Ash's bench and Moss's, stored from two games";
  if (auto ash = player("Ash")) {
    EXPECT_EQ(ash->getItemCount(rt::String("camp_bench")), 0) << "moved into the chest, not copied";
    EXPECT_EQ(ash->getItemCount(rt::String("storage_chest")), 0) << "the chest was placed";
    EXPECT_EQ(ash->getItemCount(rt::String("dirt")), 18) << "two blocks put down";
  }
  // Ash's rover, once, parked west of where it was let out, Ash beside it.
  int rovers = 0;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto o = rt::as<mining::world::Object>(b); o && o->infoId() == rt::String("gear_rover")) {
      ++rovers;
      if (auto ash = player("Ash")) {
        EXPECT_FALSE(ash->vehicle) << "Ash climbed out";
        EXPECT_LE(std::abs(ash->xPos - o->xPos), 32) << "Ash beside the rover";
      }
    }
  EXPECT_EQ(rovers, 1) << "the rover Ash rode";
  int blocks = 0;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto o = rt::as<mining::world::Object>(b); o && o->infoId() == rt::String("dirt")) ++blocks;
  EXPECT_EQ(blocks, 2) << "the blocks of soil Ash put down, once each";
  // Ash got in and climbed out again: the host applied Ash's mount events
  // (code 89), one each way.
  {
    std::istringstream trace(readFile(hostTrace));
    int mounts = 0;
    for (std::string line; std::getline(trace, line);)
      if (line.find(" apply 89") != std::string::npos) ++mounts;
    EXPECT_GE(mounts, 2) << "the host applied Ash's getting in and out";
  }
  if (auto moss = player("Moss")) {
    EXPECT_EQ(moss->getItemCount(rt::String("plank")), 3) << "the planks Moss crafted, once";
    EXPECT_EQ(moss->getItemCount(rt::String("dirt")), 14) << "their soil paid once";
    EXPECT_EQ(moss->getItemCount(rt::String("camp_bench")), 0) << "the returning Moss stored it in Ash's chest";
  }
  // The host's hunt: no beetle near the start; its shell lies there, or Kit
  // walked over it and holds it; the kill is counted; the quiver lighter.
  constexpr int32_t kNearTheStart = 400;
  int beetles = 0, shells = 0;
  for (const auto& b : game.area->objects->objectList->items()) {
    auto o = rt::as<mining::world::Object>(b);
    if (!o || std::abs(o->xPos - game.player->xPos) > kNearTheStart) continue;
    if (o->infoId() == rt::String("field_beetle")) ++beetles;
    if (o->infoId() == rt::String("beetle_shell")) ++shells;
  }
  EXPECT_EQ(beetles, 0) << "the beetle the host shot";
  if (auto kit = player("Kit")) shells += kit->getItemCount(rt::String("beetle_shell"));
  EXPECT_EQ(shells, 1) << "the shell the beetle dropped";
  EXPECT_NE(hostListing.find("  killed field_beetle "), std::string::npos) << "the kill is counted";
  EXPECT_LT(game.player->getItemCount(rt::String("field_arrow")), 12) << "the host's arrows";
  if (auto kit = player("Kit")) {
    EXPECT_GE(kit->getItemCount(rt::String("grass")), 1) << "the grass Kit dug";
    EXPECT_GT(kit->experience, 0) << "the experience Kit's digging earned reached the host";
  }
}

}  // namespace
