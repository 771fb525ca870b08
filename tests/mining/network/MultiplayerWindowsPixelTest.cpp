// The multiplayer windows on the GL renderer (Mesa under Xvfb), each reached
// by the keyboard and by the gamepad with its focus shown: the host-or-join
// dialog (the focus moved from the name field over the check box onto
// "host", and onto "cancel"), the lobby list over three lobbies, one flagged with the sticky
// icon (the focus moved down from "other"), and the shared choice window
// with this player's pick sent and the window held on it.
// The whole UI container at twice its size is compared with the goldens in
// tests/mining/network/golden/ (CRAGMERE_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "gog/ILobbies.hpp"
#include "gog/Lobby.hpp"
#include "mining/Main.hpp"
#include "mining/MyController.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/MultiplayerLogin.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/SelectLobby.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/Function.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::network::MultiplayerLogin;
using mining::network::NetworkChoice;
using mining::network::SelectLobby;
using Mutable = orvex::common::mutables::Mutable;

struct WindowData : playertest::LocalPlayerFixture {
  void TestBody() override {}
  using playertest::LocalPlayerFixture::frame;
  using playertest::LocalPlayerFixture::SetUp;
  using playertest::LocalPlayerFixture::TearDown;
};

// A lobby service that names its lobbies itself.
class NamedLobbies : public rt::Object, public ::gog::ILobbies {
 public:
  std::map<std::string, std::string> names;
  rt::Ref<Mutable> lobbyName(const rt::String& lobby) override {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(rt::String(names[lobby.std()])));
    return m;
  }
  void connectLobby(const rt::String&, const rt::String&) override {}
};

// How the focus is moved: by keys on the stage or by the gamepad's actions.
enum class By { Keys, Pad };

class MultiplayerWindowsPixelTest : public rendertest::GLSceneTest<WindowData> {
 protected:
  using Data = WindowData;
  void SetUp() override {
    GLSceneTest::SetUp();
    if (IsSkipped()) return;
    if (!controls::Controller::instance)
      controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    orvexfl::adv::AdvApp::settings->data->set(rt::Atom("multiplayer"), rt::Dynamic(rt::String("Wren")));
  }
  void clearScene() override {
    keys.releaseKeys();
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    mining::network::Client::instance = nullptr;
    NetworkChoice::current_choice = nullptr;
    NetworkChoice::reset();
    GLSceneTest::clearScene();
    controller = nullptr;
  }
  static rt::Ref<orvexfl::ContainerSprite> layer() { return orvexfl::Application::instance->container; }
  // One step of the focus ("down", "right") or a pick ("select").
  void step(By by, const char* action) {
    if (by == By::Keys) {
      const std::map<std::string, int32_t> codes{{"down", 40}, {"right", 39}, {"up", 38}, {"select", 13}};
      keys.keyDown(codes.at(action));
      keys.releaseKeys();
    } else {
      controls::Controller::instance->press(rt::String(action), -1);
      controls::Controller::instance->release(rt::String(action), -1);
    }
    Data::frame(2);
  }
  void compare(const std::string& golden) {
    rt::Ref<platform::display::BitmapData> shot = hudtest::wideShot(*renderer, stage, W, H);
    testsupport::compareWithGolden(shot, "tests/mining/network/golden/" + golden);
  }

  rt::Ref<controls::Controller> controller;
  playertest::StageKeys keys;
};

TEST_F(MultiplayerWindowsPixelTest, TheDialogWithTheFocusOnHostAndOnCancel) {
  struct Case {
    By by;
    std::vector<const char*> steps;
    int focused;  // the button
    const char* golden;
  };
  // The dialog opens typing into the name field: Enter hands the keys to the
  // grid on the check box; the gamepad's first step lands there too.
  const Case cases[] = {{By::Keys, {"select", "down", "right"}, 1, "multiplayer_dialog_keys.png"},
                        {By::Pad, {"down", "down", "right", "right"}, 2, "multiplayer_dialog_pad.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    auto w = rt::make<MultiplayerLogin>(rt::Ref<rt::Object>(layer()));
    layer()->addDisplay(w, 2);
    Data::frame(30);
    EXPECT_FALSE(w->clickables->selected);
    for (const char* s : c.steps) step(c.by, s);
    EXPECT_EQ(w->clickables->selected.get(), w->buttons->get(c.focused).get());
    compare(c.golden);
    w->close();
    Data::frame(30);
  }
}

TEST_F(MultiplayerWindowsPixelTest, TheLobbyListWithTheFocusOnALobby) {
  auto service = rt::make<NamedLobbies>();
  service->names = {{"1", "Deep Mine"}, {"2", "Hollow Hill"}, {"3", "Wren's World"}};
  struct Case {
    By by;
    int downs;
    const char* golden;
  };
  const Case cases[] = {{By::Keys, 1, "lobby_list_keys.png"}, {By::Pad, 2, "lobby_list_pad.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    auto lobbies = rt::make<rt::Array<rt::Ref<::gog::Lobby>>>();
    auto flagged = rt::make<rt::Array<rt::String>>();
    flagged->push(rt::String("2"));
    for (const char* id : {"1", "2", "3"})
      lobbies->push(rt::make<::gog::Lobby>(rt::Ref<rt::Object>(service), rt::String(id), flagged));
    auto w = rt::make<SelectLobby>(rt::Ref<rt::Object>(layer()), rt::String("Wren"), lobbies, nullptr);
    layer()->addDisplay(w, 2);
    Data::frame(30);
    for (int i = 0; i < c.downs; ++i) step(c.by, "down");
    ASSERT_TRUE(w->clickables->selected);
    compare(c.golden);
    w->onCancel();
    Data::frame(30);
  }
}

TEST_F(MultiplayerWindowsPixelTest, TheSharedChoiceHeldOnThePickSent) {
  struct Case {
    By by;
    const char* golden;
  };
  const Case cases[] = {{By::Keys, "network_choice_keys.png"}, {By::Pad, "network_choice_pad.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    mining::network::Client::instance = rt::make<mining::network::Client>();
    auto ids = rt::make<rt::DynArray>();
    auto fns = rt::make<rt::DynArray>();
    for (const char* id : {"join", "host"}) {
      ids->push(rt::Dynamic(rt::String(id)));
      fns->push(rt::Dynamic(rt::fn([] {})));
    }
    auto w = rt::make<NetworkChoice>(rt::Ref<rt::Object>(layer()), rt::String("multiplayer"), ids, fns);
    w->scene = rt::String("intro");
    w->show = rt::String("ask");
    layer()->addDisplay(w, 2);
    Data::frame(30);
    step(c.by, "down");
    step(c.by, "select");
    EXPECT_EQ(w->selectedChoice.std(), "host");
    EXPECT_EQ(mining::network::Client::instance->sent->length(), 1);
    step(c.by, "up");  // held: the pick stays focused
    EXPECT_EQ(w->clickables->selected.get(), w->sprite->getChildAt(1).get());
    compare(c.golden);
    NetworkChoice::acceptChoice(rt::String("host"));
    Data::frame(30);
    EXPECT_FALSE(w->get_parent());
    mining::network::Client::instance = nullptr;
  }
}

}  // namespace
