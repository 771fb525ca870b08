// The per-frame handler, the pause rule, the layers, delayed calls, the
// game's keys and the console's script lines.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"

using mining::Main;
using mining::network::Client;
using mining::network::Server;

namespace {

class MainFrameTest : public minetest::MainFixture {
 protected:
  // The local player (the game's own, bare) with the observable "paused" value.
  void givePlayer() {
    auto p = rt::make<mining::Player>(rt::EmptyTag{});
    paused = rt::make<orvex::common::mutables::Mutable>();
    paused->set(rt::Dynamic(false));
    p->paused = paused;
    app->player = p;
  }
  void key(const char* type, const char* action) {
    controls::Controller::instance->dispatchEvent(rt::make<controls::CEvent>(rt::Atom(type), rt::String(action)));
  }
  rt::Ref<orvex::common::mutables::Mutable> paused;
};

TEST_F(MainFrameTest, PauseRule) {
  struct Case {
    bool server, client;
    int32_t windows;
    bool paused;
  };
  for (const Case& c : {Case{false, false, 0, false}, Case{false, false, 1, true}, Case{true, false, 1, false},
                        Case{false, true, 2, false}, Case{true, false, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.server) + std::to_string(c.client) + std::to_string(c.windows));
    Server::instance = c.server ? rt::make<Server>() : nullptr;
    Client::instance = c.client ? rt::make<Client>() : nullptr;
    orvexfl::WindowCount::window_ct = c.windows;
    EXPECT_EQ(Main::isPaused(), c.paused);
  }
}

TEST_F(MainFrameTest, FramesMoveTheClockAndThePlayersPausedFlag) {
  start();
  givePlayer();
  app->game_time = 6;
  // Hosting with a window open: not paused; the flag follows, the clock runs.
  Server::instance = rt::make<Server>();
  orvexfl::WindowCount::window_ct = 1;
  frame();
  EXPECT_TRUE(paused->get().toBool());
  EXPECT_DOUBLE_EQ(app->game_time, 6 + 1.0 / 1500);
  orvexfl::WindowCount::window_ct = 0;
  frame();
  EXPECT_FALSE(paused->get().toBool());
  // Single player with a window: the hub runs nothing, the flag is not touched.
  Server::instance = nullptr;
  orvexfl::WindowCount::window_ct = 1;
  const double before = app->game_time;
  frame(3);
  EXPECT_EQ(app->game_time, before);
  EXPECT_FALSE(paused->get().toBool());
  orvexfl::WindowCount::window_ct = 0;
  // Joined: the clock stays.
  Client::instance = rt::make<Client>();
  frame(5);
  EXPECT_EQ(app->game_time, before);
  Client::instance = nullptr;
  // 1500 units are one hour.
  app->game_time = 1;
  for (int i = 0; i < 1500; ++i) app->enter_frame(1);
  EXPECT_NEAR(app->game_time, 2, 1e-9);
}

TEST_F(MainFrameTest, LayersAndGameScale) {
  start();
  auto box = app->container;
  box->removeChildren();
  EXPECT_EQ(app->getUILayer(), 2);
  EXPECT_EQ(Main::getGameScale(), 1);
  for (int i = 0; i < 3; ++i) box->addChild(rt::make<platform::display::Sprite>());
  EXPECT_EQ(app->getUILayer(), 2);
  box->getChildAt(2)->set_visible(false);
  EXPECT_EQ(app->getUILayer(), 3);
  EXPECT_EQ(app->getTransitionLayer(), 4);
  Main::setGameScale(2);
  EXPECT_EQ(box->getChildAt(1)->get_scaleY(), 0.5);
  EXPECT_EQ(Main::getGameScale(), 2);
  box->getChildAt(0)->set_scaleX(0.4);
  EXPECT_EQ(Main::getGameScale(), 3);
}

TEST_F(MainFrameTest, DelayedCallsLeaveTheListWhenTheyRunAndExitCancelsThem) {
  start();
  auto stray = rt::make<orvexfl::InvokeLater>(noteFn("stray"), 0);
  stray->destroy();
  Main::removeInvokeLater(stray);
  EXPECT_FALSE(Main::invokes);  // not created by a removal
  auto soon = rt::make<orvexfl::InvokeLater>(noteFn("soon"), 1);
  auto later = rt::make<orvexfl::InvokeLater>(noteFn("later"), 5);
  Main::addInvokeLater(soon);
  Main::addInvokeLater(later);
  ASSERT_EQ(Main::invokes->length(), 2);
  frame(2);
  EXPECT_EQ(notes, std::vector<std::string>({"soon"}));
  ASSERT_EQ(Main::invokes->length(), 1);
  EXPECT_EQ(Main::invokes->get(0).get(), later.get());
  app->exitGame();
  EXPECT_FALSE(Main::invokes);
  frame(10);
  EXPECT_EQ(notes, std::vector<std::string>({"soon"}));
}

TEST_F(MainFrameTest, Keys) {
  start();
  using orvexfl::adv::sound::SoundManager;
  const bool wasMuted = SoundManager::isMuted();
  key("tap", "mute");
  EXPECT_NE(SoundManager::isMuted(), wasMuted);
  EXPECT_EQ(orvexfl::adv::AdvApp::settings->data->get(rt::Atom("muted")).toBool(), SoundManager::isMuted());
  key("tap", "mute");
  EXPECT_EQ(SoundManager::isMuted(), wasMuted);
  // Walk is the shift modifier; the raw shift key is not.
  key("press", "walk");
  EXPECT_TRUE(orvexfl::adv::AdvApp::shiftDown);
  app->handleShift(false);
  EXPECT_TRUE(orvexfl::adv::AdvApp::shiftDown);
  key("release", "walk");
  EXPECT_FALSE(orvexfl::adv::AdvApp::shiftDown);
  // Cancel opens the options only in a game with no window open.
  const int32_t layers = app->container->get_numChildren();
  key("tap", "cancel");
  EXPECT_EQ(app->container->get_numChildren(), layers);
  givePlayer();
  orvexfl::WindowCount::window_ct = 1;
  key("tap", "cancel");
  EXPECT_EQ(app->container->get_numChildren(), layers);
  orvexfl::WindowCount::window_ct = 0;
  key("tap", "cancel");
  EXPECT_GE(app->container->get_numChildren(), 3);
}

TEST_F(MainFrameTest, OneCancelOpensOneMenuForAPlayerInAnArea) {
  // In an area the HUD's cancel opens the menu through the player; the
  // game's own cancel must not stack a second one over it for one press.
  areatest::AreaFixture::begin();
  start();
  areatest::AreaFixture::defineArea(R"(<area id="field"/>)");
  auto field = rt::make<mining::world::Area>(rt::String("field"));
  field->init();
  givePlayer();
  auto p = rt::as<mining::Player>(app->player);
  field->addObject(p);
  ASSERT_TRUE(p->getArea());
  orvexfl::WindowCount::window_ct = 0;
  key("tap", "cancel");
  int32_t menus = 0;
  for (int32_t i = 0; i < app->container->get_numChildren(); ++i)
    if (auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(i)))
      for (int32_t k = 0; k < layer->get_numChildren(); ++k)
        if (rt::as<mining::ui::Options>(layer->getChildAt(k))) ++menus;
  EXPECT_LE(menus, 1);
  field->removeObject(p);
  field = nullptr;
  areatest::AreaFixture::end();
}

TEST_F(MainFrameTest, ConsoleLinesStartingWithATagRunAsAScriptForThePlayer) {
  start();
  auto vars = noteVars();
  // No game: the line goes to the application layer as an expression (which
  // does not parse).
  rt::Dynamic r;
  EXPECT_ANY_THROW(r = app->handleAction(rt::String("<action>note('x')</action>"), vars, rt::Dynamic()));
  EXPECT_FALSE(r.as<rt::Function>());
  givePlayer();
  r = app->handleAction(rt::String("   <action>note('one')</action><action>note('two')</action>"), vars,
                        rt::Dynamic());
  auto run = r.as<rt::Function>();
  ASSERT_TRUE(run);
  EXPECT_TRUE(notes.empty());
  run->call(rt::Args());
  EXPECT_EQ(notes, std::vector<std::string>({"one", "two"}));
  // Bad XML is reported, nothing runs.
  r = app->handleAction(rt::String("<action>note('x')"), vars, rt::Dynamic());
  ASSERT_TRUE(r.as<rt::Function>());
  EXPECT_NO_THROW(r.as<rt::Function>()->call(rt::Args()));
  EXPECT_EQ(notes.size(), 2u);
}

// In a session the player's paused flag follows the windows once a frame;
// the console's line runs as the console closes, before that frame: the
// line finds the player no longer paused (a paused player takes no damage).
TEST_F(MainFrameTest, AConsoleLineInASessionFindsThePlayerNoLongerPaused) {
  start();
  givePlayer();
  auto vars = noteVars();
  Server::instance = rt::make<Server>();
  orvexfl::WindowCount::window_ct = 1;
  frame();
  ASSERT_TRUE(paused->get().toBool());
  const rt::Dynamic r = app->handleAction(rt::String("<action>note('ran')</action>"), vars, rt::Dynamic());
  orvexfl::WindowCount::window_ct = 0;
  ASSERT_TRUE(r.as<rt::Function>());
  r.as<rt::Function>()->call(rt::Args());
  EXPECT_EQ(notes, std::vector<std::string>({"ran"}));
  EXPECT_FALSE(paused->get().toBool()) << "the line ran with the player no longer paused, before any frame";
  Server::instance = nullptr;
  orvexfl::WindowCount::window_ct = 0;
}

TEST_F(MainFrameTest, ReportPromptOffersTheUploadOnlyWithIntactData) {
  start();
  bool sent = false;
  auto upload = rt::nativeFunction([&](rt::Args) {
    sent = true;
    return rt::Dynamic();
  });
  // Without the prompt's pictures: the load-failure text and no action.
  // (the banner strip is pointed at a file that is not there; the picture
  // cache outlives tests, so a picture an earlier test loaded is dropped)
  orvexfl::Assets::bitmapCache = nullptr;
  if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
  orvexfl::Assets::assets->set(rt::String("data/ui/achievement_bg.png"),
                               rt::make<orvexfl::Asset>(rt::String((home / "missing.png").string())));
  Main::promptSendReport(upload);
  EXPECT_EQ(app->getChildAt(app->get_numChildren() - 1).get(), app->fullRes.get());
  auto layer = rt::as<platform::display::DisplayObjectContainer>(app->fullRes->getChildAt(2));
  ASSERT_TRUE(layer);
  auto prompt = rt::as<mining::ui::Prompt>(layer->getChildAt(layer->get_numChildren() - 1));
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->text.get(),
            orvex::common::Lang::getText(rt::String("warning"), rt::String("load_fail")).get());
  EXPECT_FALSE(prompt->onAccept);
  // With them and an intact core: the question, and its yes sends.
  // (any picture of the data stands in for both)
  if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
  for (const char* image : {"data/ui/achievement_bg.png", "data/ui/title_full.jpg"})
    orvexfl::Assets::assets->set(rt::String(image), rt::make<orvexfl::Asset>(rt::String((std::string(CRAGMERE_SOURCE_DIR) + "/data/ui/keys.png"))));
  Main::promptSendReport(upload);
  prompt = rt::as<mining::ui::Prompt>(layer->getChildAt(layer->get_numChildren() - 1));
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(prompt->onAccept);
  model_test::settle(prompt);  // slid in
  prompt->accept();
  EXPECT_TRUE(sent);  // before the window slides out
  model_test::settle(prompt);
  EXPECT_FALSE(prompt->get_parent());
  // A core that failed to load: no action again.
  for (int32_t i = 0; i < orvexfl::adv::ModHandler::mods->length(); ++i) orvexfl::adv::ModHandler::mods->get(i)->error = true;
  sent = false;
  Main::promptSendReport(upload);
  prompt = rt::as<mining::ui::Prompt>(layer->getChildAt(layer->get_numChildren() - 1));
  ASSERT_TRUE(prompt);
  EXPECT_FALSE(prompt->onAccept);
  prompt->accept();
  EXPECT_FALSE(sent);
  // The stand-in pictures stay cached under the real names for no later test.
  orvexfl::Assets::bitmapCache = nullptr;
}

}  // namespace
