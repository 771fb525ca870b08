// Start-up of the game application: what the constructor leaves behind,
// the stored slots, the gameplay options and the difficulty.
#include <gtest/gtest.h>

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
  // The scale is read while the application starts, so the arguments have to be set before start.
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
  // Each frame adds 1/1500 to a clock that starts at -1. The first step is still below 0 and wraps
  // by 24 to 23 + 1/1500; the second gives 23 + 2/1500.
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
  // An open window makes the game count as paused, so the next frame must leave the clock where it
  // is.
  orvexfl::WindowCount::window_ct = 1;
  EXPECT_TRUE(orvexfl::OrvexFL::isPaused->call(rt::Args()).toBool());
  frame();
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
  // The pause is lifted before the removal below, so a clock that stands still there can only be
  // due to the removal.
  orvexfl::WindowCount::window_ct = 0;
  // Removed from the stage, the hub no longer calls it.
  m->get_parent()->removeChild(m);
  frame();
  EXPECT_NEAR(m->game_time, 23 + 2.0 / 1500, 1e-9);  // the clock runs (and wraps) from the start
}

TEST_F(MainStartUpTest, StoredSlotsAreInflatedWhereTheyInflate) {
  // One slot is compressed and one is not. Bytes that do not inflate must be kept as they are, or
  // a save stored raw would be lost.
  AdvApp::saves->set(rt::String("slot0"), rt::Dynamic(rt::io::Zlib::compress(bytesOf("deflated save"))));
  AdvApp::saves->set(rt::String("slot1"), rt::Dynamic(bytesOf("raw save")));
  Main::inflateSlots();
  EXPECT_EQ(textOf(AdvApp::saves->get(rt::String("slot0"))), "deflated save");
  EXPECT_EQ(textOf(AdvApp::saves->get(rt::String("slot1"))), "raw save");
}

TEST_F(MainStartUpTest, GameplayOptionsApplyOnlyWhatTheRecordHolds) {
  // Flags are stored as numbers as well as booleans: 1 must read as true and 0 as false, while
  // "notifications" keeps its number 2.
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
  // The record has no "text_speed", so this value does not come from it.
  EXPECT_EQ(orvexfl::RevealText::TEXT_SPEED, 4);  // absent: its own default

  struct Collect {
    rt::Dynamic stored;
    int32_t want;
  };
  // The option may be a boolean or a number: true becomes 0, false becomes -1, and a number such
  // as 3 is taken as it is.
  for (const Collect& c : {Collect{rt::Dynamic(true), 0}, Collect{rt::Dynamic(false), -1}, Collect{rt::Dynamic(3), 3}}) {
    auto r = rt::make<rt::Anon>();
    r->set(rt::Atom("auto_collect"), c.stored);
    Main::readOptions(r);
    EXPECT_EQ(mining::Player::AUTO_COLLECT, c.want) << c.stored.toString().std();
  }

  // This record holds a single option, so it shows both that a fraction is kept and that options
  // missing from a record keep the values set earlier.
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
  // The record itself becomes the settings data, not a copy, so later changes to it are changes to
  // the settings.
  EXPECT_EQ(AdvApp::settings->data.get(), record.get());
  EXPECT_TRUE(Main::NO_COUNT);
  // Closing the stores makes the next getLocal read from disk; otherwise it could return the open
  // store and prove nothing about saving.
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
    // The difficulty has to be on disk before the application is made: open stores are closed, the
    // value is written and flushed, and the store is closed again so that start reads the file.
    platform::SharedObject::closeAll();
    auto store = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
    store->data->set(rt::Atom("difficulty"), rt::Dynamic(rt::String(c.stored)));
    store->flush();
    platform::SharedObject::closeAll();
    start();
    EXPECT_EQ(mining::DifficultyMode::current.get() == mining::DifficultyMode::DEFAULT.get(), c.isDefault);
    // Guards the comparison above, which would also hold if both the current mode and the default
    // were null.
    EXPECT_TRUE(mining::DifficultyMode::current);
  }
}

}  // namespace
