// The title screen on a started game application: the menu grid with and
// without multiplayer, its place, moving and choosing with the keyboard and a
// gamepad, cancel, the windows the items open, the sync-now button, the
// version check with its replies and the notice a later screen shows without
// asking again, and quitting the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "runtime/MainThread.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "mining/ui/ContinueList.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/NewGameList.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/FrameJsonReader.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/app/Gamepad.hpp"
#include "mining/network/SyncList.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

using mining::Main;
using mining::ui::TitleScreen;
using orvexfl::adv::AdvApp;

namespace {

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40, KEY_ENTER = 13;

class TitleScreenTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    platform::app::Gamepad::__disconnectAll();
  }
  void TearDown() override {
    platform::app::Gamepad::__disconnectAll();
    if (previous_) rt::Trace::setFunction(previous_);
    previous_ = nullptr;
    MainFixture::TearDown();
  }
  // Slots holding save bytes before the application starts.
  static void stored(std::initializer_list<const char*> slots) {
    if (!AdvApp::_saves) AdvApp::openStores(rt::String(Main::PRODUCT));
    for (const char* s : slots) Main::setSlot(rt::String(s), rt::io::Bytes::ofData({1, 2, 3}), false);
  }
  // Starts the application (its front end kept) with the slot loads
  // recorded instead of run; a load answers `answer`.
  rt::Ref<TitleScreen> title(rt::Dynamic answer = rt::Dynamic(true)) {
    Main::loadSlot = rt::nativeFunction([this, answer](rt::Args a) {
      asked.push_back(a[0].toString().std());
      return answer;
    });
    platform::SharedObject::closeAll();
    AdvApp::_saves = nullptr;
    AdvApp::settings = nullptr;
    start(true);
    frame(Main::SPLASH_HOLD + Main::SPLASH_FADE + 1);  // the splash blocks input while it shows
    return shown();
  }
  static rt::Ref<TitleScreen> shown() {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(Main::getContainer()->getChildAt(0));
    return layer && layer->get_numChildren() > 0 ? rt::as<TitleScreen>(layer->getChildAt(0)) : nullptr;
  }
  // The grid's buttons' labels, row by row.
  static std::vector<std::string> labels(const rt::Ref<TitleScreen>& t) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < t->grid->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::TextButton>(t->grid->getChildAt(i)))
        out.push_back(b->getLabel()->get().toString().std());
    return out;
  }
  static rt::Ref<mining::ui::TextButton> button(const rt::Ref<TitleScreen>& t, int32_t i) {
    return rt::as<mining::ui::TextButton>(t->grid->getChildAt(i));
  }
  // The label of the selected control, or "".
  static std::string selected(const rt::Ref<TitleScreen>& t) {
    auto b = rt::as<mining::ui::TextButton>(t->clickables->selected);
    return b ? b->getLabel()->get().toString().std() : "";
  }
  // The first display of a layer of the container, or null.
  static rt::Ref<platform::display::DisplayObject> onLayer(int32_t layer) {
    auto box = Main::getContainer();
    if (!box || box->get_numChildren() <= layer) return nullptr;
    auto l = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(layer));
    return l && l->get_numChildren() > 0 ? l->getChildAt(l->get_numChildren() - 1) : nullptr;
  }
  // A core data description of that version asking the version service at `check` (none when null).
  static void core(const char* version, const char* check) {
    auto info = rt::make<orvexfl::adv::ModInfo>(rt::EmptyTag{});
    info->version = version ? rt::String(version) : rt::String();
    info->versionCheck = check ? rt::String(check) : rt::String();
    if (!orvexfl::adv::ModHandler::modInfo)
      orvexfl::adv::ModHandler::modInfo = rt::make<rt::StringMap<rt::Ref<orvexfl::adv::ModInfo>>>();
    orvexfl::adv::ModHandler::modInfo->set(orvexfl::adv::ModHandler::modKey(rt::String("core")), info);
  }
  // The title screen of core version 1.0, its version check answered with `reply`.
  static rt::Ref<TitleScreen> showWithVersionReply(const rt::Ref<mining::network::ScriptedCloudTransport>& transport,
                                                   const std::string& reply) {
    core("1.0", "http://versions.example/latest.json");
    transport->reply(rt::String(reply));
    mining::network::CloudSaves::useTransport(transport);
    TitleScreen::cur_version = rt::String();
    Main::titleScreen();
    return shown();
  }
  static void press(int32_t code) {
    auto stage = platform::Lib::stage();
    using platform::events::KeyboardEvent;
    stage->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    stage->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  static std::string lastSlot() {
    auto data = AdvApp::settings ? AdvApp::settings->data : nullptr;
    return data && data->has(rt::Atom(Main::LAST_SLOT)) ? data->get(rt::Atom(Main::LAST_SLOT)).toString().std() : "";
  }
  void captureTrace() {
    static std::vector<std::string>* sink;
    sink = &lines;
    previous_ = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
      sink->push_back(v.toString().std());
    });
  }
  bool traced(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> asked;
  std::vector<std::string> lines;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(TitleScreenTest, TheMenuGridFollowsTheMultiplayerChoice) {
  struct Case {
    bool multiplayer;
    std::vector<std::string> labels;
  } cases[] = {
      {true, {"New game", "Continue", "Multiplayer", "Exit", "Options", "Credits", "Achievements", "Mods"}},
      {false, {"New game", "Continue", "Options", "Exit", "Forums", "Credits", "Achievements", "Mods"}},
  };
  auto t = title();
  ASSERT_TRUE(t);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplayer);
    Main::allowMultiplayer = c.multiplayer;
    Main::titleScreen();
    t = shown();
    ASSERT_TRUE(t);
    EXPECT_EQ(labels(t), c.labels);
    const double cell = std::floor(mining::ui::TextButton::getHeight() + 0.5) + 1;
    EXPECT_EQ(t->get_x(), 1);
    EXPECT_EQ(t->get_y() + 2 * cell, 144);  // the grid's bottom is the screen's
    for (int32_t i = 0; i < 8; ++i) {
      EXPECT_EQ(button(t, i)->get_x(), 64 * (i % 4));
      EXPECT_EQ(button(t, i)->get_y(), cell * (i / 4));
    }
    // The sync-now button: drawn above the grid's middle, hidden while signed out.
    EXPECT_EQ(t->unsynced->get_x(), 98);
    EXPECT_EQ(t->unsynced->get_y(), -20);
    EXPECT_FALSE(t->unsynced->get_visible());
  }
  Main::allowMultiplayer = true;
}

// Every label of the menu and of the sync-now button stays on its button in
// every language the data ships, on a screen made in that language and on
// one that was on screen when the language changed.
TEST_F(TitleScreenTest, EveryLabelFitsItsButtonInEveryLanguage) {
  auto t = title();
  ASSERT_TRUE(t);
  auto expectInside = [](const rt::Ref<mining::ui::TextButton>& b) {
    ASSERT_TRUE(b && b->text);
    const std::string name = b->getLabel()->get().toString().std();
    SCOPED_TRACE(name);
    b->text->draw();
    auto r = b->text->getRectangle();
    const double sx = b->text->get_scaleX(), sy = b->text->get_scaleY();
    const double left = b->text->get_x() + sx * r->x.toFloat(), right = left + sx * r->width.toFloat();
    const double top = b->text->get_y() + sy * r->y.toFloat(), bottom = top + sy * r->height.toFloat();
    const double w = b->getPos()->width, h = b->getPos()->height;
    EXPECT_GE(left, 0);
    EXPECT_LE(right, w);
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, h);
  };
  const rt::String before = orvex::common::Lang::lang ? orvex::common::Lang::lang->name : rt::String();
  ASSERT_GE(orvex::common::Lang::languageCount(), 2);
  for (int32_t i = 0; i < orvex::common::Lang::languageCount(); ++i) {
    const rt::String id = orvex::common::Lang::getLanguage(i);
    SCOPED_TRACE(id.std());
    rt::Ref<TitleScreen> earlier = shown();
    orvex::common::Lang::setLang(id);
    for (bool fresh : {false, true}) {
      SCOPED_TRACE(fresh ? "made in the language" : "on screen when it changed");
      if (fresh) Main::titleScreen();
      rt::Ref<TitleScreen> s = fresh ? shown() : earlier;
      ASSERT_TRUE(s);
      for (int32_t k = 0; k < s->grid->get_numChildren(); ++k)
        if (auto b = rt::as<mining::ui::TextButton>(s->grid->getChildAt(k))) expectInside(b);
      expectInside(s->unsynced);
    }
  }
  orvex::common::Lang::setLang(before);
}

TEST_F(TitleScreenTest, TheKeyboardAndAGamepadMoveTheFocus) {
  auto t = title();
  ASSERT_TRUE(t);
  frame(2);
  EXPECT_EQ(selected(t), "New game");
  press(KEY_DOWN);
  EXPECT_EQ(selected(t), "Options");
  press(39);  // right
  EXPECT_EQ(selected(t), "Credits");
  press(KEY_UP);
  EXPECT_EQ(selected(t), "Continue");
  // The gamepad's pad reaches the same grid through the controller.
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  pad->__axis(1, 0.9);  // left stick down
  pad->__axis(1, 0.0);
  EXPECT_EQ(selected(t), "Credits");
  pad->__axis(0, 0.9);  // right
  pad->__axis(0, 0.0);
  EXPECT_EQ(selected(t), "Achievements");
}

TEST_F(TitleScreenTest, CancelAndTheItemsOpenTheirWindows) {
  auto t = title();
  ASSERT_TRUE(t);
  t->onCancel();
  EXPECT_TRUE(rt::as<mining::ui::Options>(onLayer(2)));
  Main::titleScreen();
  t = shown();
  t->onSelect(rt::Dynamic(rt::String("options")));
  EXPECT_TRUE(rt::as<mining::ui::Options>(onLayer(2)));
  t->onSelect(rt::Dynamic(rt::String("options.achievements")));
  EXPECT_TRUE(rt::as<mining::ui::AchievementWindow>(onLayer(2)));
  frame(20);  // both windows have slid in
  // The credits come once the open windows are closed, and can be skipped here.
  t->onSelect(rt::Dynamic(rt::String("credits")));
  frame(40);
  auto credits = rt::as<mining::ui::Credits>(onLayer(3));
  ASSERT_TRUE(credits);
  EXPECT_FALSE(rt::as<mining::ui::Options>(onLayer(2)));
  press(KEY_ENTER);
  EXPECT_FALSE(credits->get_parent());
  // Unknown items do nothing; every item is enabled.
  t->onSelect(rt::Dynamic(rt::String("nothing")));
  t->onSelect(rt::Dynamic(7));
  EXPECT_TRUE(t->isEnabled(rt::Dynamic(rt::String("mods"))));
}

TEST_F(TitleScreenTest, TheSyncButtonShowsWhileSignedInSlotsWaitAndSyncsThem) {
  using mining::network::CloudSaves;
  auto t = title();
  ASSERT_TRUE(t);
  // Signed out: a changed slot shows nothing, and the hidden button does nothing.
  CloudSaves::updateSlot(rt::String("slot1"), rt::io::Bytes::ofData({1}));
  EXPECT_FALSE(t->unsynced->get_visible());
  t->sync_now();
  frame(40);
  EXPECT_TRUE(CloudSaves::sync->size() > 0);
  EXPECT_FALSE(rt::as<mining::network::SyncList>(onLayer(2)));
  // Signing in shows it at once; syncing clears the waiting slots and then
  // shows the sync list.
  CloudSaves::username->set(rt::Dynamic(rt::String("ann")));
  EXPECT_TRUE(t->unsynced->get_visible());
  t->sync_now();
  frame(40);
  EXPECT_EQ(CloudSaves::sync->size(), 0);
  EXPECT_FALSE(t->unsynced->get_visible());
  EXPECT_TRUE(rt::as<mining::network::SyncList>(onLayer(2)));
  // A slot changed while signed in shows it again; signing out hides it.
  CloudSaves::updateSlot(rt::String("slot2"), rt::io::Bytes::ofData({2}));
  EXPECT_TRUE(t->unsynced->get_visible());
  CloudSaves::username->set(rt::Dynamic(rt::String("")));
  EXPECT_FALSE(t->unsynced->get_visible());
}

// The version line names the core data's version, and the program's own
// version when there is no core description or it names none.
// The version line names the core data's version: its record under "core" or
// the description in the core folder under its own name; "0.0.0" without one
// or without a version in it.
TEST_F(TitleScreenTest, TheVersionLineNamesTheCoreRecordsVersion) {
  ASSERT_TRUE(title());
  auto lineOf = [](const rt::Ref<TitleScreen>& t) {
    auto text = t && t->versionLine && t->versionLine->get_numChildren() > 0
                    ? rt::as<orvexfl::TextSprite>(t->versionLine->getChildAt(0))
                    : nullptr;
    return text ? text->text->get().toString().std() : std::string("(no line)");
  };
  auto modInfo = orvexfl::adv::ModHandler::modInfo;
  auto mods = orvexfl::adv::ModHandler::mods;
  auto coreFile = orvexfl::adv::ModHandler::coreFile;
  struct Case {
    const char* name;
    bool described;
    bool otherIdInCoreFolder;
    const char* version;
    std::string shown;
  } cases[] = {
      {"no core record", false, false, nullptr, "0.0.0"},
      {"the core folder's description under its own name", false, true, "2.0", "2.0"},
      {"a core record without a version", true, false, nullptr, "0.0.0"},
      {"a core record with a version", true, false, "1.4a", "1.4a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.described) {
      orvexfl::adv::ModHandler::modInfo = modInfo;
      orvexfl::adv::ModHandler::mods = mods;
      core(c.version, nullptr);
    } else {
      orvexfl::adv::ModHandler::modInfo = nullptr;
      orvexfl::adv::ModHandler::mods = nullptr;
    }
    if (c.otherIdInCoreFolder) {
      auto other = rt::make<orvexfl::adv::ModInfo>(rt::EmptyTag{});
      other->version = rt::String(c.version);
      other->path = rt::String("data/core/mod.xml");
      orvexfl::adv::ModHandler::coreFile = rt::String("data/core/mod.xml");
      orvexfl::adv::ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
      orvexfl::adv::ModHandler::mods->push(other);
      // The shell still finds the core folder's description by its path.
      ASSERT_EQ(Main::coreModInfo().get(), other.get());
    }
    EXPECT_EQ(TitleScreen::coreVersion().std(), c.shown);
    Main::titleScreen();
    EXPECT_EQ(lineOf(shown()), c.shown);
    orvexfl::adv::ModHandler::coreFile = coreFile;
  }
  orvexfl::adv::ModHandler::modInfo = modInfo;
  orvexfl::adv::ModHandler::mods = mods;
}

TEST_F(TitleScreenTest, OnlyANewerDottedVersionCounts) {
  struct Case {
    const char* remote;
    const char* local;
    bool newer;
  } cases[] = {
      {"1.4b", "1.4a", false}, {"1.3", "1.4", false},   {"1.5", "1.4", true},     {"1.10", "1.9", true},
      {"2", "1.9.9", true},    {"1.4.0", "1.4", false}, {"1.4.1", "1.4", true},   {"", "1.0", false},
      {"null", "1.0", false},  {"1..2", "1.0", false},  {"1.2 [b]", "1.0", false}, {"v1.2", "1.1", true},
      {"99999999999999999999", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.remote) + " over " + c.local);
    EXPECT_EQ(TitleScreen::isNewer(rt::String(c.remote), rt::String(c.local)), c.newer);
  }
  EXPECT_EQ(TitleScreen::escapeVersion(rt::String("1.5[b]x\n\x01")).std(), "1.5[[b]x");
  EXPECT_EQ(TitleScreen::escapeVersion(rt::String(std::string(80, '9'))).length(), TitleScreen::VERSION_MAX);
}

TEST_F(TitleScreenTest, TheVersionRepliesAndTheNotice) {
  struct Case {
    const char* reply;  // null: the request failed
    const char* cur;    // cur_version afterwards
    bool notice;
  } cases[] = {
      {R"({"latest": "1.5"})", "1.5", true},
      {R"({"latest": "1.4b"})", "", false},  // equal once letters are dropped
      {R"({"latest": "1.3"})", "", false},   // older
      {R"({"latest": 2})", "2", true},       // a number is read as its text
      {R"({"other": "9"})", "", false},      // no "latest": no update
      {R"({"latest": null})", "", false},
      {R"(["latest"])", "", false},
      {"not json", "", false},
      {nullptr, "", false},
  };
  auto t = title();
  ASSERT_TRUE(t);
  core("1.4a", "http://versions.example/latest.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "failed");
    auto transport = rt::make<mining::network::ScriptedCloudTransport>();
    if (c.reply) transport->reply(rt::String(c.reply));
    else transport->fail(rt::String("offline"));
    mining::network::CloudSaves::useTransport(transport);
    TitleScreen::cur_version = rt::String();  // a new run
    Main::titleScreen();
    rt::MainThread::drain();
    ASSERT_EQ(transport->requests->length(), 1);
    EXPECT_EQ(transport->urlAt(0).std(), "http://versions.example/latest.json");
    EXPECT_EQ(TitleScreen::cur_version.std(), c.cur);
    EXPECT_EQ(static_cast<bool>(shown()->notice), c.notice);
  }
  // The notice: the template's text with the version, 68 pixels above the menu in the middle.
  TitleScreen::cur_version = rt::String("");
  auto screen = rt::make<TitleScreen>();
  screen->checkVersion(rt::Dynamic(rt::String(R"({"latest": "2.0rc"})")));
  ASSERT_TRUE(screen->notice);
  EXPECT_EQ(screen->notice->get_x(), 127);
  EXPECT_EQ(screen->notice->get_y(), -68);
  EXPECT_EQ(screen->getChildAt(screen->get_numChildren() - 1).get(), screen->notice.get());
}

TEST_F(TitleScreenTest, OneCheckPerRunAndLaterScreensShowTheNoticeAtOnce) {
  ASSERT_TRUE(title());
  core("1.0", "http://versions.example/latest.json");
  auto transport = rt::make<mining::network::ScriptedCloudTransport>();
  transport->reply(rt::String(R"({"latest": "1.1"})"));
  mining::network::CloudSaves::useTransport(transport);
  TitleScreen::cur_version = rt::String();  // the first title screen of a run with a version service
  Main::titleScreen();
  rt::Ref<TitleScreen> t = shown();
  rt::MainThread::drain();  // the reply arrives, as the frame loop hands it over
  EXPECT_EQ(transport->requests->length(), 1);
  EXPECT_EQ(TitleScreen::cur_version.std(), "1.1");
  EXPECT_TRUE(t->notice);
  Main::titleScreen();
  frame(2);
  ASSERT_TRUE(shown());
  EXPECT_TRUE(shown()->notice);                    // shown at once
  EXPECT_EQ(transport->requests->length(), 1);     // and not asked again
  // A reply for a title screen that has gone still tells the later ones.
  TitleScreen::cur_version = rt::String();
  transport->reply(rt::String(R"({"latest": "1.2"})"));
  Main::titleScreen();
  Main::titleScreen();
  rt::MainThread::drain();
  EXPECT_EQ(TitleScreen::cur_version.std(), "1.2");
  EXPECT_EQ(transport->requests->length(), 2);
  // After a failed check later screens show nothing and ask nothing.
  TitleScreen::cur_version = rt::String();
  transport->fail(rt::String("offline"));
  Main::titleScreen();
  rt::MainThread::drain();
  Main::titleScreen();
  EXPECT_FALSE(shown()->notice);
  EXPECT_EQ(transport->requests->length(), 3);
  // A core data without a version service asks nothing.
  TitleScreen::cur_version = rt::String();
  core("1.0", nullptr);
  Main::titleScreen();
  EXPECT_TRUE(TitleScreen::cur_version.isNull());
  EXPECT_EQ(transport->requests->length(), 3);
}

// Version services that send too much, on 127.0.0.1: a body that says it is
// far longer than a service's answer may be, one that never ends, and a
// record of very many names. Sent in parts, a reply waits after its first
// 16 KiB until the title screen has shown a frame. Each is refused on the
// worker; no notice shows and none of the names is interned.
TEST_F(TitleScreenTest, OversizedVersionRepliesAreRefusedWhileFramesGoOn) {
  std::string manyKeys = "{";
  for (int i = 0; manyKeys.size() <= 80000; ++i) manyKeys += "\"title_test_key_" + std::to_string(i) + "\":0,";
  manyKeys += "\"latest\":\"9.9\"}";
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  struct Case {
    const char* what;
    std::string head;  // the reply's head
    std::string body;  // empty: endless
    bool inParts;      // false: refused from its head alone
  } cases[] = {
      {"oversized", ok + "Content-Length: 250000000\r\n\r\n", std::string(1 << 20, '9'), false},
      {"endless", ok + "\r\n", "", true},
      {"many-keyed", ok + "\r\n", manyKeys, true},  // ends with the connection
  };
  ASSERT_TRUE(title());
  captureTrace();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    std::atomic<bool> sending{false}, framed{false};
    testnet::LoopbackServer server([&](int fd, const testnet::ReceivedRequest&, testnet::LoopbackServer& s) {
      const std::string piece = c.body.empty() ? std::string(16 << 10, '{') : c.body.substr(0, 16 << 10);
      testnet::LoopbackServer::sendAll(fd, c.head + piece);
      sending = true;
      for (int i = 0; i < 500 && !framed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!c.body.empty()) {
        testnet::LoopbackServer::sendAll(fd, c.body.substr(piece.size()));
      } else {
        // Endless: until the client hangs up (at most 64 MiB, or the server stops).
        for (size_t sent = 0; sent < (size_t(64) << 20) && !s.waitForStop(0); sent += piece.size())
          if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) <= 0) break;
      }
    });
    core("1.0", server.url("/latest.json").c_str());
    mining::network::CloudSaves::useTransport(nullptr);
    TitleScreen::cur_version = rt::String();
    Main::titleScreen();
    int framesWhileSending = 0;
    for (int i = 0; i < 2000 && !traced("Unable to send request"); ++i) {
      frame(1);
      rt::MainThread::drain();
      if (sending && !framed) {
        ++framesWhileSending;
        framed = true;  // lets the server send the rest
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    framed = true;
    if (c.inParts) { EXPECT_EQ(framesWhileSending, 1) << "no frame ran while the reply came in"; }
    EXPECT_TRUE(traced("Reply too large"));
    EXPECT_EQ(TitleScreen::cur_version.std(), "");
    EXPECT_FALSE(shown()->notice);
  }
  EXPECT_FALSE(rt::Atom::known("title_test_key_1").valid());
}

// A reply of nearly the largest size a service answer may have: a list of
// names, then "latest".
std::string largeVersionReply(const char* latest) {
  std::string reply = "{\"news\":[";
  for (int i = 0; reply.size() + 60 < static_cast<size_t>(mining::network::CloudRequest::SMALL_REPLY); ++i)
    reply += (i ? ",\"" : "\"") + std::string("title_slice_") + std::to_string(i) + "\"";
  return reply + "],\"latest\":\"" + latest + "\"}";
}

// The reply is read a slice per frame: nothing shows until its last slice,
// then the notice does.
TEST_F(TitleScreenTest, ALargeVersionReplyIsReadOverFrames) {
  const std::string reply = largeVersionReply("1.3");
  const int slices = static_cast<int>((reply.size() + orvexfl::FrameJsonReader::SLICE_BYTES - 1) /
                                      orvexfl::FrameJsonReader::SLICE_BYTES);
  ASSERT_GE(slices, 3);
  ASSERT_TRUE(title());
  auto transport = rt::make<mining::network::ScriptedCloudTransport>();
  rt::Ref<TitleScreen> t = showWithVersionReply(transport, reply);
  rt::MainThread::drain();  // the reply arrives and its first slice is read
  int frames = 0;
  for (; TitleScreen::cur_version.std() != "1.3" && frames < 1000; ++frames) {
    EXPECT_FALSE(t->notice);
    ASSERT_TRUE(t->versionReply && t->versionReply->reading());
    frame(1);
  }
  EXPECT_EQ(frames, slices - 1);
  EXPECT_TRUE(t->notice);
  EXPECT_FALSE(t->versionReply->reading());
  EXPECT_EQ(orvexfl::FrameJsonReader::readingCount(), 0);
  EXPECT_EQ(transport->requests->length(), 1);
}

// A title screen that goes away while it reads stops reading: nothing is
// left running, nothing shows later, and the next title screen asks again.
// A reply that arrives when no title screen shows is dropped the same way.
TEST_F(TitleScreenTest, ATitleScreenGoneWhileItReadsTheReplyLeavesNothingRunning) {
  const std::string reply = largeVersionReply("1.3");
  ASSERT_TRUE(title());
  auto transport = rt::make<mining::network::ScriptedCloudTransport>();
  rt::Ref<TitleScreen> t = showWithVersionReply(transport, reply);
  rt::MainThread::drain();
  frame(1);
  ASSERT_TRUE(t->versionReply && t->versionReply->reading());
  EXPECT_EQ(orvexfl::FrameJsonReader::readingCount(), 1);
  orvexfl::OrvexFL::remove(t);
  EXPECT_EQ(orvexfl::FrameJsonReader::readingCount(), 0);
  EXPECT_FALSE(t->versionReply);
  EXPECT_TRUE(TitleScreen::cur_version.isNull());
  frame(40);
  EXPECT_TRUE(TitleScreen::cur_version.isNull());
  EXPECT_FALSE(t->notice);

  // The next title screen asks again and reads the reply to its end.
  transport->reply(rt::String(reply));
  Main::titleScreen();
  rt::MainThread::drain();
  frame(40);
  EXPECT_EQ(transport->requests->length(), 2);
  EXPECT_EQ(TitleScreen::cur_version.std(), "1.3");
  EXPECT_TRUE(shown()->notice);

  // A reply for a title screen that has gone, with none showing.
  TitleScreen::cur_version = rt::String();
  transport->reply(rt::String(R"({"latest": "1.4"})"));
  Main::titleScreen();
  orvexfl::OrvexFL::remove(shown());
  rt::MainThread::drain();
  frame(2);
  EXPECT_EQ(transport->requests->length(), 3);
  EXPECT_TRUE(TitleScreen::cur_version.isNull());
  EXPECT_EQ(orvexfl::FrameJsonReader::readingCount(), 0);
}

TEST_F(TitleScreenTest, NewGameAndContinueOpenTheirSlotListsAboveTheTitle) {
  stored({"slot0"});
  auto t = title();
  ASSERT_TRUE(t);
  t->onSelect(rt::Dynamic(rt::String("newgame")));
  EXPECT_TRUE(rt::as<mining::ui::NewGameList>(onLayer(2)));
  t->onSelect(rt::Dynamic(rt::String("continue")));
  EXPECT_TRUE(rt::as<mining::ui::ContinueList>(onLayer(2)));
  // Choosing only opens the lists: nothing is loaded yet.
  EXPECT_TRUE(asked.empty());
}

TEST_F(TitleScreenTest, TitleScreensShownAgainLeaveNothingBehind) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  title();
  // The console's log would keep the lines traced meanwhile ("No Music found").
  rt::TraceFn before = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  Main::titleScreen();  // texts and faces are cached from here on
  // Twice: garbage an earlier test left (the title's music start keeps some
  // of it reachable a little longer) can need a second pass; counted as live
  // here, it would be freed during the loop.
  rt::collectCycles();
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  for (int i = 0; i < 3; ++i) Main::titleScreen();
  rt::collectCycles();
  const int64_t after = rt::Object::liveCount();
  rt::Trace::setFunction(before);
  EXPECT_LE(after, live);  // what earlier tests left may go meanwhile
}

TEST_F(TitleScreenTest, ExitEndsTheProgramWithCodeZero) {
  auto program = rt::make<platform::Application>(platform::WindowConfig(), true);
  auto t = title();
  ASSERT_TRUE(t);
  frame(2);
  press(39);  // right
  press(39);
  press(39);
  ASSERT_EQ(selected(t), "Exit");
  press(KEY_ENTER);
  EXPECT_TRUE(program->get_exiting());
  EXPECT_EQ(program->finish(), 0);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
