// The chat commands on the chat, the local player and the session, as a
// table of typed lines and the lines they answer with; player references by
// name and by "$player[N]"; whisper's event; the session commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/support/ChatProbe.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvex/network/PeerFixture.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::network::ChatWindow;
using mining::network::Client;
using mining::network::Server;
using Lines = std::vector<std::string>;

// The language text as the chat shows it (a value put in with its "[" escaped).
std::string text(const char* section, const char* key, const char* ph = nullptr, const char* value = "") {
  // The "[" is doubled because the chat reads "[" as the start of markup: "$player[7]" goes in as
  // "$player[[7]" and plain() gives back the single bracket the player sees.
  const rt::String v = rt::String(value).replace(rt::String("["), rt::String("[["));
  return mining::network::_ChatWindow::ChatItem::plain(ChatWindow::langText(section, key, ph, v)).std();
}
std::string mp(const char* key, const char* ph = nullptr, const char* value = "") {
  return text("multiplayer", key, ph, value);
}
std::string helpOf(const char* word) { return text("multiplayer_help", word); }
// The order of the words is part of the expected answer. "take" is not among them although "/take"
// runs, which is why "/help take" is answered like an unknown command.
std::string commandList() {
  return text("multiplayer_help", "commands", "{list}",
              "help, whisper, give, unequip, delete, rename, leave, join, to, list, server, clear, kick, ban, unban, "
              "pre, post, smileys");
}

// Keeps one open chat window over three remote players. No local player exists until a test calls
// local(), and some tests rely on its absence.
class ChatCommandsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ChatWindow::reset();
    ChatWindow::replace = rt::make<rt::StringMap<rt::String>>();
    // The insertion order gives the "$player[N]" numbers: ann is 0, bob 1 and cid 2. A name added
    // or moved here shifts the expected answers of the tests.
    app->remotePlayers = rt::make<rt::DynStringMap>();
    for (const char* name : {"ann", "bob", "cid"}) {
      // The player is only put in the map, not in an area, so a test that needs it in the world
      // has to add it to the field itself.
      auto p = remote();
      app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    }
    ChatWindow::toggle();
    frame(12);
    w = ChatWindow::instance;
  }
  // These are statics that outlive the test. A Client::instance left behind would make the next
  // test run as a joined game, so they are cleared before the base fixture goes.
  void TearDown() override {
    w = nullptr;
    ChatWindow::reset();
    ChatWindow::replace = nullptr;
    Server::instance = nullptr;
    Client::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // The lines answering one typed line (on an emptied list).
  Lines run(const std::string& typed) {
    // Emptying the list first keeps the answers of an earlier command out of the result, so a
    // table row can expect exactly its own lines.
    w->__clear();
    nettest::typeLine(w, typed);
    return nettest::shownLines(w);
  }
  // Returns the same object the commands look up, so moving it or listening on it affects what
  // they find.
  rt::Ref<mining::Player> record(const char* name) {
    return app->remotePlayers->get(rt::String(name)).as<mining::Player>();
  }
  rt::Ref<ChatWindow> w;
};

// The rows run in one window with the same players, so a row must not change what a later one
// depends on. The answers of "/join" and "/leave" are empty in the same way as a "/to" that finds
// no area.
TEST_F(ChatCommandsTest, EveryCommandAnswersInTheChat) {
  // SetUp leaves the map empty, so "/smileys" needs this entry. Its answer ":) -- :)" is the typed
  // form followed by the drawn one, whose colour tags plain text does not show.
  ChatWindow::replace->set(rt::String(":)"), rt::String("[color=ffff00]:)[/color]"));
  // Without a local player "/server stop" answers nothing instead of "no_server".
  local();
  // The typed text is kept exact because spacing matters: in "/whisper  hi" the second space makes
  // the name empty, so "hi" is the message. "$player[7]" is past the last of three records, and
  // "$player[1" lacks its bracket and counts as a plain name. Both are echoed whole in the answer.
  struct Case {
    std::string typed;
    Lines answer;
  } cases[] = {
      {"/help", {commandList()}},
      {"/help help", {helpOf("help")}},
      {"/help take", {mp("no_command", "{command}", "take"), commandList()}},
      {"/help nope", {mp("no_command", "{command}", "nope"), commandList()}},
      {"/nope", {mp("no_command", "{command}", "nope"), commandList()}},
      {"/HELP", {mp("no_command", "{command}", "HELP"), commandList()}},
      {"/whisper", {helpOf("whisper")}},
      {"/whisper bob", {helpOf("whisper")}},
      {"/whisper bob    ", {helpOf("whisper")}},
      {"/whisper  hi", {mp("no_player", "{name}", "")}},
      {"/whisper dan hi", {mp("no_player", "{name}", "dan")}},
      {"/whisper bob psst", {"*Localhost whispers: psst"}},
      {"/whisper $player[2] hey", {"*Localhost whispers: hey"}},
      {"/to $player[7]", {mp("no_player", "{name}", "$player[7]"), helpOf("to")}},
      {"/to $player[1", {mp("no_player", "{name}", "$player[1"), helpOf("to")}},
      {"/to", {helpOf("to")}},
      {"/to bob", {}},  // bob stands in no area: nothing
      {"/to $player[x]", {}},  // a non-numeric index is 0: ann, in no area
      {"/list", {mp("list"), "ann - $player[0]", "bob - $player[1]", "cid - $player[2]"}},
      {"/server", {helpOf("server")}},
      {"/server bogus", {helpOf("server")}},
      {"/server stop", {mp("no_server")}},
      {"/server private", {mp("no_server")}},
      {"/server public", {mp("no_server")}},
      {"/smileys", {":) -- :)"}},
      {"/kick bob", {mp("no_server")}},
      {"/ban bob", {mp("no_server")}},
      {"/unban bob", {mp("no_server")}},
      {"/unequip dan", {mp("no_player", "{name}", "dan"), helpOf("unequip")}},
      {"/delete", {helpOf("delete")}},
      {"/rename $player[9]", {mp("no_player", "{name}", "$player[9]"), helpOf("rename")}},
      {"/give", {helpOf("give")}},
      {"/take dan", {mp("no_player", "{name}", "dan"), helpOf("give")}},
      {"/join", {}},
      {"/leave", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(run(c.typed), c.answer);
  }
  EXPECT_EQ(run("/clear"), Lines{});
  EXPECT_TRUE(nettest::shownLines(w).empty());
}

TEST_F(ChatCommandsTest, AWhisperGoesToThePlayerAsAnEvent) {
  std::vector<std::string> got;
  // The listener sits on cid, found by name, while the first whisper below uses "$player[2]". The
  // event arrives only if both references lead to the same record.
  record("cid")->addEventListener(rt::Atom("whisper"), rt::fn([&got](const rt::Ref<rt::Event>& e) {
    got.push_back(orvexfl::events::ObjectEvent::dataOf(e).toString().std());
  }));
  // What follows the target stays one message, inner space included.
  run("/whisper $player[2] two words");
  EXPECT_EQ(run("/whisper cid "), Lines{helpOf("whisper")}) << "the typed line is trimmed first";
  EXPECT_EQ(got, (std::vector<std::string>{"two words"}));
}

TEST_F(ChatCommandsTest, AJoinedGameRefusesWhatOnlyTheRecordsOwnerMayDo) {
  local();
  // A client without any connection is enough to make the game count as joined.
  Client::instance = rt::make<Client>();
  // bob is a known record, so "no_server" is a refusal of the command and not a failed lookup,
  // which would answer "no_player".
  for (const char* typed : {"/take bob", "/unequip bob", "/delete bob", "/rename bob", "/kick bob", "/unban bob"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(run(typed), Lines{mp("no_server")});
  }
  EXPECT_EQ(run("/server start"), Lines{}) << "a joined game has no host control";
  EXPECT_FALSE(Server::instance);
  Client::instance = nullptr;
}

// local() is deliberately not called. With a player, "/server stop" would say "no_server"; here
// both commands stay silent.
TEST_F(ChatCommandsTest, TheSessionCommandsNeedALocalPlayer) {
  EXPECT_EQ(run("/server start"), Lines{});
  EXPECT_EQ(run("/server stop"), Lines{});
  EXPECT_FALSE(Server::instance);
}

}  // namespace

namespace {

// "/server" on a game with a local player, its network thread made but not run.
class ChatServerCommandTest : public ChatCommandsTest {
 protected:
  // The maker and autoRun must be replaced before the first "/server start", since that is when
  // the host makes its thread and socket server. The old maker is saved before it is overwritten.
  void SetUp() override {
    ChatCommandsTest::SetUp();
    local();
    oldMaker = mining::network::ServerThread::makeSocketServer;
    mining::network::ServerThread::autoRun = false;
    mining::network::ServerThread::makeSocketServer = [] { return std::make_unique<peer_fixture::ScriptedServer>(); };
  }
  void TearDown() override {
    // A failed assertion can leave a host running, so it is stopped while the scripted maker is
    // still in place.
    if (Server::instance) Server::instance->stop();
    Server::instance = nullptr;
    Server::afterStartStep = nullptr;
    mining::network::ServerThread::autoRun = true;
    mining::network::ServerThread::makeSocketServer = oldMaker;
    ChatCommandsTest::TearDown();
  }
  std::function<std::unique_ptr<orvex::network::ISocketServer>()> oldMaker;
};

TEST_F(ChatServerCommandTest, StartReportsWhatHappenedAndStopEndsHosting) {
  EXPECT_EQ(run("/server start"), Lines{mp("start")});
  ASSERT_TRUE(Server::instance);
  EXPECT_TRUE(Server::instance->hosting());
  EXPECT_EQ(Server::instance->user.std(), mining::network::MultiplayerLogin::getDefaultName().std());
  EXPECT_EQ(run("/server start"), Lines{mp("running")});
  EXPECT_EQ(run("/server stop"), Lines{mp("stop")});
  EXPECT_FALSE(Server::instance);
  // A start that fails is reported as such, and nothing hosts.
  Server::afterStartStep = [](int step) {
    if (step == 1) rt::throwString("no port");
  };
  EXPECT_EQ(run("/server start"), Lines{mp("start_failed")});
  EXPECT_FALSE(Server::instance);
}

}  // namespace

namespace {

TEST_F(ChatCommandsTest, ToGoesToThePlayerAndTakesItsReturnPoint) {
  auto me = local();
  me->setPosition(64, 48);
  field->addObject(me);
  auto bob = record("bob");
  bob->setPosition(171, 90);
  bob->prevLocation = rt::String("cave");
  bob->prevX = 5;
  bob->prevY = 6;
  field->addObject(bob);
  // For the other axis, 90 / 16 = 5.625 rounds to 6, and 6 * 16 = 96. Cutting off instead of
  // rounding would give 160 and 80.
  EXPECT_EQ(run("/to bob"), Lines{});
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(me->xPos, 176) << "171 / 16 rounded, in whole tiles";
  EXPECT_EQ(me->yTile, 96);
  EXPECT_EQ(me->prevLocation.std(), "cave");
  EXPECT_EQ(me->prevX, 5);
  EXPECT_EQ(me->prevY, 6);
  // Leaving takes the player out of the world; joining puts it back.
  field->__id = 4;
  // The area table is static and shared with other tests, so it is put back at the end.
  auto savedAreas = mining::world::Area::__areas;
  mining::world::Area::__areas = rt::make<rt::IntMap<rt::Ref<mining::world::Area>>>();
  mining::world::Area::__areas->set(4, field);
  std::vector<std::string> announced;
  // Counts the real moves: a "/leave" or "/join" that does something adds one event, and a
  // repeated one adds none.
  me->addEventListener(rt::Atom("teleport"), rt::fn([&announced](const rt::Ref<rt::Event>& e) {
    announced.push_back(e->type.std());
  }));
  EXPECT_EQ(run("/leave"), Lines{});
  EXPECT_FALSE(me->getArea());
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(run("/leave"), Lines{}) << "in no area: nothing";
  EXPECT_EQ(announced.size(), 1u);
  me->location = rt::String("field");
  me->__location_id = 4;
  EXPECT_EQ(run("/join"), Lines{});
  EXPECT_EQ(me->getArea().get(), field.get());
  EXPECT_EQ(announced.size(), 2u);
  EXPECT_EQ(run("/join"), Lines{}) << "in an area: nothing";
  EXPECT_EQ(announced.size(), 2u);
  mining::world::Area::__areas = savedAreas;
}

// "/to" takes the player there whatever return point it holds (after an
// earlier "/to", or in a dungeon) and then holds the target's.
TEST_F(ChatCommandsTest, ToMovesAPlayerThatHoldsAReturnPointAndGivesItTheTargets) {
  // A nullptr becomes a null string, which stands for having no return point.
  struct Row {
    const char* what;
    const char* mine;    // the player's return point before
    const char* theirs;  // the target's
  };
  const Row rows[] = {
      {"a player without a return point", nullptr, "cave"},
      {"a player back from an earlier /to", "mine", "cave"},
      {"a target without a return point", "mine", nullptr},
  };
  auto me = local();
  field->addObject(me);
  auto bob = record("bob");
  bob->setPosition(171, 90);
  field->addObject(bob);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both players are reused for each row. Without this reset the player would already stand at
    // 176, 96 from the row before, and a "/to" that did nothing would pass.
    me->setPosition(64, 48);
    me->prevLocation = row.mine ? rt::String(row.mine) : rt::String();
    // 1 and 2 differ from the target's 5 and 6, so the copy shows even in the last row, where the
    // target has no location name.
    me->prevX = 1;
    me->prevY = 2;
    bob->prevLocation = row.theirs ? rt::String(row.theirs) : rt::String();
    bob->prevX = 5;
    bob->prevY = 6;
    EXPECT_EQ(run("/to bob"), Lines{});
    EXPECT_EQ(me->xPos, 176);
    EXPECT_EQ(me->yTile, 96);
    // In the last row both sides must be null: "mine" is overwritten and not kept.
    EXPECT_EQ(me->prevLocation, bob->prevLocation);
    EXPECT_EQ(me->prevX, 5);
    EXPECT_EQ(me->prevY, 6);
  }
}

}  // namespace
