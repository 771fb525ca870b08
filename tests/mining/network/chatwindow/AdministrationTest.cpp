// The administration commands on a hosting session with one connected peer
// (bob) and records of players who are away (dan, eve): kick and ban with
// their prompts and ban entries, unban, unequip, delete and rename (a
// connected player's record changes once the session has let it go), give
// and take; and chat lines travelling between the host and a joined game
// through the session's framing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/event/MessageEvent.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/support/ChatProbe.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::network::ChatWindow;
using mining::network::Client;
using mining::network::Server;
using mining::network::_ChatWindow::ChatItem;
using nettest::Bytes;
using Lines = std::vector<std::string>;

std::string administrationMp(const char* key, const char* name = nullptr) {
  const rt::String value(name ? name : "");
  return ChatItem::plain(ChatWindow::langText("multiplayer", key, name ? "{name}" : nullptr, value)).std();
}

class ChatAdministrationTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ChatWindow::reset();
    bobPlayer = player();
    bob = login("1:100", "bob", bobPlayer);
    cidPlayer = player();
    cid = login("1:200", "cid", cidPlayer);
    for (const char* name : {"dan", "eve"}) app->remotePlayers->set(rt::String(name), rt::Dynamic(player()));
    app->player = hostPlayer;
    bob->stream.clear();
    cid->stream.clear();
    ChatWindow::toggle();
    frame(12);
    w = ChatWindow::instance;
  }
  void TearDown() override {
    for (auto& p : nettest::windowsShown<mining::ui::Prompt>()) orvexfl::OrvexFL::remove(p);
    for (auto& p : nettest::windowsShown<mining::ui::TextInput>()) orvexfl::OrvexFL::remove(p);
    for (auto& p : nettest::windowsShown<mining::ui::TransferInventory>()) orvexfl::OrvexFL::remove(p);
    w = nullptr;
    ChatWindow::reset();
    Client::instance = nullptr;
    HostFixture::TearDown();
  }
  Lines run(const std::string& typed) {
    w->__clear();
    nettest::typeLine(w, typed);
    return nettest::shownLines(w);
  }
  rt::Ref<Player> record(const char* name) {
    return app->remotePlayers->exists(rt::String(name)) ? app->remotePlayers->get(rt::String(name)).as<Player>()
                                                        : nullptr;
  }
  // The newest window of the kind, taken off the screen list once read.
  template <class T>
  rt::Ref<T> newest() {
    auto all = nettest::windowsShown<T>();
    return all.empty() ? nullptr : all.back();
  }
  // The session's passes until a kicked user's departure reached the main thread.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      thread->drain();
      poll();
      host->handle_frame();
    }
  }
  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }
  rt::Ref<ChatWindow> w;
  rt::Ref<Player> bobPlayer, cidPlayer;
  std::shared_ptr<nettest::RecordingSocket> bob, cid;
};

TEST_F(ChatAdministrationTest, KickAndBanAskFirstThenRecordTheBanEntry) {
  struct Case {
    const char* typed;
    const char* who;
    const char* before;
    const char* prompt;
    bool connectedAfter;
    const char* entry;  // null: the address the kick returned
  } cases[] = {
      {"/kick dan", "dan", "1.2.3.4", "confirm_kick", false, ""},
      {"/ban $player[2]", "dan", "", "confirm_ban", false, "<ban>"},
      {"/ban bob", "bob", "", "confirm_ban", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rt::Ref<Player> p = record(c.who);
    p->__ban_data = rt::String(c.before);
    EXPECT_EQ(run(c.typed), Lines{});
    auto prompt = newest<mining::ui::Prompt>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(ChatItem::plain(prompt->label->markup).std(), administrationMp(c.prompt, c.who));
    EXPECT_EQ(p->__ban_data.std(), c.before) << "nothing before the answer";
    prompt->confirm();
    settle();
    if (c.entry)
      EXPECT_EQ(p->__ban_data.std(), c.entry);
    else
      EXPECT_EQ(p->__ban_data.std(), "1") << "the address without its port";
    EXPECT_EQ(host->isConnected(p), c.connectedAfter);
    orvexfl::OrvexFL::remove(prompt);
  }
  // The session refuses the banned address from now on.
  const std::vector<std::string> bans = Server::banList();
  EXPECT_NE(std::find(bans.begin(), bans.end(), "1"), bans.end());
  // A prompt answered No changes nothing.
  run("/kick cid");
  newest<mining::ui::Prompt>()->cancel(nullptr);
  settle();
  EXPECT_TRUE(host->isConnected(cidPlayer));
  // Unban clears the entry and says so.
  EXPECT_EQ(run("/unban bob"), Lines{administrationMp("unbanned", "bob")});
  EXPECT_EQ(bobPlayer->__ban_data.std(), "");
  EXPECT_EQ(run("/ban"), Lines{ChatItem::plain(ChatWindow::langText("multiplayer_help", "ban")).std()});
}

TEST_F(ChatAdministrationTest, UnequipStripsOnlyPlayersWhoAreAway) {
  using mining::item::EquipmentSlots;
  auto slots = [](std::initializer_list<const char*> ids) {
    auto a = rt::make<rt::Array<rt::String>>();
    for (const char* id : ids) a->push(rt::String(id));
    return rt::make<EquipmentSlots>(a);
  };
  auto hat = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='hat' slot='head'/>")), rt::String("data/")));
  for (const rt::Ref<Player>& p : {bobPlayer, record("eve")}) {
    p->equipment = slots({"head", "neck"});
    p->vanity = slots({"hood"});
    p->equipment->forceEquip(rt::String("head"), rt::Dynamic(p), rt::make<mining::item::Item>(hat, 0, rt::String()));
    p->vanity->forceEquip(rt::String("hood"), rt::Dynamic(p), rt::make<mining::item::Item>(hat, 0, rt::String()));
  }
  EXPECT_EQ(run("/unequip bob"), Lines{administrationMp("no_unequip")});
  EXPECT_TRUE(bobPlayer->equipment->getItem(rt::String("head")));
  EXPECT_EQ(run("/unequip eve"), Lines{administrationMp("unequip", "eve")});
  EXPECT_FALSE(record("eve")->equipment->getItem(rt::String("head")));
  EXPECT_FALSE(record("eve")->vanity->getItem(rt::String("hood")));
  // Once bob has left, his record can be stripped too.
  host->kick(bobPlayer);
  settle();
  EXPECT_EQ(run("/unequip bob"), Lines{administrationMp("unequip", "bob")});
  EXPECT_FALSE(bobPlayer->equipment->getItem(rt::String("head")));
  EXPECT_FALSE(bobPlayer->vanity->getItem(rt::String("hood")));
}

TEST_F(ChatAdministrationTest, DeleteAsksAndWaitsForAConnectedPlayerToGo) {
  rt::Ref<Player> dan = record("dan");
  run("/delete dan");
  auto prompt = newest<mining::ui::Prompt>();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(ChatItem::plain(prompt->label->markup).std(), administrationMp("confirm_delete", "dan"));
  prompt->confirm();
  EXPECT_FALSE(record("dan"));
  // Two keys holding one player: only the first found goes.
  app->remotePlayers->set(rt::String("zed"), rt::Dynamic(record("eve")));
  w->doDelete(record("eve"));
  EXPECT_FALSE(record("eve"));
  EXPECT_TRUE(record("zed"));
  // A connected player is let go first; the record goes with the departure.
  run("/delete bob");
  newest<mining::ui::Prompt>()->confirm();
  EXPECT_TRUE(record("bob")) << "still there until the session has let bob go";
  settle();
  EXPECT_FALSE(record("bob"));
  EXPECT_FALSE(host->isConnected(bobPlayer));
}

TEST_F(ChatAdministrationTest, RenameMovesTheRecordAndRefusesTakenOrEmptyNames) {
  rt::Ref<Player> dan = record("dan");
  run("/rename dan");
  auto input = newest<mining::ui::TextInput>();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->value().std(), "dan") << "prefilled with what was typed";
  EXPECT_EQ(input->text->max_length, 24);
  input->confirm(rt::String("fay"));
  EXPECT_FALSE(record("dan"));
  EXPECT_EQ(record("fay").get(), dan.get());
  struct Case {
    const char* name;
    std::string line;
  } refused[] = {{"eve", administrationMp("rename_taken", "eve")},
                 {"", administrationMp("rename_empty")},
                 {"   ", administrationMp("rename_empty")}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    w->__clear();
    w->doRename(dan, rt::String(c.name));
    EXPECT_EQ(nettest::shownLines(w), Lines{c.line});
    EXPECT_EQ(record("fay").get(), dan.get());
    EXPECT_NE(record("eve").get(), dan.get());
  }
  // A connected player's record moves once the session has let it go.
  run("/rename bob");
  newest<mining::ui::TextInput>()->confirm(rt::String("rob"));
  EXPECT_EQ(record("bob").get(), bobPlayer.get());
  settle();
  EXPECT_FALSE(record("bob"));
  EXPECT_EQ(record("rob").get(), bobPlayer.get());
  // The move ran once and stopped listening: a later departure moves nothing.
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bobPlayer));
  bobPlayer->dispatchEvent(rt::make<rt::Event>(Server::DISCONNECT));
  EXPECT_EQ(record("bob").get(), bobPlayer.get());
}

TEST_F(ChatAdministrationTest, GiveAndTakeOpenTheExchangeAJoinedGameOnlyGives) {
  run("/give bob");
  auto both = newest<mining::ui::TransferInventory>();
  ASSERT_TRUE(both);
  EXPECT_FALSE(rt::as<mining::ui::GiveInventory>(both)) << "hosting: both ways";
  EXPECT_TRUE(hostPlayer->hasStorage(rt::String("coins"))) << "the coin purse made for the window";
  orvexfl::OrvexFL::remove(both);
  run("/take $player[0]");
  ASSERT_TRUE(newest<mining::ui::TransferInventory>());
  orvexfl::OrvexFL::remove(newest<mining::ui::TransferInventory>());
  Client::instance = rt::make<Client>();
  run("/give bob");
  EXPECT_TRUE(rt::as<mining::ui::GiveInventory>(newest<mining::ui::TransferInventory>())) << "joined: give only";
  Client::instance = nullptr;
}

TEST_F(ChatAdministrationTest, ChatLinesTravelBetweenTheHostAndAJoinedGame) {
  // The host's line: echoed, then framed to every peer.
  run("hello all");
  const Bytes line = nettest::cat({{127, 0}, nettest::str("hello all")});
  EXPECT_EQ(nettest::shownLines(w), Lines{"ann: hello all"});
  thread->drain();
  ASSERT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(bob->messages()[0], line);
  EXPECT_EQ(cid->messages(), bob->messages());
  // The joined game reads those bytes as the host's event: the same line.
  rt::Ref<ChatWindow> hostWindow = w;
  ChatWindow::instance = nullptr;
  ChatWindow::items = nullptr;
  rt::Ref<rt::Array<rt::String>> users = host->users();
  app->remotePlayers->set(rt::String("ann"), rt::Dynamic(player()));  // the host as a joined game knows it
  EXPECT_TRUE(Server::handleEvent(line.data(), line.size(), nullptr, users, -1)) << "read and run";
  EXPECT_EQ(nettest::chatLines(), Lines{"ann: hello all"});
  app->remotePlayers->remove(rt::String("ann"));
  // The joined game's own line goes to the host, which shows it and passes it on.
  rt::Ref<Server> hosting = Server::instance;
  Server::instance = nullptr;
  auto joined = rt::make<Client>();
  Client::instance = joined;
  const rt::String oldName = Client::localName;
  Client::localName = rt::String("bob");
  auto joinedWindow = rt::make<ChatWindow>(rt::Ref<rt::Object>(mining::Main::getContainer()));
  mining::Main::getContainer()->addDisplay(joinedWindow, 2);
  nettest::typeLine(joinedWindow, "hi ann");
  Client::localName = oldName;
  Client::instance = nullptr;
  Server::instance = hosting;
  orvexfl::OrvexFL::remove(joinedWindow);
  ChatWindow::instance = hostWindow;
  ASSERT_EQ(joined->sent->length(), 1);
  auto sent = joined->sent->get(0).as<mining::network::event::MessageEvent>();
  ASSERT_TRUE(sent);
  std::vector<uint8_t> framed;
  ASSERT_TRUE(Server::frame(sent, users, 0, framed));
  cid->stream.clear();
  w->__clear();
  fromPeer("1:100", framed);
  EXPECT_EQ(nettest::shownLines(w), Lines{"bob: hi ann"});
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], framed);
  // A peer's overlong line is cut to the bound; its broken markup shows plain.
  w->__clear();
  fromPeer("1:100", nettest::cat({{127, 1}, nettest::str(std::string(600, 'z'))}));
  fromPeer("1:100", nettest::cat({{127, 1}, nettest::str("[font=nosuch]boo")}));
  Lines shown = nettest::shownLines(w);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "bob: " + std::string(256, 'z'));
}

}  // namespace
