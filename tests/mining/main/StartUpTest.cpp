// Start-up of the game application: what the constructor leaves behind,
// the stored slots, the gameplay options and the difficulty.
#include <gtest/gtest.h>

#include <memory>

#include "mining/MainFixture.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"
#include "gog/GoGAPI.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/ui/MyButtonFactory.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "controls/Slider.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"

using mining::Main;
using orvexfl::adv::AdvApp;

namespace {

class MainStartUpTest : public minetest::MainFixture {};

rt::Ref<rt::io::Bytes> bytesOf(const std::string& s) {
  return rt::make<rt::io::Bytes>(std::vector<uint8_t>(s.begin(), s.end()));
}
std::string textOf(const rt::Dynamic& v) {
  auto b = v.as<rt::io::Bytes>();
  return b ? std::string(b->data().begin(), b->data().end()) : std::string("<none>");
}

TEST_F(MainStartUpTest, TheApplicationAfterStartUp) {
  platform::System::setArgs({rt::String("-pScale"), rt::String("3")});
  auto m = start();
  EXPECT_EQ(Main::current().get(), m.get());
  EXPECT_EQ(m->game_time, -1);
  EXPECT_EQ(Main::PSCALE, 3);
  ASSERT_TRUE(m->fullRes);
  EXPECT_EQ(m->getChildAt(1).get(), m->fullRes.get());  // between the game screen and the bars
  EXPECT_EQ(m->fullRes->getWidth(), 256);
  EXPECT_TRUE(lerps::PositionKeyframe::ROUND);
  EXPECT_TRUE(rt::as<mining::MyController>(controls::Controller::instance));
  ASSERT_TRUE(Main::damageFont && Main::healFont);
  EXPECT_FALSE(Main::damageFont->get().isNull());
  EXPECT_FALSE(Main::healFont->get().isNull());
  EXPECT_TRUE(orvexfl::DeveloperConsole::promptSendReport);
  EXPECT_TRUE(orvexfl::adv::ModHandler::addActionEntries && orvexfl::adv::ModHandler::onReset);
  // The hub calls the application every frame; its pause test is the game's.
  ASSERT_TRUE(orvexfl::OrvexFL::listeners);
  frame(2);
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
  orvexfl::WindowCount::window_ct = 1;
  EXPECT_TRUE(orvexfl::OrvexFL::isPaused->call(rt::Args()).toBool());
  frame();
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
  orvexfl::WindowCount::window_ct = 0;
  // Removed from the stage, the hub no longer calls it.
  m->get_parent()->removeChild(m);
  frame();
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
}

TEST_F(MainStartUpTest, StoredSlotsAreInflatedWhereTheyInflate) {
  AdvApp::saves->set(rt::String("slot0"), rt::Dynamic(rt::io::Zlib::compress(bytesOf("deflated save"))));
  AdvApp::saves->set(rt::String("slot1"), rt::Dynamic(bytesOf("raw save")));
  Main::inflateSlots();
  EXPECT_EQ(textOf(AdvApp::saves->get(rt::String("slot0"))), "deflated save");
  EXPECT_EQ(textOf(AdvApp::saves->get(rt::String("slot1"))), "raw save");
}

TEST_F(MainStartUpTest, GameplayOptionsApplyOnlyWhatTheRecordHolds) {
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("notify_away"), rt::Dynamic(1));
  record->set(rt::Atom("blueprint_all"), rt::Dynamic(false));
  record->set(rt::Atom("notifications"), rt::Dynamic(2));
  record->set(rt::Atom("max_overweight"), rt::Dynamic(5));
  record->set(rt::Atom("fade_ui"), rt::Dynamic(0.5));
  record->set(rt::Atom("no_count"), rt::Dynamic(true));
  record->set(rt::Atom("allow_flash"), rt::Dynamic(0));
  Main::readOptions(record);
  EXPECT_TRUE(mining::npc::NPC::NOTIFY_AWAY);
  EXPECT_FALSE(mining::ui::InventoryList::BLUEPRINT_ALL);
  EXPECT_EQ(mining::ui::NotificationQueue::OPTIONS, 2);
  EXPECT_EQ(mining::renderer::PlayerRenderer::max_overweight, 5);
  EXPECT_EQ(mining::ui::GUI::FADE, 0.5);
  EXPECT_TRUE(Main::NO_COUNT);
  EXPECT_FALSE(Main::ALLOW_FLASH);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 4);  // absent: its own default

  struct Collect {
    rt::Dynamic stored;
    int32_t want;
  };
  for (const Collect& c : {Collect{rt::Dynamic(true), 0}, Collect{rt::Dynamic(false), -1}, Collect{rt::Dynamic(3), 3}}) {
    auto r = rt::make<rt::Anon>();
    r->set(rt::Atom("auto_collect"), c.stored);
    Main::readOptions(r);
    EXPECT_EQ(mining::Player::AUTO_COLLECT, c.want) << c.stored.toString().std();
  }

  auto speed = rt::make<rt::Anon>();
  speed->set(rt::Atom("text_speed"), rt::Dynamic(2.5));
  Main::readOptions(speed);
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 2.5);
  EXPECT_TRUE(Main::NO_COUNT);  // untouched by a record without it
}

TEST_F(MainStartUpTest, UpdateSettingsInstallsTheRecordAndStoresIt) {
  start();
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("no_count"), rt::Dynamic(true));
  Main::updateSettings(record);
  EXPECT_EQ(AdvApp::settings->data.get(), record.get());
  EXPECT_TRUE(Main::NO_COUNT);
  platform::SharedObject::closeAll();
  auto again = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
  EXPECT_TRUE(again->data->get(rt::Atom("no_count")).toBool());
}

TEST_F(MainStartUpTest, TheStoredDifficultyBecomesCurrentAndAnUnknownOneTheDefault) {
  struct Case {
    const char* stored;
    bool isDefault;
  };
  for (const Case& c : {Case{"unknown_mode", true}}) {
    platform::SharedObject::closeAll();
    auto store = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
    store->data->set(rt::Atom("difficulty"), rt::Dynamic(rt::String(c.stored)));
    store->flush();
    platform::SharedObject::closeAll();
    start();
    EXPECT_EQ(mining::DifficultyMode::current.get() == mining::DifficultyMode::DEFAULT.get(), c.isDefault);
    EXPECT_TRUE(mining::DifficultyMode::current);
  }
}

// The whole start-up, in order: what stands when the data is loaded (step
// 20, seen from the loader's "reload"), and what the later steps add.
TEST_F(MainStartUpTest, TheStartUpStepsRunInTheirOrder) {
  auto sdk = std::make_shared<platform::galaxy::ScriptedBackend>();
  platform::galaxy::Galaxy::setBackend(sdk);
  {
    auto store = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
    store->data->set(rt::Atom("difficulty"), rt::Dynamic(rt::String("relaxed")));
    store->data->set(rt::Atom("allow_flash"), rt::Dynamic(false));
    store->flush();
    platform::SharedObject::closeAll();
  }
  struct AtLoad {
    bool seen = false;
    bool promptAndPause = false, fonts = false, skins = false, tooltipText = false, controller = false,
         achievements = false, hooks = false, optionsRead = false, galaxyStarted = false, fullRes = false;
    bool cloudStarted = true, difficultyRead = true, modService = true, blueprint = true;
  };
  // The dispatcher outlives the test: the listener keeps what it saw on the
  // heap and is removed at the end, so a later "reload" in this process never
  // reaches the test's frame.
  auto seen = std::make_shared<AtLoad>();
  AtLoad& at = *seen;
  auto listener = rt::nativeFunction([seen](rt::Args) {
    AtLoad& at = *seen;
    if (at.seen) return rt::Dynamic();
    at.seen = true;
    at.promptAndPause = orvexfl::DeveloperConsole::promptSendReport && orvexfl::OrvexFL::isPaused;
    at.fonts = Main::damageFont && Main::healFont && !Main::damageFont->get().isNull();
    at.skins = Main::label_factory && Main::icon_factory && Main::window_factory &&
               rt::as<mining::ui::MyButtonFactory>(orvexfl::Application::button_factory) &&
               controls::scroll::Scrollbar::ui && controls::Slider::ui;
    at.tooltipText = static_cast<bool>(orvexfl::ui::FormattedTooltip::createFormattedText);
    at.controller = rt::as<mining::MyController>(controls::Controller::instance) != nullptr;
    at.achievements = orvexfl::achievement::Achievements::instance != nullptr;
    at.hooks = orvexfl::adv::ModHandler::addActionEntries && orvexfl::adv::ModHandler::onReset;
    at.optionsRead = !Main::ALLOW_FLASH;
    at.galaxyStarted = gog::GoGAPI::isInit;
    at.fullRes = Main::current() && Main::current()->fullRes;
    at.cloudStarted = mining::network::CloudSaves::dispatcher != nullptr;
    at.difficultyRead = mining::DifficultyMode::current && mining::DifficultyMode::current->id.std() == "relaxed";
    at.modService = mining::mods::ModIO::created > 0;
    // The built-in blueprint is entered after the data (20, after the load).
    at.blueprint = mining::world::ObjectInfo::info && mining::world::ObjectInfo::info->exists(rt::String("blueprint"));
    return rt::Dynamic();
  }, 1);
  orvexfl::adv::ModHandler::dispatcher->addEventListener(rt::Atom("reload"), listener);
  struct Unlisten {
    rt::Ref<rt::Function> fn;
    ~Unlisten() { orvexfl::adv::ModHandler::dispatcher->removeEventListener(rt::Atom("reload"), fn); }
  } unlisten{listener};
  auto m = start(true);
  ASSERT_TRUE(at.seen);
  // Steps 4 to 19 stand when the data is loaded...
  EXPECT_TRUE(at.promptAndPause);
  EXPECT_TRUE(at.fonts);
  EXPECT_TRUE(at.skins);
  EXPECT_TRUE(at.tooltipText);
  EXPECT_TRUE(at.controller);
  EXPECT_TRUE(at.achievements);
  EXPECT_TRUE(at.hooks);
  EXPECT_TRUE(at.optionsRead);
  EXPECT_TRUE(at.galaxyStarted);
  EXPECT_TRUE(at.fullRes);
  // ... and 21 to 24 do not yet.
  EXPECT_FALSE(at.cloudStarted);
  EXPECT_FALSE(at.difficultyRead);
  EXPECT_FALSE(at.modService);
  EXPECT_FALSE(at.blueprint);
  // After the constructor every step has run.
  EXPECT_TRUE(mining::world::ObjectInfo::info->exists(rt::String("blueprint")));
  EXPECT_TRUE(mining::network::CloudSaves::dispatcher);
  ASSERT_TRUE(mining::DifficultyMode::current);
  EXPECT_EQ(mining::DifficultyMode::current->id.std(), "relaxed");
  EXPECT_EQ(mining::mods::ModIO::created, 1);
  // The bridge library lies beside the test program: the session runs.
  EXPECT_TRUE(mining::mods::ModIO::instance);
  rt::Dynamic widthAndAlign[2] = {rt::Dynamic(100), rt::Dynamic(0)};
  EXPECT_TRUE(orvexfl::ui::FormattedTooltip::createFormattedText->call(rt::Args(widthAndAlign, 2))
                  .as<mining::ui::MyFormattedText>());
  // The splash (the sound manager's ready callback, step 20) is up and the
  // application is on the stage with fullRes between its layers.
  EXPECT_TRUE(Main::splashSprite());
  EXPECT_EQ(m->getChildAt(1).get(), m->fullRes.get());
  // GOG Galaxy started with the game's credentials and the frame pump; its
  // shutdown waits for the application's exit.
  EXPECT_TRUE(sdk->running());
  gog::GoGAPI::shutdown();
  platform::galaxy::Galaxy::setBackend(nullptr);
}

}  // namespace
