// The game program's multiplayer dialog, played as a player would from the
// title screen: "multiplayer" (two steps right of "newgame") opens it with
// its name field focused and the offered name selected, so that typing
// replaces it; "join" asks for the address in a prompt (no lobby service
// runs here), "host" picks a save. The dialog by keyboard and by gamepad,
// each with its focus shown; then a real hosting game on a free port pair of
// this machine (the TCP port given with "-port", the next one for the
// datagrams), checked from outside while it runs, one on a port in use, and
// a second program joining it at 127.0.0.1. Every picture is the last frame of a run
// (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens); every program started here
// has ended or been killed when a test ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kelvane/MultiplayerPrograms.hpp"
#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "orvex/pack/AABBObjectList.hpp"

namespace {

using namespace multiplayer_programs;

std::string multiplayerProgramSelect(int t) {
  return std::to_string(t) + " pad down a\n" + std::to_string(t + 3) + " pad up a\n";
}
std::string multiplayerProgramStick(int t, const char* axis, int to) {
  return std::to_string(t) + " pad axis " + axis + " " + std::to_string(to) + "\n" + std::to_string(t + 4) +
         " pad axis " + axis + " 0\n";
}
// The same by gamepad: the stick's steps and select open the dialog, the
// name is typed into its field.
const std::string kDialogWithNameByPad = multiplayerProgramStick(140, "leftx", 1) +
                                         multiplayerProgramStick(150, "leftx", 1) + multiplayerProgramSelect(160) +
                                         typed(185, "Wren");

class MultiplayerProgramTest : public MultiplayerProgramFixture {};

TEST_F(MultiplayerProgramTest, TheDialogsRowsAndButtonsFollowTheKeyboardAndTheGamepad) {
  // By keyboard: the name typed, the focus on "join"; then the address
  // prompt that "join" opens, with the typed address. By gamepad: the name
  // typed, the stick down onto the check box and "join" and right onto
  // "host"; "host" picked opens the save list, its first slot focused.
  const std::string toHostByPad = kDialogWithNameByPad + multiplayerProgramStick(200, "lefty", 1) +
                                  multiplayerProgramStick(210, "lefty", 1) + multiplayerProgramStick(220, "leftx", 1);
  expectRunsLookAsGoldens({
      {"multiplayer_dialog", kDialogWithNameByKeys + press(205, "Down"), 230},
      {"multiplayer_address",
       kDialogWithNameByKeys + press(205, "Down") + press(215, "Return") + typed(235, "127.0.0.1"), 250},
      {"multiplayer_dialog_pad", toHostByPad, 240},
      {"multiplayer_save_list_pad", toHostByPad + multiplayerProgramSelect(230), 270},
  });
}

// With a lobby service (the program's scripted one here, with three games of
// other players), "join" lists its lobbies under "Other address...": by
// keyboard the focus goes down onto the second game, by gamepad onto the
// first.
TEST_F(MultiplayerProgramTest, JoinListsTheLobbyServicesGamesByKeyboardAndByGamepad) {
  const std::string byKeys =
      kDialogWithNameByKeys + press(205, "Down") + press(215, "Return") + press(250, "Down") + press(260, "Down");
  const std::string byPad = kDialogWithNameByPad + multiplayerProgramStick(200, "lefty", 1) +
                            multiplayerProgramStick(210, "lefty", 1) + multiplayerProgramSelect(230) +
                            multiplayerProgramStick(260, "lefty", 1);
  for (const auto& [name, input] : {std::pair{"multiplayer_lobbies", byKeys}, std::pair{"multiplayer_lobbies_pad", byPad}}) {
    Started& p = start(name, home_, input, 300, dir_ / "program.log", 0, 0, {"--lobbies", "3"});
    ASSERT_GT(p.pid, 0);
    ASSERT_EQ(finish(p, std::chrono::minutes(4)), 0);
    expectLooksAs(p.shot, name);
  }
  expectCleanLog();
}

// The host: the dialog's "host" on a new game in the first slot, on the
// port given with "-port". While it plays, it listens on 127.0.0.1 at that port and holds
// the next one for datagrams, and through no other address (CRAGMERE_BIND_ADDRESS);
// it ends by its frame count, playing.
TEST_F(MultiplayerProgramTest, HostingFromTheDialogListensOnTheGivenPortPair) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started& host = start("multiplayer_host", home_, kHostTheNewGameByKeys, 4000, dir_ / "program.log", 0, port);
  ASSERT_GT(host.pid, 0);
  EXPECT_TRUE(waitForHosting(host, port, std::chrono::minutes(4))) << "the host never listened on " << port;
  EXPECT_FALSE(reachableBeyondLoopbackOne(port)) << "a game hosted by a test listens on 127.0.0.1 alone";
  ASSERT_EQ(finish(host, std::chrono::minutes(4)), 0);
  EXPECT_NE(log().find("Multiplayer: hosting on port " + std::to_string(port) + " as Wren"), std::string::npos);
  expectLooksAs(host.shot, "multiplayer_host");
  expectCleanLog();
  EXPECT_EQ(log().find("Message Error"), std::string::npos);
}

// A port that another program holds: the session stops at once and says
// so; the game goes on unhosted.
TEST_F(MultiplayerProgramTest, HostingOnAPortInUseSaysSoAndTheGameGoesOn) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  Started& host = start("multiplayer_port_in_use", home_, kHostTheNewGameByKeys, 1500, dir_ / "program.log", 0, port);
  ASSERT_GT(host.pid, 0);
  const int code = finish(host, std::chrono::minutes(4));
  const std::filesystem::path shot = host.shot;
  ::close(holder);
  ASSERT_EQ(code, 0);
  EXPECT_NE(log().find("Another program uses this port: the game is not hosted."), std::string::npos);
  // The refusal reaches the game from the network thread some frames late
  // under load (the program runs unpaced), and the world stands still from
  // then on (a window is open and no session runs): the quest marker's pulse
  // may stop a few steps apart (over 8,000 pixels on a machine at load 30).
  // Up to 12,000 such pixels are let pass; the notice is about 150,000.
  expectLooksAs(shot, "multiplayer_port_in_use", 12000);
  expectCleanLog();
}

// A second program joins the host through its dialog (address 127.0.0.1
// and the host's port typed, then "join"), and the host lets the stranger
// in. Each runs at 30 frames a second on its fixed clock, so that the
// host's answer comes at a known time and each frame does the same under
// any load: the joiner starts once the host
// listens (its frame 0 near the host's frame 460) and asks by the host's
// frame 900 or so; the host answers at its frame 1500 (left onto "Yes" of
// its question, which opens with "No" focused; confirm). The joiner makes
// its appearance, walks, digs a shaft (a fall in it costs health), picks up
// a stone and leaves at its frame 2700; the joiner's game then starts
// again from its own data home and joins as the same player, which returns
// with the secret its first login was handed, is let in without being asked
// about, and leaves at its frame 900; the host ends at its frame 5800 (time to spare for slower
// builds) and saves. What each needs of the other is waited for, not timed:
// the host's answer waits for the question (from 1490), the joiner's look for
// the host's answer (from 1100), its play for the host's world (from 1480),
// the key that closes its level-up notice for the notice (from 1910),
// the returning player's last frames for the world (from 700) and the host's
// last 800 frames for the returning player's end (from 5000): its game holds the joined player, where it walked,
// with its health and what it dug and picked up. Each program's last frame
// is compared with its golden: the joined player's at the bottom of its
// shaft, the returning player's where the host kept it (the same health
// and items, and the same shaft: the stones that fell in it on the joined
// game fell on the host's as well), the host's with the shaft in its world.
TEST_F(MultiplayerProgramTest, ASecondProgramJoinsTheHostAtItsAddress) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("multiplayer_host_of_joiner", waitFor(5000, "rejoiner_gone"), 5800, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  // The joiner: "Kit", the address and the port typed, "join".
  const std::string joinKit = joinAs("Kit");
  const std::string joinInput = joinKit + onceLetIn(1100, "joiner.log") + lookConfirmed(1250) +
                                onceInTheWorld(1480, "joiner.log") +
                                // In the shared world: a step right, then a shaft dug down through
                                // the grass. The first level-up's notice (by 1915: its wait from 1910)
                                // pauses the player until a key opens the skill window, and Escape
                                // closes that again; then on down into the stone. The last fall (by
                                // 2325) costs health; the loose stone at the bottom is picked up, and
                                // the player leaves.
                                "1500 key down Right\n1515 key down Down\n1520 key up Right\n" +
                                onceLogSays(1910, "joiner.log", "Level up: 1 -> 2") + "1915 key up Down\n" +
                                press(1925, "Escape") + press(1965, "Escape") + "1995 key down Down\n2300 key up Down\n" +
                                press(2400, "z");
  Started& joiner = start("multiplayer_joined", dir_ / "joiner_home", joinInput, 2700, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3) * kSlowdown), 0);
  // The torch in a joined player's hand flickers from the frame the host's
  // world arrived, which comes with the host's answer and so with the load
  // of the machine: up to 1,000 of the flame's pixels may differ.
  constexpr int kFlamePixels = 1000;
  expectLooksAs(joiner.shot, "multiplayer_joined", kFlamePixels);
  // Kit's game starts again from its own home: a returning player, let in
  // without the host's question or a new appearance; it stays a while.
  Started& rejoiner = startAgain("multiplayer_rejoined", dir_ / "joiner_home",
                                 joinKit + onceInTheWorld(700, "rejoiner.log"), 900, dir_ / "rejoiner.log", 30, port);
  ASSERT_GT(rejoiner.pid, 0);
  EXPECT_EQ(finish(rejoiner, std::chrono::minutes(2) * kSlowdown), 0);
  signal("rejoiner_gone");
  // Besides the flame, the bar at the right edge fills from the frame the
  // host's record of the returning player arrived, which comes with the
  // load of the machine too: its 10-pixel column adds up to 2,000 pixels.
  expectLooksAs(rejoiner.shot, "multiplayer_rejoined", kFlamePixels + 2000);
  EXPECT_EQ(finish(host, std::chrono::minutes(3) * kSlowdown), 0);
  // The host's quest marker pulses with its real-time frames: up to 5,000
  // pixels of it may differ from run to run.
  expectLooksAs(host.shot, "multiplayer_host_of_joiner", 5000);
  const std::string rejoined = logOf("rejoiner.log");
  EXPECT_EQ(rejoined.find("Connection failed"), std::string::npos) << rejoined;
  EXPECT_EQ(rejoined.find("Disconnect: "), std::string::npos) << "the returning player was let in: " << rejoined;
  const std::string joined = logOf("joiner.log");
  EXPECT_NE(joined.find("Multiplayer: joining 127.0.0.1 as Kit"),
            std::string::npos);
  expectNoErrors({joined, log()});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner left by itself";
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit"))) << "the host's game keeps the player who joined";
  auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kit);
  EXPECT_NE(kit->xPos, game.player->xPos) << "the joined player walked, and the host saw it";
  EXPECT_GE(kit->getItemCount(rt::String("grass")), 1) << "the grass the joined player dug is in its saved inventory";
  EXPECT_GE(kit->getItemCount(rt::String("stone")), 1) << "the stone the joined player picked up";
  EXPECT_LT(kit->health, kit->getMaxHealth()) << "the joined player's fall cost it health, and the host heard";
  EXPECT_GT(kit->health, 0);
  // The joined player's hole in the grass is in the host's world.
  ASSERT_TRUE(game.area);
  std::string ground;
  for (int32_t x = -8; x <= 14; ++x) {
    const rt::String id = game.area->getTileString(x, 1, 0);
    ground += id.isNull() || id.empty() ? "." : std::string(1, id.std()[0]);
  }
  EXPECT_NE(ground.find('.'), std::string::npos) << "a hole in the host's grass: " << ground;
}

}  // namespace

namespace {

// What a joined player does in the shared world from frame `b` on (its
// appearance confirmed by then): a few steps west, away from the host's
// player (whose inventory the operate key would offer otherwise). The
// furnace has no item that builds it and the chest comes only from the
// workshop's chain, so the developer console gives them: the furnace's
// "structure" command builds it three tiles from the player, and the chest
// comes as an item that the player places from the inventory (four rows
// down, its "place"), opens with the operate key ("z", the chest at its
// feet) and fills: right onto the first row, the camp bench, whose one unit
// moves at once; Escape closes the window at b + 425.
std::string buildAndFill(int b) {
  std::string s = hold(b, "Left", 8) + consoleLine(b + 25, R"(<structure id="furnace" x="-3" y="0"/>)") +
                  consoleLine(b + 95, R"(<item id="storage_chest"/>)") + hold(b + 175, "V", 3) +
                  hold(b + 205, "D", 3);
  for (int i = 0; i < 4; ++i) s += hold(b + 220 + 8 * i, "S", 3);
  return s + hold(b + 265, "Return", 3) + hold(b + 295, "Return", 3) + hold(b + 320, "Escape", 3) +
         hold(b + 345, "z", 3) + hold(b + 375, "D", 3) + hold(b + 395, "Return", 3) + hold(b + 425, "Escape", 3);
}

// The joined player builds and fills in the host's world. The host answers
// at its frame 1500 as above; the joiner confirms its appearance at its
// frame 1600 (once let in: its wait from 1450), acts from 1800 on
// (buildAndFill, once in the host's world) and leaves at 2300; the host,
// which outlives it, waits from its frame 2900 until the joined game has
// ended, ends at 3500 and saves. The host's game holds the furnace and the chest, the camp
// bench in the chest and no longer with the joined player. The joined
// player's last frame shows it beside its closed chest and its furnace, the
// host's the furnace and the closed chest west of its player.
TEST_F(MultiplayerProgramTest, AJoinedPlayerBuildsAFurnaceAndFillsAChestInTheHostsWorld) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  Started* hosting = startHost("multiplayer_built_host", waitFor(2900, "joiner_gone"), 3500, port);
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  const std::string joinKit = joinAs("Kit");
  Started& joiner = start("multiplayer_built_joiner", dir_ / "joiner_home",
                          joinKit + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) +
                              onceInTheWorld(1780, "joiner.log") + buildAndFill(1800),
                          2300, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3)), 0);
  signal("joiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  // The clouds over the joined game drift by its own frames, waits and all
  // (`expectLooksAsUnderClouds`); its sun stands by the host's clock and its
  // torches flicker from the frame the host's world arrived, both of which
  // come with the load of the machine: up to 15,000 of their pixels may differ.
  expectLooksAsUnderClouds(joiner.shot, "multiplayer_built_joiner", 15000);
  expectLooksAs(host.shot, "multiplayer_built_host", 5000);
  const std::string joined = logOf("joiner.log");
  expectNoErrors({joined, log()});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner left by itself";

  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area && game.player);
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit"))) << "the host's game keeps the player who joined";
  auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kit);
  // The meadow's own furnace stands east of the start; the joined player's
  // stands west of it, where the player walked.
  std::vector<int32_t> furnaces;
  for (const auto& b : game.area->structures->objectList->items())
    if (auto st = rt::as<mining::structure::Structure>(b); st && st->infoId() == rt::String("furnace"))
      furnaces.push_back(st->xPos);
  ASSERT_EQ(furnaces.size(), 2u) << "the meadow's furnace and the joined player's";
  EXPECT_LT(std::min(furnaces[0], furnaces[1]), game.player->xPos) << "the joined player's furnace, west of the start";
  // The chest, with the camp bench the joined player moved into it. Ids
  // belong to the session and saves do not keep them; but the chest's items
  // travel under the id the host gave it, so a chest that holds the bench
  // here had its id.
  std::vector<rt::Ref<mining::world::StorehouseObject>> chests;
  for (const auto& b : game.area->objects->objectList->items())
    if (auto chest = rt::as<mining::world::StorehouseObject>(b)) chests.push_back(chest);
  ASSERT_EQ(chests.size(), 1u) << "the chest the joined player placed";
  EXPECT_EQ(chests[0]->infoId(), rt::String("storage_chest"));
  EXPECT_LT(chests[0]->xPos, game.player->xPos) << "where the joined player stood, west of the start";
  ASSERT_TRUE(chests[0]->inventory);
  EXPECT_EQ(chests[0]->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String("camp_bench"))), 1);
  EXPECT_EQ(kit->getItemCount(rt::String("camp_bench")), 0) << "moved into the chest, not copied";
  EXPECT_EQ(kit->getItemCount(rt::String("storage_chest")), 0) << "the chest was placed";
}

// What a joined player does from frame `b` on (its appearance confirmed by
// then): a step west of the host's player, whose inventory the operate key
// would offer otherwise; the equipment window ("E"), down to the weapon
// slot, its item choice, down onto the hunting bow, chosen, the window
// closed. Once the host's player has walked away west (`hostAway`, a wait
// from b + 195), the developer console lets a field beetle out three tiles
// east of the joined player (the hunt needs a beetle within
// the bow's reach, and the meadow's own roam far from the start); the
// player turns east and holds the attack key, an arrow at each draw, until
// its quiver is nearly empty and the beetle is down (`untilDown`, a wait
// from b + 520).
std::string hunt(int b, const std::string& hostAway, const std::string& untilDown) {
  return hold(b, "Left", 8) + hold(b + 25, "E", 3) + hold(b + 55, "S", 3) + hold(b + 85, "Return", 3) +
         hold(b + 115, "S", 3) + hold(b + 145, "Return", 3) + hold(b + 175, "Escape", 3) + hostAway +
         consoleLine(b + 205, R"(<object id="field_beetle" x="3" y="0"/>)") + hold(b + 270, "Right", 2) +
         std::to_string(b + 280) + " key down C\n" + untilDown +
         std::to_string(b + 530) + " key up C\n";
}

// The joined player hunts in the host's world. The beetle is the joined
// game's own: the host gives it its id and runs it from then on. The joined
// player's arrows hit it on its own screen; each hit's health travels to the
// host, the killing blow with it, and the shell it drops travels as a new
// object. The host answers at its frame 1500 as above; the joiner confirms
// its appearance at its frame 1600 (once let in), hunts from 1800 on (once in
// the host's world) and leaves at 2500; the host waits from its frame 3100
// until the joined game has ended (every arrow, hit and shell sent by then),
// ends at 3300 and saves. The host's player walks west out of the beetle's
// sight first (on the way it picks up the errand's item, whose sign it is
// left placing), and the joined game lets the beetle out only once the
// host's digest at its frame 1600 shows it has stopped. No beetle is left;
// the host's save holds the shell east of the host's player and no beetle
// near the start, and the joined player's quiver is lighter.
// The host's player walks west for this many frames once it has let the
// joiner in: about nine tiles, over seven from where the beetle comes out
// (it sees four), so that the beetle goes for the joined player alone at any
// pace of either game.
constexpr int kHostWalk = 16;
TEST_F(MultiplayerProgramTest, AJoinedPlayersArrowsKillABeetleAndBothGamesSeeItsShell) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  constexpr int kHostAway = 1600;
  Started* hosting = startHost("multiplayer_hunt_host",
                               hold(1530, "Left", kHostWalk) + waitFor(3100, "joiner_gone"),
                               3300, port, {"--digest-at", std::to_string(kHostAway)});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  Started& joiner = start("multiplayer_hunt_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) +
                              onceInTheWorld(1780, "joiner.log") +
                              hunt(1800, onceLogSays(1995, "program.log", "Digest at frame " + std::to_string(kHostAway)),
                                   untilDefeated(2320, "joiner.log", "Kit")),
                          2500, dir_ / "joiner.log", 30, port);
  ASSERT_GT(joiner.pid, 0);
  ASSERT_EQ(finish(joiner, std::chrono::minutes(3)), 0) << "joiner log:\n" << tail(logOf("joiner.log"), 6000);
  signal("joiner_gone");
  ASSERT_EQ(finish(host, std::chrono::minutes(3)), 0);
  // The clouds over the joined game drift by its own frames, waits and all
  // (`expectLooksAsUnderClouds`); its sun stands by the host's clock, and
  // where the beetle dies depends on where the host had moved it when each
  // arrow landed: with every core busy the sun stood a few pixels and the
  // shell some 16 of the world's pixels apart (9,801 pixels off in all).
  expectLooksAsUnderClouds(joiner.shot, "multiplayer_hunt_joiner", 15000);
  expectLooksAs(host.shot, "multiplayer_hunt_host", 5000);
  const std::string joined = logOf("joiner.log");
  expectNoErrors({joined, log()});
  EXPECT_EQ(joined.find("Disconnect: "), std::string::npos) << "the joiner left by itself";

  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area && game.player);
  // The meadow's own beetles roam far from the start (the spawners keep off
  // its flat ground); near it lie only what the hunt left.
  constexpr int32_t kNearTheStart = 400;
  int beetles = 0;
  std::vector<int32_t> shells;
  for (const auto& b : game.area->objects->objectList->items()) {
    auto o = rt::as<mining::world::Object>(b);
    if (!o || std::abs(o->xPos - game.player->xPos) > kNearTheStart) continue;
    if (o->infoId() == rt::String("field_beetle")) ++beetles;
    if (o->infoId() == rt::String("beetle_shell")) shells.push_back(o->xPos);
  }
  EXPECT_EQ(beetles, 0) << "the beetle the joined player killed is gone from the host's world";
  ASSERT_EQ(shells.size(), 1u) << "its shell lies in the host's world";
  EXPECT_GT(shells[0], game.player->xPos) << "east of the host's player, where the beetle fell";
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kit);
  EXPECT_LT(kit->getItemCount(rt::String("field_arrow")), 12) << "the arrows the joined player shot";
}

// A chat line from frame t on: the chat window opened with the chat key
// (Tab; it slides down with its field focused), the line typed in pieces as
// the console takes it, sent with Return; the window stays open.
std::string chat(int t, const std::string& line) {
  std::string s = hold(t, "Tab", 3);
  t += 30;
  for (size_t i = 0; i < line.size(); t += 2) {
    size_t n = 30;
    while (i + n < line.size() && n > 1 && (line[i + n - 1] == ' ' || line[i + n] == ' ')) --n;
    s += std::to_string(t) + " text " + line.substr(i, n) + "\n";
    i += n;
  }
  return s + hold(t + 2, "Return", 3);
}

// A line typed into the chat window already open, sent with Return.
std::string chatMore(int t, const std::string& line) {
  return typed(t, line) + hold(t + 4, "Return", 3);
}

// Two players talk and the host runs its session from the chat. The joined
// player says hello at its frame 1800 and stays; the host answers at its
// frame 2400, then bans the joined player ("/ban Kit", its question
// answered on "Yes", which opens with "No" focused) at 2600: the joined game
// is sent away. At 2800 the host lifts the ban ("/unban Kit") and the chat
// says so; the host closes the chat at 3000. Kit's game starts again from
// its own home: a lifted ban leaves no key behind, whatever secret the game
// keeps, so the host is asked about Kit
// as about a newcomer and lets Kit in at 3700; the chat, opened again at
// 4600, shows the whole exchange, the return included. The banned game's
// last frame is what a player sees when the host sends it away. Each step
// that needs the other game waits for it: the host's welcome for Kit's
// hello (Kit's digest at its frame 1900 says it was sent), the banned
// game's last frames for being sent away, the returning game's start for
// the lifted ban (the host's digest at 2900), the host's answer for its
// second question, and its last look at the chat for the returning game's
// end.
TEST_F(MultiplayerProgramTest, TwoPlayersChatAndTheHostBansAndUnbansTheJoinedPlayerFromTheChat) {
  const int port = freePortPair();
  ASSERT_GT(port, 0) << "no free port pair";
  const std::string hostInput = onceLogSays(2390, "joiner.log", "Digest at frame 1900") +
                                chat(2400, "welcome to the meadow") + chatMore(2600, "/ban Kit") +
                                press(2640, "Left") + press(2650, "Return") + chatMore(2800, "/unban Kit") +
                                hold(3000, "Tab", 3) + onceAsked(3690, 2) + press(3700, "Left") +
                                press(3710, "Return") + waitFor(4590, "rejoiner_gone") + hold(4600, "Tab", 3);
  Started* hosting = startHost("multiplayer_chat_host", hostInput, 4800, port, {"--digest-at", "2900"});
  ASSERT_TRUE(hosting);
  Started& host = *hosting;
  Started& joiner = start("multiplayer_chat_joiner", dir_ / "joiner_home",
                          joinAs("Kit") + onceLetIn(1450, "joiner.log") + lookConfirmed(1600) +
                              onceInTheWorld(1780, "joiner.log") + chat(1800, "hello from Kit") +
                              onceLogSays(2700, "joiner.log", "Disconnect: "),
                          2800, dir_ / "joiner.log", 30, port, {"--digest-at", "1900"});
  ASSERT_GT(joiner.pid, 0);
  EXPECT_EQ(finish(joiner, std::chrono::minutes(3) * kSlowdown), 0);
  // Back once the ban is lifted (the host's digest at its frame 2900 comes
  // after its "/unban" at 2800); it asks by the host's frame 3500 or so.
  EXPECT_TRUE(waitForLog(host, "program.log", "Digest at frame 2900", std::chrono::minutes(3) * kSlowdown))
      << "the host did not lift the ban\n" << tail(log());
  Started& rejoiner = startAgain("multiplayer_chat_rejoined", dir_ / "joiner_home",
                                 joinAs("Kit") + onceInTheWorld(1100, "rejoiner.log"), 1200, dir_ / "rejoiner.log",
                                 30, port);
  ASSERT_GT(rejoiner.pid, 0);
  EXPECT_EQ(finish(rejoiner, std::chrono::minutes(2) * kSlowdown), 0);
  signal("rejoiner_gone");
  EXPECT_EQ(finish(host, std::chrono::minutes(3)), 0);
  expectLooksAs(host.shot, "multiplayer_chat_host", 5000);
  expectLooksAs(joiner.shot, "multiplayer_chat_banned", 5000);
  // The returning player's own picture is not compared: it arrives when the
  // host answers, so its sun, clouds and torch stand where the load of the
  // machine put them. The host's chat shows that it came back.
  const std::string joined = logOf("joiner.log"), rejoined = logOf("rejoiner.log");
  expectNoErrors({joined, rejoined, log()});
  EXPECT_NE(joined.find("Disconnect: "), std::string::npos) << "the banned game was sent away";
  EXPECT_EQ(rejoined.find("Disconnect: "), std::string::npos) << "the ban was lifted: " << rejoined;
  EXPECT_EQ(rejoined.find("Connection failed"), std::string::npos) << rejoined;
  testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.remotePlayers->exists(rt::String("Kit")));
  auto kit = game.remotePlayers->get(rt::String("Kit")).as<mining::Player>();
  ASSERT_TRUE(kit);
  // No ban kept: the record holds nothing, or the public key its game signs with.
  EXPECT_TRUE(kit->__ban_data.isNull() || kit->__ban_data.empty() ||
              mining::network::LoginKey::isRecordKey(kit->__ban_data))
      << "no ban kept: " << kit->__ban_data.std();
}

}  // namespace
