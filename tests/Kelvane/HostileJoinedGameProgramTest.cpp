// What a hostile player's game sends a real host, beside a real joined game
// that plays as usual, with real programs on this machine (127.0.0.1): a
// raw peer logs in as a third player and sends what the host must refuse
// (a live area removed, lethal blows with no attacker, a clock at NaN and
// infinity, palette growth with tile ids the game does not define), then
// logs in by a known name without that player's secret or with another,
// and by names that would display as others. Each is refused; the host's
// world, its save and its players stay as they were, and the joined game's
// walking, digging, building, fighting and chat reach the host and the
// other game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/MultiplayerPrograms.hpp"
#include "mining/Player.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using namespace multiplayer_programs;
using testsupport::Frame;
using testsupport::u16;
using testsupport::str;
using testsupport::cat;

Frame f32(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

// The session's event codes the attacks use.
constexpr uint8_t kTileBatch = 25, kRemoveArea = 15, kDamagePlayer = 103, kSetTime = 105;

// A blow of 65,535 with no attacker (FFFFFF) at the player of index
// `victim` in the session's list: plain flags, no element, no hit effects;
// the body deflated, as the event travels.
Frame lethalBlow(int victim) {
  const Frame body = cat({{static_cast<uint8_t>(victim)}, u16(65535), {0}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0x80}});
  Frame m{kDamagePlayer};
  const std::vector<uint8_t> packed = rt::io::Zlib::deflate(body.data(), body.size(), rt::io::Zlib::Format::Zlib, 8);
  m.insert(m.end(), packed.begin(), packed.end());
  return m;
}

// A tile batch for the area numbered `area` that names 200 tile ids no
// definition has and sets one cell to the last of them.
Frame paletteGrowth(int area, int batch) {
  Frame m = cat({{kTileBatch}, u16(area)});
  for (int i = 0; i < 200; ++i) {
    const Frame id = str("rook_" + std::to_string(batch) + "_" + std::to_string(i));
    m.insert(m.end(), id.begin(), id.end());
  }
  const Frame tail = cat({u16(0xFFFF), {1}, u16(3), u16(2), {0}, {254}});
  m.insert(m.end(), tail.begin(), tail.end());
  return m;
}

// Kit's play in the shared world from its frame b on: a hunt first, from
// the start (the hunting bow taken from the equipment window, a field beetle
// let out two tiles east of the start, the attack key held at it, an arrow
// at each draw, until the beetle is down: `untilDown`, a wait from b + 520);
// then a step east and a shaft dug down into the grass, a furnace built by
// the developer console's "structure" command, and a chat line.
std::string kitsPlay(int b, const std::string& untilDown) {
  std::string s = hold(b, "Left", 8) + hold(b + 25, "E", 3) + hold(b + 55, "S", 3) + hold(b + 85, "Return", 3) +
                  hold(b + 115, "S", 3) + hold(b + 145, "Return", 3) + hold(b + 175, "Escape", 3) +
                  consoleLine(b + 205, R"(<object id="field_beetle" x="2" y="0"/>)") + hold(b + 270, "Right", 2) +
                  std::to_string(b + 280) + " key down C\n" + untilDown + std::to_string(b + 530) + " key up C\n";
  const int d = b + 560;
  s += std::to_string(d) + " key down Right\n" + std::to_string(d + 12) + " key down Down\n" +
       std::to_string(d + 16) + " key up Right\n" + std::to_string(d + 90) + " key up Down\n";
  s += consoleLine(d + 120, R"(<structure id="furnace" x="-3" y="0"/>)");
  s += hold(d + 230, "Tab", 3) + typed(d + 260, "hello") + hold(d + 268, "Return", 3) + hold(d + 300, "Tab", 3);
  return s;
}

class HostileJoinedGameProgramTest : public MultiplayerProgramFixture {};

// The raw peer "Rook" connects as soon as the host (Wren) listens and is
// let in at the host's frame 1500; the host walks east, away from the
// start, at 1600. Kit's game starts once Rook is in and asks, and the host,
// once Kit's question has opened (its wait from 1990), says yes at every 60th
// frame from 2000 to 2900. Kit confirms its look at its frame 1400 (once let
// in), plays from 1500 (kitsPlay, once in the host's world; its attack key
// held until the beetle is down) and ends at 2500;
// its digest at 1480 says it is in. Then Rook sends the attacks (the
// session's list is Wren, Rook, Kit); once Kit has gone, raw logins try
// Kit's name without its secret and with another, and names with a
// right-to-left override and a zero-width joiner. The host waits from its
// frame 5600 until those are done, ends at 5700 and saves.
TEST_F(HostileJoinedGameProgramTest, EveryAttackIsRefusedWhileTheJoinedGamesPlayReachesTheHost) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  std::string hostInput = hold(1600, "Right", 45) + onceAsked(1990, 2);
  for (int t = 2000; t <= 2900; t += 60) hostInput += answerYes(t);
  hostInput += waitFor(5600, "peers_done");
  Started* hosting = startHost("hostile_joined_host", hostInput, 5700, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;

  LoggedInPeer rook(port);
  ASSERT_TRUE(rook.logIn("Rook", std::chrono::seconds(150))) << "the raw peer logs in as a stranger\n" << tail(log());
  const int meadow = rook.areaNumber("meadow");
  ASSERT_GE(meadow, 0) << "the host sent the meadow";

  const std::string kitDigest = dir_ / "kit.digest";
  Started& kit = start("hostile_joined_kit", dir_ / "joiner_home",
                       joinAs("Kit") + onceLetIn(1250, "joiner.log") + lookConfirmed(1400) +
                           onceInTheWorld(1480, "joiner.log") + kitsPlay(1500, waitFor(2020, "kit_hunt_over")),
                       2500, dir_ / "joiner.log", 30, port, {"--digest-at", "1480", "--digest-file", kitDigest});
  ASSERT_GT(kit.pid, 0);
  const auto inLimit = Clock::now() + std::chrono::minutes(3);
  while (Clock::now() < inLimit && running(kit) && logOf("joiner.log").find("Digest at frame 1480") == std::string::npos)
    rook.drain(std::chrono::milliseconds(200));
  ASSERT_NE(readFile(kitDigest).find("player Kit "), std::string::npos) << "Kit is in\n" << tail(logOf("joiner.log"));
  const auto kitIn = Clock::now();

  // The attacks, while Kit plays: fewer failures than end a peer.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<Frame> attacks = {
      cat({{kRemoveArea}, str("meadow")}),
      lethalBlow(0),
      lethalBlow(2),
      cat({{kSetTime}, f32(nan), u16(0), {1}}),
      cat({{kSetTime}, f32(inf), u16(0), {1}}),
      cat({{kSetTime}, f32(-inf), u16(0), {1}}),
  };
  for (int batch = 0; batch < 20; ++batch) attacks.push_back(paletteGrowth(meadow, batch));
  for (const Frame& a : attacks) ASSERT_TRUE(rook.send(a));
  rook.drain(std::chrono::seconds(3));
  EXPECT_TRUE(rook.open()) << "a few refusals do not end the peer";

  // Kit plays on and leaves; Rook hears what it did. Kit's attack key is let
  // go once its beetle is down (the beetle stands within the bow's reach,
  // so the arrows of a quiver bring it down however the host's frames fall
  // behind or ahead of Kit's); Kit's play is held for at most three minutes.
  const auto playLimit = Clock::now() + std::chrono::minutes(3);
  bool huntOver = false;
  while (Clock::now() < playLimit && running(kit)) {
    if (!huntOver && logOf("joiner.log").find("Defeated: field_beetle by Kit") != std::string::npos) {
      signal("kit_hunt_over");
      huntOver = true;
    }
    rook.drain(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(huntOver) << "Kit's arrows brought the beetle down; "
                        << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - kitIn).count()
                        << " s since Kit came in";
  EXPECT_EQ(finish(kit, std::chrono::seconds(10)), 0);
  rook.drain(std::chrono::seconds(2));
  EXPECT_TRUE(rook.heard("hello")) << "Kit's chat reached the third game";

  // Kit's name, offline now, from a game without Kit's secret or with
  // another: a stranger, so the host is asked (and never answers here) and
  // nothing of Kit's is sent.
  for (const Frame& secret : {Frame{}, mining::network::LoginSecret::make()}) {
    LoggedInPeer claimant(port);
    ASSERT_TRUE(claimant.introduce("Kit", secret));
    const std::optional<Frame> answer = claimant.next(std::chrono::seconds(8));
    EXPECT_FALSE(answer) << "asked about, not let in (" << secret.size() << "-byte secret): "
                         << (answer ? answer->size() : 0) << "-byte answer";
    EXPECT_FALSE(claimant.closed());
  }
  // Names that display as others: refused with "exists" (index 1 of the
  // session's reasons), which the joining game shows.
  for (const std::string& name : {std::string("Kit\xE2\x80\xAE") + "tiK", std::string("K\xE2\x80\x8Dit"),
                                  std::string("\xE2\x80\x8B") + "Wren"}) {
    LoggedInPeer named(port);
    ASSERT_TRUE(named.introduce(name));
    const std::optional<Frame> answer = named.next(std::chrono::seconds(10));
    ASSERT_TRUE(answer) << "an answer to a name that passes as another";
    EXPECT_EQ(*answer, Frame{1});
  }

  signal("peers_done");
  EXPECT_EQ(finish(host, std::chrono::minutes(4)), 0);
  const std::string hostLog = log(), joined = logOf("joiner.log");
  // Each attack refused once, naming its sender or its fault.
  for (const char* refusal : {"RemoveArea from Rook: code 15 is sent by the host alone",
                              "DamagePlayerEvent from Rook: a blow without an attacker", "SetTimeEvent: time",
                              "TileBatchEvent: unknown tile id rook_0_0"})
    EXPECT_NE(hostLog.find(refusal), std::string::npos) << refusal << "\n" << tail(hostLog, 8000);
  EXPECT_LE(count(hostLog, "Message Error"), attacks.size()) << tail(hostLog, 8000);
  // Nothing Kit sent was refused, and Kit's game saw no error.
  EXPECT_EQ(hostLog.find("from Kit"), std::string::npos) << tail(hostLog, 8000);
  expectNoErrors({joined});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "Kit left by itself\n" << tail(joined);

  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area && game.player);
  // The meadow is still the live area, its palette only names the game
  // defines, and what Kit dug and built is in it.
  EXPECT_EQ(game.area->id.std(), "meadow");
  EXPECT_LE(game.area->tile_index_count, 255);
  EXPECT_FALSE(game.area->tile_index_map && game.area->tile_index_map->exists(rt::String("rook_0_0")));
  std::string ground;
  for (int32_t x = -8; x <= 14; ++x) {
    const rt::String id = game.area->getTileString(x, 1, 0);
    ground += id.isNull() || id.empty() ? "." : std::string(1, id.std()[0]);
  }
  EXPECT_NE(ground.find('.'), std::string::npos) << "Kit's hole in the host's grass: " << ground;
  int furnaces = 0, shells = 0;
  for (const auto& b : game.area->structures->objectList->items())
    if (auto st = rt::as<mining::structure::Structure>(b); st && st->infoId() == rt::String("furnace")) ++furnaces;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto o = rt::as<mining::world::Object>(b); o && o->infoId() == rt::String("beetle_shell")) ++shells;
  EXPECT_EQ(furnaces, 2) << "the meadow's furnace and Kit's";
  EXPECT_GE(shells, 1) << "the beetle Kit's arrows killed left its shell in the host's world";
  // Nobody died of the blows: the host's player has all its health, Kit
  // (whom the beetle may have bitten) is alive; Kit's record keeps the
  // public key of its game, and the names that passed as others left no
  // record.
  EXPECT_EQ(game.player->health, game.player->getMaxHealth());
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto kitRecord = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kitRecord);
  EXPECT_GT(kitRecord->health, 0);
  EXPECT_TRUE(mining::network::LoginKey::isRecordKey(kitRecord->__ban_data));
  EXPECT_EQ(game.remotePlayers->size(), 2) << "Rook and Kit alone";
}

}  // namespace
