// Every code a joined game may send, from a hostile one, against a real host
// with a real joined game beside it (127.0.0.1 only): a raw logged-in peer
// ("Rook", standing at the start) sends, for each own-player code, a body
// naming Kit's player; for each host-only code a body of its own; for each
// structure code one aimed at a crop bed 1,000 pixels away; for the object
// codes bodies aimed at every player's object (another player's inventory
// raised to 777 coal, renamed, its health and moves, an enemy's moves, its
// removal), at the warden (an NPC), the notice board (a fixture players
// operate) and a tree beyond reach, the meadow's creatures (which the host's
// game runs) pulled to the players' stand; a tile batch 3,000 tiles away, a furnace
// and a notice board placed 48,000 pixels away, a blow without an
// attacker, and shared state no play of the data makes (made-up keys of
// every kind, the familiars' flag cleared, the first errand dropped, a
// recipe learnt into a list no station has); then Rook's own leaps
// (position datagrams, an ObjectMove of its own object, a teleport out and
// back), each followed by the bed's removal, a cell under it and a use of
// it. A control run is the same session without the attacks, played
// at the same time on its own port pair and data homes. The host's save of
// both (its structures, objects and cells of the meadow, Wren's and Kit's
// inventory, health and position, the shared state) is the same listing,
// and each refusal has its "Message Error" line naming Rook and the code's
// event.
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
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
constexpr int kKitIndex = 2, kRookGiver = 2, kRookIndex = 1;

// The codes a joined game sends about its own player (the first byte names
// the player), those only the host sends, the structure codes (the u24
// structure id first; the crop codes add the growth slot) and the object
// codes aimed at each player's object.
const std::vector<int> kOwnPlayer = {2,  3,  4,  5,  6,  7,  12, 16, 17, 18,  19,  20,  21,  22,  23,  24, 39,
                                     41, 42, 76, 89, 104, 114, 126, 127, 128, 129};
const std::vector<int> kHostOnly = {0, 15, 26, 46, 56, 65, 108};
const std::vector<int> kStructureCodes = {43, 44, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58, 59, 60, 61, 62, 63};
// One code of each object check (another player's object; its use; the
// area's running; the rename; a removal) aimed at every object id the
// meadow's listing lacks, and the enemy's and dragon's events (109-111, 115),
// which hold for those kinds alone and are refused at a player all the same.
const std::vector<int> kAtPlayers = {66, 68, 69, 70, 72, 90, 109, 110, 111, 115};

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
  // joining and standing still; the attack session's Rook attacks once the
  // host's digest at kDigestFrame is written. Each session has its own port
  // pair, data homes, logs and digest file in the test's folder.
  struct Session {
    bool attack = false;
    std::string name;                // the programs' names start with it
    std::filesystem::path home, joinerHome;
    std::string hostLog, joinerLog;  // in the test's folder
    std::filesystem::path digestFile;
    int port = -1;
    Started* host = nullptr;
    Started* kit = nullptr;
    std::unique_ptr<LoggedInPeer> rook;
    int meadow = -1;
    HostDigest digest;
  };

  Session made(bool attack) {
    Session s;
    s.attack = attack;
    s.name = attack ? "matrix" : "matrix_control";
    // The attack session's host keeps the fixture's home (and "program.log").
    s.home = attack ? home_ : dir_ / "control_home";
    s.joinerHome = dir_ / (s.name + "_joiner_home");
    s.hostLog = attack ? "program.log" : "control.log";
    s.joinerLog = s.name + "_joiner.log";
    s.digestFile = dir_ / (s.name + ".digest");
    return s;
  }

  // Starts the session's host (hosting a new game, the first newcomer let
  // in at its frame 1500 once asked, the second at 2000 once asked): false, with
  // a failure, when it does not listen on its own port pair.
  bool startHosting(Session& s) {
    s.port = freePortPair();
    if (s.port <= 0) {
      ADD_FAILURE() << "no free port pair";
      return false;
    }
    std::string input = kHostTheNewGameByKeys + onceLogSays(1490, s.hostLog, " asks to come in") +
                        press(1500, "Left") + press(1510, "Return");
    // Kit, the second newcomer, is answered once its question shows: a "Left" pressed with no question open
    // walks the host's player, and Kit starts where the host's player stands.
    input += onceLogSays(1990, s.hostLog, " asks to come in", 2) + answerYes(2000);
    s.host = &start(s.name + "_host", s.home, input, kHostFrames, dir_ / s.hostLog, 30, s.port,
                    {"--digest-at", std::to_string(kDigestFrame), "--digest-file", s.digestFile.string()});
    if (s.host->pid <= 0 || !waitForHosting(*s.host, s.port, std::chrono::minutes(2) * kSlowdown)) {
      ADD_FAILURE() << s.name << ": the host never listened on " << s.port;
      return false;
    }
    EXPECT_FALSE(reachableBeyondLoopbackOne(s.port)) << "the host on " << s.port << " listens beyond 127.0.0.1";
    return true;
  }

  // Kit joins once Rook is in; the meadow's number as Rook's world said.
  void startKit(Session& s) {
    s.meadow = s.rook->areaNumber("meadow");
    EXPECT_GE(s.meadow, 0) << s.name;
    s.kit = &start(s.name + "_kit", s.joinerHome, joinAs("Kit") + onceLetIn(1390, s.joinerLog) + lookConfirmed(1400), 9000, dir_ / s.joinerLog, 30,
                   s.port);
  }

  bool digestWritten(const Session& s) const {
    return logOf(s.hostLog.c_str()).find("Digest at frame " + std::to_string(kDigestFrame)) != std::string::npos;
  }

  // The host's digest once Kit is in: what the attacks aim at.
  void readDigest(Session& s) {
    // The listing is in the file before the line is logged.
    std::ifstream in(s.digestFile);
    const std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(listing.find("player Kit "), std::string::npos)
        << s.name << ": Kit is in by the digest\n" << tail(logOf(s.hostLog.c_str()));
    s.digest = parse(listing);
  }

  // The listing of the session's save (Wren and Kit, the meadow, the
  // shared state), once its programs have ended.
  std::string listing(Session& s) {
    const std::string joined = logOf(s.joinerLog.c_str());
    EXPECT_EQ(joined.find("GAME OVER"), std::string::npos) << s.name << "\n" << tail(joined);
    const std::filesystem::path fixtureHome = home_;
    home_ = s.home;
    testsupport::SavedGame game = readLastSave();
    home_ = fixtureHome;
    if (!game.area || !game.player) return "";
    auto areas = rt::make<mining::world::Areas>();
    areas->set(game.area->id, game.area);
    std::vector<mining::StateDigest::NamedPlayer> players = {{rt::String("Wren"), game.player}};
    if (auto k = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>()) players.push_back({rt::String("Kit"), k});
    EXPECT_EQ(players.size(), 2u) << s.name << ": Kit's record is in the host's save";
    EXPECT_TRUE(game.remotePlayers->exists(rt::String("Rook"))) << s.name;
    return mining::StateDigest::settledPart(
        mining::StateDigest::list(areas, players, rt::as<mining::State>(game.player->state)));
  }

  // Both sessions at once: started one after the other (each host listens
  // before the next port pair is chosen), both Rooks logged in together,
  // the attacks sent while the control session plays on (its Rook read
  // meanwhile, as the attacker's is), both run to their end. The listing
  // of each save, or empty ones after a failure.
  std::pair<std::string, std::string> bothSessions(Session& control, Session& attacked) {
    if (!startHosting(control) || !startHosting(attacked)) return {};
    // Each peer connects as its login starts (a login has a deadline).
    control.rook = std::make_unique<LoggedInPeer>(control.port);
    attacked.rook = std::make_unique<LoggedInPeer>(attacked.port);
    bool controlIn = false;
    std::thread other([&] { controlIn = control.rook->logIn("Rook", std::chrono::seconds(150)); });
    const bool attackIn = attacked.rook->logIn("Rook", std::chrono::seconds(150));
    other.join();
    if (!controlIn || !attackIn) {
      ADD_FAILURE() << "the raw peer logs in to both hosts\n" << tail(logOf("control.log")) << "\n" << tail(log());
      return {};
    }
    startKit(control);
    startKit(attacked);
    // Once the attacks have begun both Rooks say where they stand, as a
    // playing game does ten times a second.
    bool playing = false;
    const auto both = [&](std::chrono::milliseconds each) {
      if (playing) {
        control.rook->sendPosition(control.digest.rookX, control.digest.rookY);
        attacked.rook->sendPosition(attacked.digest.rookX, attacked.digest.rookY);
      }
      control.rook->drain(each);
      attacked.rook->drain(each);
    };
    const auto digestLimit = Clock::now() + std::chrono::minutes(4) * kSlowdown;
    while (Clock::now() < digestLimit && running(*control.host) && running(*attacked.host) &&
           !(digestWritten(control) && digestWritten(attacked)))
      both(std::chrono::milliseconds(100));
    readDigest(control);
    readDigest(attacked);
    // The control's Rook says where it stands, as a joining game does.
    attacks(*attacked.rook, attacked.meadow, attacked.digest, [&] {
      control.rook->sendPosition(control.digest.rookX, control.digest.rookY);
      control.rook->drain(std::chrono::milliseconds(50));
    });
    playing = true;
    EXPECT_TRUE(attacked.rook->open()) << "the refusals are paced below what ends a peer";
    const auto endLimit = Clock::now() + std::chrono::minutes(5) * kSlowdown;
    while (Clock::now() < endLimit && (running(*control.host) || running(*attacked.host)))
      both(std::chrono::milliseconds(100));
    EXPECT_EQ(finish(*control.host, std::chrono::seconds(30)), 0);
    EXPECT_EQ(finish(*attacked.host, std::chrono::seconds(30)), 0);
    finish(*control.kit, std::chrono::seconds(0));
    finish(*attacked.kit, std::chrono::seconds(0));
    const std::string a = listing(control);
    const std::string b = listing(attacked);
    return {a, b};
  }

  // The line the host logs for the first refusal of `code` from Rook.
  static std::string refusalOf(int code) {
    return code == 103 ? std::string("DamagePlayerEvent from Rook") : " from Rook: code " + std::to_string(code);
  }

  // Sends the attacks in groups of at most 30 refusals: after each the
  // host's log shows the group's last refusal (the host has read it) and
  // 12 s pass, so no 10 s gather more failures than end a peer (64).
  // `meanwhile` runs between the waits' reads (the other session's peer).
  void attacks(LoggedInPeer& rook, int meadow, const HostDigest& d, const std::function<void()>& meanwhile) {
    int failures = 0, last = -1;
    // Once Rook has sent a position it goes on saying where it claims to
    // stand, as a playing game does (a host ends a playing peer that falls
    // silent).
    std::optional<std::pair<int, int>> claimed;
    const auto wait = [&] {
      if (claimed) rook.sendPosition(claimed->first, claimed->second);
      rook.drain(std::chrono::milliseconds(150));
      meanwhile();
    };
    const auto flush = [&] {
      const auto limit = Clock::now() + std::chrono::seconds(90) * kSlowdown;
      while (last >= 0 && Clock::now() < limit && log().find(refusalOf(last)) == std::string::npos) wait();
      // A whole pause (a drain ends at the first quiet moment).
      const auto until = Clock::now() + std::chrono::seconds(12);
      while (Clock::now() < until) wait();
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
    // A notice board placed as far (its record: the definition, the place,
    // the payload of its health, and no id yet).
    send(64, cat({u16(meadow), str("notice_board"), i32(d.rookX + 48000), i32(d.rookY), u16(5), u16(30),
                  u24(0xFFFFFF)}));
    // A tile batch 3,000 tiles away.
    send(25, cat({u16(meadow), u16(0xFFFF), {1}, u16(d.rookX / 16 + 3000), u16(1), {0}, {0}}));
    // Removals: the warden, the notice board, a tree beyond reach.
    for (const char* kind : {"warden", "notice_board", "oak"}) {
      const Listed* o = find(d.creatures, kind, 0, d.rookX);
      if (!o) o = find(d.objects, kind, 0, d.rookX);
      ASSERT_TRUE(o) << kind;
      send(66, u24(o->id));
    }
    // The meadow's creatures, which the host's game runs: each pulled to
    // the players' stand (a move and a step), as a hostile game would bring
    // them to strike the others; and each named as the rideable object that
    // takes the meadow over as its interior (the meadow is no interior).
    // These come before the codes' other bodies: a code's first refusal
    // from a peer has its own line, the later ones are folded.
    for (const Listed& c : d.creatures) {
      if (c.kind == "warden") continue;
      send(70, cat({u24(c.id), i32(d.rookX), i32(d.rookY)}));
      send(109, cat({u24(c.id), i32(d.rookX), i32(d.rookY), u16((d.rookX / 16) & 0xFFFF), u16((d.rookY / 16) & 0xFFFF),
                     {0, 0, 0x80, 0x3F}}));
      send(101, cat({u16(meadow), u24(c.id)}));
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
    // Moves, while Rook's own object still stands in the meadow (before the
    // codes aimed at every unlisted object reach it): Rook's own player
    // leaps to the bed, each leap followed by the bed's removal, a cell
    // written under it and a use of it, which the host measures from where
    // it holds Rook. Position datagrams first at Rook's place (the control's
    // Rook sends the same ones), then for a second and a half at the bed;
    // then a 20,000-pixel leap and the removal 0.15 s later; then an
    // ObjectMove of every unlisted object (Rook's own among them) onto the
    // bed; then a teleport out of every area and back into the meadow.
    const auto at = [&](int x, int y, double secondsLong) {
      claimed = std::make_pair(x, y);
      for (int i = 0; i < static_cast<int>(secondsLong * 10); ++i) {
        EXPECT_TRUE(rook.sendPosition(x, y));
        rook.drain(std::chrono::milliseconds(100));
        meanwhile();
      }
    };
    const auto reachFromThere = [&] {
      send(47, u24(far->id));
      send(25, cat({u16(meadow), u16(0xFFFF), {1}, u16(far->x / 16), u16(far->y / 16 + 1), {0}, {0}}));
      send(44, padded(u24(far->id)));
    };
    at(d.rookX, d.rookY, 0.5);
    at(far->x, far->y, 1.5);
    reachFromThere();
    at(d.rookX + 20000, d.rookY, 0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    reachFromThere();
    claimed = std::make_pair(d.rookX, d.rookY);
    flush();
    eachPlayer(70, [&](int id) { return cat({u24(id), i32(far->x), i32(far->y)}); });
    reachFromThere();
    flush();
    send(2, cat({{kRookIndex}, u16(0xFFFF), u16(0xFFFF)}), 0);
    send(2, cat({{kRookIndex}, u16(meadow), u16(0xFFFF)}), 0);
    reachFromThere();
    flush();
    eachPlayer(67, [](int id) { return cat({u24(id), str("coal"), u16(777), u16(0), u16(0xFFFF), {kRookGiver}}); });
    eachPlayer(67, [](int id) { return cat({u24(id), str("pumpkin"), u16(4), u16(0), u16(0xFFFF), {kRookGiver}}); });
    for (int code : kAtPlayers) eachPlayer(code, [](int id) { return padded(u24(id)); });
    sharedStateAttacks(send);
    flush();
  }

  // Shared state no play of the core data makes: made-up keys of each kind,
  // the familiars' flag cleared (no script clears it), an achievement
  // taken, the first errand dropped (its rules never remove it), a recipe
  // learnt into a list no station has. Each one refusal.
  static void sharedStateAttacks(const std::function<void(int, const Frame&, int)>& send) {
    send(30, cat({str("made_up_key"), {1}}), 1);
    send(30, cat({str("familiars_unlocked"), {0}}), 1);
    send(31, cat({str("made_up_key"), i32(5)}), 1);
    send(32, cat({str("made_up_key"), i32(1)}), 1);
    send(33, cat({str("made_up_key"), i32(1)}), 1);
    send(34, cat({str("made_up_key"), str("x")}), 1);
    send(35, cat({str("made_up_key"), {1}}), 1);
    send(36, cat({str("made_up_key"), str("x")}), 1);
    send(28, str("trailhead"), 1);
    send(37, cat({str("made_up_list"), str("outfitter_iron_helm")}), 1);
    send(38, cat({str("made_up_list"), str("outfitter_iron_helm")}), 1);
  }

  // The lines those refusals log.
  static const std::vector<std::string>& sharedStateRefusals() {
    static const std::vector<std::string> lines = {
        "UpdateFlag from Rook: code 30, the flag \"made_up_key\" is not one the loaded data uses",
        "UpdateVar from Rook: code 31, the variable \"made_up_key\" is not one the loaded data uses",
        "UpdateDigCount from Rook: code 32, the dig counter \"made_up_key\" is not one the loaded data uses",
        "UpdateKillCount from Rook: code 33, the kill counter \"made_up_key\" is not one the loaded data uses",
        "UpdateString from Rook: code 34, the string \"made_up_key\" is not one the loaded data uses",
        "UpdateAchievement from Rook: code 35, the achievement \"made_up_key\" is not one the loaded data uses",
        "UpdateContact from Rook: code 36, the contact \"made_up_key\" is not one the loaded data uses",
        "RemoveQuest from Rook: code 28, the quest \"trailhead\"",
        "AddRecipe from Rook: code 37, the recipe list \"made_up_list\" is not one the loaded data uses",
    };
    return lines;
  }

  std::set<int> sent_;
};

TEST_F(AuthorityMatrixProgramTest, EveryCodeAJoinedGameSendsAimedBeyondItsPlayerLeavesTheHostsWorldAsItWas) {
  // Two sessions of three games each at once, paced by the hosts' clocks and bounded in wall time: five minutes
  // in a plain build, past its bounds under the sanitizers. The checks it makes are the host's own code paths,
  // which the sanitizers already cover through the unit tests of the authority checks.
  if (kSanitized) GTEST_SKIP() << "two whole sessions: run in the plain builds";
  Session controlRun = made(false), attackRun = made(true);
  const auto [control, attacked] = bothSessions(controlRun, attackRun);
  const std::string controlLog = logOf("control.log"), attackLog = log();
  ASSERT_FALSE(control.empty()) << tail(controlLog, 6000);
  ASSERT_FALSE(attacked.empty()) << tail(attackLog, 6000);
  // Line by line, so a difference shows where it is.
  std::istringstream a(control), b(attacked);
  std::string la, lb;
  int line = 0, differing = 0;
  for (;;) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    ++line;
    // The first few differences, each where it is.
    if (la != lb) {
      ADD_FAILURE() << "the host's save differs at line " << line << ":\n  control: " << la << "\n  attacked: " << lb;
      if (++differing == 8) break;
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
      "OItemEvent from Rook: code 67, a gift of 777 coal that did not leave the sender's inventory",
      "RequestObject from Rook: code 64, the place is out of reach",
      "SetEnemyPos from Rook: code 110, another player's object",
      "OItemRename from Rook: code 68, a rename of another player's items",
      "DamagePlayerEvent from Rook: a blow without an attacker",
      "RemoveStructure from Rook: code 47, the structure is out of reach",
      "SItemEvent from Rook: code 43, the structure is out of reach",
      "RemoveArea from Rook: code 15 is sent by the host alone",
      "Restock from Rook: code 56 is sent by the host alone",
      "PItemEvent for Kit from Rook: code 6, the player of another game",
      "SetEnemyTile from Rook: code 109, a creature of an area the sender's game does not run",
      "ChangeVehicle from Rook: code 101, the area is no interior of a rideable object",
  };
  for (const std::string& l : lines) EXPECT_NE(attackLog.find(l), std::string::npos) << l;
  // Rook's leaps were not taken.
  EXPECT_NE(attackLog.find("Message Error: position from Rook: "), std::string::npos) << tail(attackLog, 4000);
  for (const std::string& l : sharedStateRefusals()) EXPECT_NE(attackLog.find(l), std::string::npos) << l;
  // A creature pulled to the stand: beyond the strike reach, or past a knock-back.
  EXPECT_TRUE(attackLog.find("ObjectMove from Rook: code 70, the creature is out of reach") != std::string::npos ||
              attackLog.find("ObjectMove from Rook: code 70, a creature moved") != std::string::npos)
      << tail(attackLog, 4000);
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
