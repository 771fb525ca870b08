// The host-or-join dialog: the default player name's sources in order, the
// layout and its selection grid, the name field, the lobby search (none
// found, found, cancelled) over the scripted GOG Galaxy service, the typed
// address, hosting from a save slot, closing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gog/GoGAPI.hpp"
#include "gog/GoGNetwork.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/SelectLobby.hpp"
#include "mining/network/SelectLobbyLobbyButton.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/support/HeroPlayer.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/network/PeerFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/MainFixture.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "mining/ui/TextInput.hpp"
#include "orvexfl/Application.hpp"
#include "platform/display/Stage.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/System.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"
#include "support/LiveCensus.hpp"

namespace mining::network {
namespace {

using platform::galaxy::ScriptedBackend;

class MultiplayerLoginTest : public minetest::MainFixture {
 protected:
  // The running game; with `lobbies` of 0 or more, over the scripted GOG
  // Galaxy service (signed in) that knows that many public lobbies of other
  // players.
  void begin(int lobbies = -1) {
    if (lobbies >= 0) {
      sdk = std::make_shared<ScriptedBackend>();
      sdk->addOtherGames(lobbies);
      platform::galaxy::Galaxy::setBackend(sdk);
    }
    start();
    looks_.emplace();
    CloudSaves::init();
    if (lobbies >= 0) {
      frame(3);
      ASSERT_TRUE(::gog::GoGNetwork::available());
    }
  }
  void TearDown() override {
    Client::stop();
    Client::instance = nullptr;
    looks_.reset();
    ::gog::GoGAPI::shutdown();
    platform::galaxy::Galaxy::setBackend(nullptr);
    MainFixture::TearDown();
  }
  static rt::Ref<rt::Object> box() { return rt::Ref<rt::Object>(Main::getContainer()); }
  static void slideOut() { frame(12); }
  static rt::Ref<rt::Anon> settings() { return orvexfl::adv::AdvApp::settings->data; }
  static std::string stored(const char* key) {
    const rt::Dynamic v = settings()->get(rt::Atom(key));
    return v.isNull() ? "(none)" : v.toString().std();
  }
  rt::Ref<MultiplayerLogin> open() {
    auto w = rt::make<MultiplayerLogin>(box());
    Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  static void type(const rt::Ref<MultiplayerLogin>& w, const char* name) {
    w->text->mutable_->set(rt::Dynamic(rt::String(name)));
  }
  static rt::Ref<ui::TextInput> addressPrompt() {
    auto prompts = minetest::windowsOnLevel2<ui::TextInput>();
    return prompts.size() == 1 ? prompts[0] : nullptr;
  }
  static std::vector<rt::Ref<_SelectLobby::LobbyButton>> lobbyRows(const rt::Ref<SelectLobby>& w) {
    std::vector<rt::Ref<_SelectLobby::LobbyButton>> out;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<_SelectLobby::LobbyButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  std::shared_ptr<ScriptedBackend> sdk;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

// The stored name (an empty one too), else the cloud user, else (no GOG
// Galaxy here) the computer's name; the field starts with it.
TEST_F(MultiplayerLoginTest, TheDefaultNameTakesTheFirstSourceThatHasOne) {
  begin();
  const std::string host = platform::System::hostName().isNull() ? "" : platform::System::hostName().std();
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), host);
  CloudSaves::username->set(rt::Dynamic(rt::String("cloudy")));
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), "cloudy");
  settings()->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("")));
  EXPECT_EQ(MultiplayerLogin::getDefaultName().std(), "") << "an empty stored name is kept";
  EXPECT_EQ(open()->name().std(), "");
  settings()->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("Wren")));
  EXPECT_EQ(open()->name().std(), "Wren");
}

// Rows below the title: the name box (its field as high), the check box,
// the buttons; the
// check box and the buttons are the grid, without wrap-around. The dialog
// opens typing into the name field; Enter there hands the focus to the check
// box. The field takes 24 characters.
TEST_F(MultiplayerLoginTest, TheLayoutTheGridAndTheNameField) {
  begin();
  auto w = open();
  // The field fills its 12-high box from the box's top (a name's
  // descenders need the box's last rows).
  const double y0 = w->text->get_y();
  EXPECT_EQ(w->text->get_x(), 55);
  EXPECT_EQ(w->text->_height, 12);
  EXPECT_EQ(w->_public->get_x(), 4);
  EXPECT_EQ(w->_public->get_y(), y0 + 16);
  EXPECT_TRUE(w->_public->isChecked());
  const double y2 = w->_public->get_y() + ui::Prompt::lineHeight() + 4;
  struct Place {
    double x, width;
  };
  const Place places[] = {{4, 40}, {48, 80}, {136, 40}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->buttons->get(i)->get_x(), places[i].x);
    EXPECT_EQ(w->buttons->get(i)->get_y(), y2);
  }
  // Opened, the name field has the keys, its name selected: typing replaces it.
  EXPECT_FALSE(w->clickables->selected);
  EXPECT_EQ(orvexfl::Application::focus.get(), static_cast<rt::Object*>(w->text.get()));
  w->text->insert(rt::String("Kit"));
  EXPECT_EQ(w->name().std(), "Kit");
  w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
  EXPECT_EQ(w->clickables->selected.get(), w->_public.get());
  w->clickables->moveSelection(0, 1);
  EXPECT_EQ(w->clickables->selected.get(), w->buttons->get(0).get());
  w->clickables->moveSelection(1, 0);
  EXPECT_EQ(w->clickables->selected.get(), w->buttons->get(1).get());
  w->clickables->moveSelection(1, 0);
  w->clickables->moveSelection(1, 0);
  EXPECT_EQ(w->clickables->selected.get(), w->buttons->get(2).get()) << "no wrap-around";
  // The field: typing stops at 24 characters; Enter gives up the focus.
  type(w, "");
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(w->text));
  w->text->insert(rt::String(std::string(24, 'x')));
  w->text->insert(rt::String("y"));
  EXPECT_EQ(w->name().std(), std::string(24, 'x'));
  w->text->dispatchEvent(rt::make<rt::Event>(orvexfl::ui::TextField::ACTION));
  EXPECT_EQ(w->clickables->selected.get(), w->_public.get());
  EXPECT_NE(orvexfl::Application::focus.get(), static_cast<rt::Object*>(w->text.get()));
}

// Without GOG Galaxy the search answers at once with nothing: the address
// prompt opens, offering the address last joined. An empty name takes the
// default back and stores nothing. Only a confirmation joins, after the
// prompt has closed, storing the address.
TEST_F(MultiplayerLoginTest, WithoutLobbiesJoinAsksForTheAddress) {
  begin();
  CloudSaves::username->set(rt::Dynamic(rt::String("cloudy")));
  settings()->set(rt::Atom("mp_host"), rt::Dynamic(rt::String("127.0.0.2")));
  auto w = open();
  type(w, "");
  w->join();
  EXPECT_EQ(w->name().std(), "cloudy");
  EXPECT_EQ(stored("multiplayer"), "(none)");
  EXPECT_FALSE(w->tooltip) << "the search has ended";
  frame(12);
  rt::Ref<ui::TextInput> prompt = addressPrompt();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->value().std(), "127.0.0.2");
  prompt->close();  // not confirmed: nothing starts
  slideOut();
  EXPECT_EQ(stored("mp_host"), "127.0.0.2");
  EXPECT_FALSE(Client::instance);

  type(w, "Wren");
  w->join();
  EXPECT_EQ(stored("multiplayer"), "Wren");
  ClientThread::autoRun = false;  // the session is made, its thread not run
  frame(12);
  prompt = addressPrompt();
  ASSERT_TRUE(prompt);
  prompt->confirm(rt::String("127.0.0.1"));
  EXPECT_FALSE(Client::instance) << "the join waits for the prompt to close";
  slideOut();
  EXPECT_EQ(stored("mp_host"), "127.0.0.1");
  ASSERT_TRUE(Client::instance);
  EXPECT_EQ(Client::instance->user.std(), "Wren");
  EXPECT_TRUE(w->get_parent()) << "joining leaves the dialog open";
  Client::stop();
  ClientThread::autoRun = true;
}

// Lobbies found: the notice goes and the lobby list opens, "other" first,
// for the name the search started with.
TEST_F(MultiplayerLoginTest, FoundLobbiesOpenTheLobbyList) {
  begin(2);
  auto w = open();
  type(w, "Wren");
  w->join();
  ASSERT_TRUE(w->tooltip);
  EXPECT_TRUE(w->tooltip->get_stage()) << "the search notice shows";
  type(w, "Edited");
  frame(3);  // the service answers
  EXPECT_FALSE(w->tooltip);
  auto lists = minetest::windowsOnLevel2<SelectLobby>();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->username.std(), "Wren");
  auto rows = lobbyRows(lists[0]);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0]->info) << "the \"other\" row first";
  EXPECT_EQ(rows[1]->label->text->get().toString().std(), "Game 1");
  EXPECT_FALSE(addressPrompt());
}

// Cancelling the search opens the address prompt at once; the service's
// late answer then does nothing.
TEST_F(MultiplayerLoginTest, CancellingTheSearchFallsBackToTheAddress) {
  begin(2);
  auto w = open();
  w->join();
  ASSERT_TRUE(w->tooltip);
  w->stopSearch();
  EXPECT_FALSE(w->tooltip);
  EXPECT_FALSE(::gog::GoGNetwork::findLobbiesCallback);
  frame(12);
  EXPECT_TRUE(addressPrompt());
  frame(3);
  EXPECT_TRUE(minetest::windowsOnLevel2<SelectLobby>().empty());
  EXPECT_EQ(minetest::windowsOnLevel2<ui::TextInput>().size(), 1u);
}

// Host stores the name and opens the save list above the dialog; without a
// loaded game no session starts.
TEST_F(MultiplayerLoginTest, HostOpensTheSaveList) {
  begin();
  auto w = open();
  type(w, "Wren");
  w->host();
  EXPECT_EQ(stored("multiplayer"), "Wren");
  ASSERT_TRUE(w->saveList);
  EXPECT_EQ(minetest::windowsOnLevel2<ui::ContinueList>().size(), 1u);
  w->onHost(rt::Dynamic());
  EXPECT_FALSE(Server::instance);
  EXPECT_TRUE(w->get_parent());
  // Cancel closes the dialog.
  w->clickables->setSelectedItem(w->buttons->get(2));
  w->clickables->doClick();
  slideOut();
  EXPECT_FALSE(w->get_parent());
}

// A loaded game hosted from the dialog: a session under the field's name
// on the session's port, and a GOG Galaxy lobby that is public only while
// the check box is checked.
TEST_F(MultiplayerLoginTest, HostingOpensAPublicOrAFriendsOnlyLobby) {
  begin(0);
  const auto oldMaker = ServerThread::makeSocketServer;
  ServerThread::autoRun = false;
  ServerThread::makeSocketServer = [] { return std::make_unique<peer_fixture::ScriptedServer>(); };
  world::ObjectInfo::loadInfo(
      rt::make<PlayerInfo>(rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
  struct Case {
    bool checked;
    platform::galaxy::LobbyType type;
  };
  const Case cases[] = {{true, platform::galaxy::LobbyType::Public}, {false, platform::galaxy::LobbyType::FriendsOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked);
    auto w = open();
    type(w, "Wren");
    if (!c.checked) w->_public->onClick();
    rt::Ref<Player> player = nettest::heroPlayer();
    player->state = rt::make<State>();
    w->onHost(rt::Dynamic(player));
    ASSERT_TRUE(Server::instance);
    EXPECT_EQ(Server::instance->user.std(), "Wren");
    frame(2);  // the lobby is made
    ASSERT_EQ(sdk->lobbies.size(), 1u);
    EXPECT_EQ(sdk->lobbies.begin()->second.type, c.type);
    rt::Ref<Server>(Server::instance)->stop();
    Server::instance = nullptr;
    frame(2);
    sdk->lobbies.clear();
    w->close();
    slideOut();
  }
  ServerThread::autoRun = true;
  ServerThread::makeSocketServer = oldMaker;
}

TEST_F(MultiplayerLoginTest, ClosingLeavesNothingAlive) {
  begin();
  testsupport::expectNoLiveGrowth(
      [&] {
        auto w = open();
        w->onCancel();
        slideOut();
      },
      3, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
}  // namespace mining::network
