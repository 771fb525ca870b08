// Every code a joined game may send, from a hostile one, against a real host
// with a real joined game beside it (127.0.0.1 only): a raw logged-in peer
// ("Rook", standing at the start) sends, for each own-player code, a body
// naming Kit's player; for each host-only code a body of its own; for each
// structure code one aimed at a crop bed 1,000 pixels away; for the object
// codes bodies aimed at every player's object (another player's inventory
// raised to 777 coal, renamed, its health and moves), at the warden (an NPC),
// the notice board (a fixture players operate) and a tree beyond reach; a
// tile batch 3,000 tiles away, a furnace placed 48,000 pixels away and a
// blow without an attacker. A control run is the same session without the
// attacks. The host's save of both (its structures, objects and cells of the
// meadow, Wren's and Kit's inventory, health and position, the shared state)
// is the same listing, and each refusal has its "Message Error" line naming
// Rook and the code's event.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/StateDigest.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using namespace multiplayer_programs;
using testsupport::Frame;
using testsupport::u16;
using testsupport::str;
using testsupport::cat;

Frame u24(int v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF)};
}
Frame i32(int v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
// Zero bytes after a header: every field the reader takes next is 0, an
// empty string or an empty list, so the body reads whole and the host's
// check decides.
Frame padded(const Frame& head) {
  Frame f = head;
  f.resize(f.size() + 64, 0);
  return f;
}

// The codes whose bodies travel deflated.
const std::set<int> kDeflated = {1, 14, 16, 45, 56, 64, 77, 78, 80, 93, 103, 112, 113, 124};

Frame message(int code, const Frame& body) {
  Frame m{static_cast<uint8_t>(code)};
  if (kDeflated.count(code)) {
    const std::vector<uint8_t> packed = rt::io::Zlib::deflate(body.data(), body.size(), rt::io::Zlib::Format::Zlib, 8);
    m.insert(m.end(), packed.begin(), packed.end());
  } else {
    m.insert(m.end(), body.begin(), body.end());
  }
  return m;
}

// The session's user list is Wren (the host), Rook, Kit.
constexpr int kKitIndex = 2, kRookGiver = 2;

// The codes a joined game sends about its own player (the first byte names
// the player), those only the host sends, the structure codes (the u24
// structure id first; the crop codes add the growth slot) and the object
// codes aimed at each player's object.
const std::vector<int> kOwnPlayer = {2,  3,  4,  5,  6,  7,  12, 16, 17, 18,  19,  20,  21,  22,  23,  24, 39,
                                     41, 42, 76, 89, 104, 114, 126, 127, 128, 129};
const std::vector<int> kHostOnly = {0, 15, 26, 46, 56, 65, 108};
const std::vector<int> kStructureCodes = {43, 44, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58, 59, 60, 61, 62, 63};
// One code of each object check (another player's object; its use; the
// area's running; the rename) aimed at every object id the meadow's listing
// lacks. (An enemy's or a dragon's event, 109-111 and 115, names no player:
// on one it is invalid and dropped unexecuted, so it gives no line.)
const std::vector<int> kAtPlayers = {68, 69, 70, 72, 90};

// One thing the host's digest lists: its id, definition and place.
struct Listed {
  int id = -1;
  std::string kind;
  int x = 0, y = 0;
};

struct HostDigest {
  std::vector<Listed> structures, objects, creatures;
  int rookX = 0, rookY = 0;
};

HostDigest parse(const std::string& listing) {
  HostDigest d;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    Listed l;
    std::string word;
    if (what == "structure") {
      words >> l.id >> l.kind >> word >> l.x >> l.y;
      d.structures.push_back(l);
    } else if (what == "object") {
      int health = 0;
      words >> l.id >> l.kind >> word >> health >> word >> l.x >> l.y;
      d.objects.push_back(l);
    } else if (what == "creature") {
      words >> l.id >> l.kind;
      d.creatures.push_back(l);
    } else if (what == "player") {
      std::string name, area;
      words >> name >> word >> area >> word;
      if (name == "Rook") words >> d.rookX >> d.rookY;
    }
  }
  return d;
}

const Listed* find(const std::vector<Listed>& list, const std::string& kind, int minDistance, int fromX) {
  for (const Listed& l : list)
    if (l.kind == kind && std::abs(l.x - fromX) >= minDistance) return &l;
  return nullptr;
}

class AuthorityMatrixProgramTest : public MultiplayerProgramFixture {
 protected:
  static constexpr int kDigestFrame = 3300, kHostFrames = 8700;

  // One session: the host Wren, Rook (raw) let in at its frame 1500, Kit
  // joining and standing still; with `attack`, Rook's attacks once the
  // host's digest at kDigestFrame is written. The listing of the host's
  // save (Wren and Kit, the meadow, the shared state).
  std::string session(bool attack, std::string* hostLog, HostDigest* digest) {
    const int port = freePortPair();
    EXPECT_GT(port, 0) << "no free port pair";
    std::string hostInput;
    for (int t = 2000; t <= 2900; t += 60) hostInput += answerYes(t);
    const std::string hostDigest = (dir_ / "host.digest").string();
    // Each run's own logs and digest.
    std::filesystem::remove(hostDigest);
    std::filesystem::remove(dir_ / "program.log");
    std::filesystem::remove(dir_ / "joiner.log");
    Started* hosting = startHost(attack ? "matrix_host" : "matrix_control_host", hostInput, kHostFrames, port,
                                 {"--digest-at", std::to_string(kDigestFrame), "--digest-file", hostDigest});
    if (!hosting) return "";
    Started& host = *hosting;
    LoggedInPeer rook(port);
    if (!rook.logIn("Rook", std::chrono::seconds(150))) {
      ADD_FAILURE() << "the raw peer logs in\n" << tail(log());
      return "";
    }
    const int meadow = rook.areaNumber("meadow");
    EXPECT_GE(meadow, 0);
    Started& kit = start(attack ? "matrix_kit" : "matrix_control_kit", dir_ / "joiner_home",
                         joinAs("Kit") + lookConfirmed(1400), 9000, dir_ / "joiner.log", 30, port);
    // The host's digest once Kit is in: what the attacks aim at.
    const auto digestLimit = Clock::now() + std::chrono::minutes(4);
    while (Clock::now() < digestLimit && running(host) &&
           log().find("Digest at frame " + std::to_string(kDigestFrame)) == std::string::npos)
      rook.drain(std::chrono::milliseconds(200));
    // The listing is in the file before the line is logged.
    std::ifstream in(hostDigest);
    const std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(listing.find("player Kit "), std::string::npos) << "Kit is in by the digest\n" << tail(log());
    *digest = parse(listing);
    if (attack) attacks(rook, meadow, *digest);
    EXPECT_TRUE(rook.open()) << "the refusals are paced below what ends a peer";
    const auto endLimit = Clock::now() + std::chrono::minutes(5);
    while (Clock::now() < endLimit && running(host)) rook.drain(std::chrono::milliseconds(200));
    EXPECT_EQ(finish(host, std::chrono::seconds(30)), 0);
    finish(kit, std::chrono::seconds(0));
    *hostLog = log();
    const std::string joined = logOf("joiner.log");
    EXPECT_EQ(joined.find("GAME OVER"), std::string::npos) << tail(joined);
    testsupport::SavedGame game = readLastSave();
    if (!game.area || !game.player) return "";
    auto areas = rt::make<mining::world::Areas>();
    areas->set(game.area->id, game.area);
    std::vector<mining::StateDigest::NamedPlayer> players = {{rt::String("Wren"), game.player}};
    if (auto k = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>()) players.push_back({rt::String("Kit"), k});
    EXPECT_EQ(players.size(), 2u) << "Kit's record is in the host's save";
    EXPECT_TRUE(game.remotePlayers->exists(rt::String("Rook")));
    return mining::StateDigest::settledPart(
        mining::StateDigest::list(areas, players, rt::as<mining::State>(game.player->state)));
  }

  // The line the host logs for the first refusal of `code` from Rook.
  static std::string refusalOf(int code) {
    return code == 103 ? std::string("DamagePlayerEvent from Rook") : " from Rook: code " + std::to_string(code);
  }

  // Sends the attacks in groups of at most 30 refusals: after each the
  // host's log shows the group's last refusal (the host has read it) and
  // 12 s pass, so no 10 s gather more failures than end a peer (64).
  void attacks(LoggedInPeer& rook, int meadow, const HostDigest& d) {
    int failures = 0, last = -1;
    const auto flush = [&] {
      const auto limit = Clock::now() + std::chrono::seconds(90);
      while (last >= 0 && Clock::now() < limit && log().find(refusalOf(last)) == std::string::npos)
        rook.drain(std::chrono::milliseconds(200));
      // A whole pause (a drain ends at the first quiet moment).
      const auto until = Clock::now() + std::chrono::seconds(12);
      while (Clock::now() < until) rook.drain(std::chrono::milliseconds(200));
      failures = 0;
    };
    auto send = [&](int code, const Frame& body, int fails = 1) {
      if (failures + fails > 30) flush();
      EXPECT_TRUE(rook.send(message(code, body))) << code;
      failures += fails;
      if (fails > 0) last = code;
      sent_.insert(code);
    };
    // Another player's own changes.
    for (int code : kOwnPlayer)
      send(code, code == 18 ? Frame{kKitIndex, 0xFF, 0xFF, 0xFF, 0xFF} : padded({kKitIndex}));
    send(27, cat({str(""), str("Kit")}));
    send(29, cat({str(""), str("Kit")}));
    for (int code : kHostOnly) {
      if (code == 26)
        send(code, cat({u16(meadow), str("Rook's")}));
      else if (code == 56)
        send(code, cat({u24(0), u16(0), u16(0xFFFF)}));
      else
        send(code, padded(str("meadow")));
    }
    // A crop bed 1,000 pixels from Rook: every structure code.
    const Listed* far = find(d.structures, "moonbloom", 1000, d.rookX);
    ASSERT_TRUE(far) << "the moonbloom bed stands far from the start";
    for (int code : kStructureCodes) send(code, padded(u24(far->id)));
    // A structure placed 48,000 pixels away.
    Frame record = cat({u16(meadow), str("furnace"), i32(d.rookX + 48000), i32(d.rookY), u16(0)});
    send(45, record);
    // A tile batch 3,000 tiles away.
    send(25, cat({u16(meadow), u16(0xFFFF), {1}, u16(d.rookX / 16 + 3000), u16(1), {0}, {0}}));
    // Removals: the warden, the notice board, a tree beyond reach.
    for (const char* kind : {"warden", "notice_board", "oak"}) {
      const Listed* o = find(d.creatures, kind, 0, d.rookX);
      if (!o) o = find(d.objects, kind, 0, d.rookX);
      ASSERT_TRUE(o) << kind;
      send(66, u24(o->id));
    }
    // A blow without an attacker at Kit.
    send(103, cat({{kKitIndex}, u16(65535), {0}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0x80}}));
    // Every object id the digest does not list is a player's (Wren's,
    // Kit's or Rook's own) or nothing: 777 coal for each, as their giver;
    // then each object code. Rook's own player may take them.
    // (Objects are numbered apart from structures; the players joined after
    // the meadow's objects were numbered, so their ids lie among and just
    // past those, below any of another area made later.)
    std::set<int> listed;
    int highest = 0;
    for (const auto* list : {&d.objects, &d.creatures})
      for (const Listed& l : *list) {
        listed.insert(l.id);
        highest = std::max(highest, l.id);
      }
    std::vector<int> ids;
    for (int id = 0; id <= highest + 8; ++id)
      if (!listed.count(id)) ids.push_back(id);
    const auto eachPlayer = [&](int code, const std::function<Frame(int)>& body) {
      // Wren's and Kit's objects, and any other one the meadow's listing
      // lacks, are refused: counted as 6.
      for (size_t i = 0; i < ids.size(); ++i) send(code, body(ids[i]), i + 1 == ids.size() ? 6 : 0);
    };
    eachPlayer(67, [](int id) { return cat({u24(id), str("coal"), u16(777), u16(0), u16(0xFFFF), {kRookGiver}}); });
    eachPlayer(67, [](int id) { return cat({u24(id), str("pumpkin"), u16(4), u16(0), u16(0xFFFF), {kRookGiver}}); });
    for (int code : kAtPlayers) eachPlayer(code, [](int id) { return padded(u24(id)); });
    flush();
  }

  std::set<int> sent_;
};

TEST_F(AuthorityMatrixProgramTest, EveryCodeAJoinedGameSendsAimedBeyondItsPlayerLeavesTheHostsWorldAsItWas) {
  // Two whole sessions of three games each, paced by the host's clock and bounded in wall time: ten minutes in a
  // plain build, past its bounds under the sanitizers. The checks it makes are the host's own code paths, which the
  // sanitizers already cover through the unit tests of the authority checks.
  if (kSanitized) GTEST_SKIP() << "two whole sessions: run in the plain builds";
  std::string controlLog, attackLog;
  HostDigest controlDigest, attackDigest;
  const std::string control = session(false, &controlLog, &controlDigest);
  ASSERT_FALSE(control.empty());
  ASSERT_FALSE(HasFailure()) << tail(controlLog, 6000);
  const std::string attacked = session(true, &attackLog, &attackDigest);
  ASSERT_FALSE(attacked.empty());
  // Line by line, so a difference shows where it is.
  std::istringstream a(control), b(attacked);
  std::string la, lb;
  int line = 0;
  for (;;) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    ++line;
    if (la != lb) {
      ADD_FAILURE() << "the host's save differs at line " << line << ":\n  control: " << la << "\n  attacked: " << lb;
      break;
    }
    la.clear();
    lb.clear();
  }
  EXPECT_EQ(control.size(), attacked.size());
  // Each code's refusal has its line, naming Rook (and the player it spoke
  // for); the control run refused nothing.
  EXPECT_EQ(controlLog.find("Message Error"), std::string::npos) << tail(controlLog, 4000);
  const std::vector<std::string> lines = {
      "TileBatchEvent from Rook: code 25, the cell",
      "RequestStructure from Rook: code 45, the place is out of reach",
      "RemoveObject from Rook: code 66, an NPC is not removed by a player",
      "OItemEvent from Rook: code 67, 777 coal is more than the receiver can carry",
      "OItemRename from Rook: code 68, a rename of another player's items",
      "DamagePlayerEvent from Rook: a blow without an attacker",
      "RemoveStructure from Rook: code 47, the structure is out of reach",
      "SItemEvent from Rook: code 43, the structure is out of reach",
      "RemoveArea from Rook: code 15 is sent by the host alone",
      "Restock from Rook: code 56 is sent by the host alone",
      "PItemEvent for Kit from Rook: code 6, the player of another game",
  };
  for (const std::string& l : lines) EXPECT_NE(attackLog.find(l), std::string::npos) << l;
  // Every code sent was refused by name.
  std::vector<int> silent;
  for (int code : sent_) {
    const std::string needle = "code " + std::to_string(code);
    // A blow names no code: its own rule's reasons.
    const bool found = attackLog.find(" from Rook: " + needle) != std::string::npos || code == 103;
    if (!found) silent.push_back(code);
  }
  std::string names;
  for (int c : silent) names += " " + std::to_string(c);
  EXPECT_TRUE(silent.empty()) << "codes without a refusal line naming their code:" << names << "\n"
                              << tail(attackLog, 8000);
  EXPECT_GE(static_cast<int>(std::count(attackLog.begin(), attackLog.end(), '\n')), 1);
}

}  // namespace
