// The application layer on the stage: construction, modifier keys and the
// shortcuts, focus loss and return, closing windows, the layer operations,
// navigation sounds and the frame listener.
#include "orvexfl/adv/AdvApp.hpp"
#include "support/Paths.hpp"
#include "orvexfl/adv/ModHandler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "orvexfl/Button.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/events/FocusEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::adv::test {
namespace {

using platform::events::FocusEvent;
using platform::events::KeyboardEvent;

// Drives the application with events sent to the stage, so its own listeners do the work. A test
// calls start() first; slides, fades and frame listeners then advance only when it calls frame().
class AdvAppTest : public AppTest {
 protected:
  // A key event sent to the stage; true when a later default-priority listener heard it.
  bool key(rt::Atom type, int32_t code, bool ctrl = false, bool alt = false, bool shift = false) {
    // Reset before each event, so that an earlier key can't count. Without listenAfter() nothing
    // sets the flag, and key() answers false whatever the app does.
    heard_ = false;
    platform::Lib::stage()->dispatchEvent(rt::make<KeyboardEvent>(type, true, false, 0, code, ctrl, alt, shift));
    return heard_;
  }
  // Call this after start(), so that the app's listeners are registered first. A false from key()
  // then means one of them stopped the event.
  void listenAfter() {
    auto heard = rt::fn([this](rt::Ref<rt::Event>) { heard_ = true; });
    platform::Lib::stage()->addEventListener(KeyboardEvent::KEY_DOWN, heard);
    platform::Lib::stage()->addEventListener(KeyboardEvent::KEY_UP, heard);
  }
  static void focus(rt::Atom type) { platform::Lib::stage()->dispatchEvent(rt::make<FocusEvent>(type)); }
  // Layers are the container's children in order, so i is both the layer number and the child
  // index. The layer must already exist.
  rt::Ref<platform::display::DisplayObjectContainer> layer(int32_t i) {
    return rt::cast<platform::display::DisplayObjectContainer>(app->container->getChildAt(i));
  }
  bool heard_ = false;
};

TEST_F(AdvAppTest, ConstructionInstallsTheConsoleStoresHooksAndBlendState) {
  start();
  EXPECT_TRUE(orvexfl::DeveloperConsole::handleAction);
  EXPECT_TRUE(orvexfl::DeveloperConsole::font);
  EXPECT_EQ(platform::render::BlendModeManager::ALPHA_VALUE, 0);
  ASSERT_TRUE(AdvApp::settings);
  EXPECT_EQ(AdvApp::settings->filePath(), (home_ / "apptest" / "settings.store").string());
  EXPECT_TRUE(controls::ClickableHandler::globalOnSelect && controls::ClickableHandler::globalOnCancel &&
              controls::ClickableHandler::globalOnMove && Button::globalOnRelease);
  // The event scripts resolve their references through the resource rules.
  EXPECT_EQ(events::EventHandler::resolve("data/core/", "a.png"), rt::String("data/core/a.png"));
  // The path climbs out of the folder of mod m1 into another mod, so the resource rules answer
  // null.
  EXPECT_TRUE(events::EventHandler::resolve("data/mods/m1/", "../m2/a.png").isNull());
  EXPECT_TRUE(events::EventHandler::additionalVars);
  ASSERT_TRUE(AdvApp::keyCenter);
  EXPECT_EQ(AdvApp::keyCenter->x, 16);
  EXPECT_TRUE(AdvApp::openGLSupported());  // no platform window in this test
  EXPECT_EQ(platform::Lib::stage()->get_displayState(), rt::String(platform::display::Stage::NORMAL));
}

TEST_F(AdvAppTest, ShiftAndControlFollowTheirKeys) {
  start();
  // Code 16 is the Shift key. Its own key-down sets the state although the event's shift flag is
  // false here.
  key(KeyboardEvent::KEY_DOWN, 16);
  EXPECT_TRUE(AdvApp::shiftDown);
  key(KeyboardEvent::KEY_DOWN, 65, false, false, true);  // another key with Shift held
  EXPECT_TRUE(AdvApp::shiftDown);
  key(KeyboardEvent::KEY_UP, 65);  // releasing another key leaves it
  EXPECT_TRUE(AdvApp::shiftDown);
  key(KeyboardEvent::KEY_UP, 16);
  EXPECT_FALSE(AdvApp::shiftDown);
  key(KeyboardEvent::KEY_DOWN, 17);
  EXPECT_TRUE(AdvApp::ctrlDown);
  // A key-down of another key copies the event's control flag, so a Control release that the app
  // missed is put right by the next key pressed.
  key(KeyboardEvent::KEY_DOWN, 65);  // the event's own flag: no control
  EXPECT_FALSE(AdvApp::ctrlDown);
  key(KeyboardEvent::KEY_DOWN, 65, true);
  // This key-up carries no control flag, yet ctrlDown stays set: only the release of Control
  // itself, code 17, clears it.
  key(KeyboardEvent::KEY_UP, 65);
  EXPECT_TRUE(AdvApp::ctrlDown);
  key(KeyboardEvent::KEY_UP, 17);
  EXPECT_FALSE(AdvApp::ctrlDown);
  // Off the stage the key listeners are gone.
  app->get_parent()->removeChild(app);
  key(KeyboardEvent::KEY_DOWN, 16);
  EXPECT_FALSE(AdvApp::shiftDown);
}

TEST_F(AdvAppTest, AltEnterTogglesFullscreenOnKeyUpAndStoresIt) {
  start();
  listenAfter();
  // The key-down of the shortcut is swallowed but changes nothing yet, so holding the keys can't
  // toggle the mode repeatedly.
  EXPECT_FALSE(key(KeyboardEvent::KEY_DOWN, 13, false, true));  // stopped
  EXPECT_EQ(platform::Lib::stage()->get_displayState(), rt::String(platform::display::Stage::NORMAL));
  EXPECT_FALSE(key(KeyboardEvent::KEY_UP, 13, false, true));
  EXPECT_EQ(platform::Lib::stage()->get_displayState(),
            rt::String(platform::display::Stage::FULL_SCREEN_INTERACTIVE));
  EXPECT_TRUE(key(KeyboardEvent::KEY_UP, 13));  // Enter alone is no shortcut
  // The flush wrote it: a new start opens in interactive fullscreen.
  app->get_parent()->removeChild(app);
  // The open stores must be closed before the second start(), or it could be answered from memory
  // and prove nothing about the file.
  platform::SharedObject::closeAll();
  platform::Lib::reset();
  start();
  EXPECT_TRUE(AdvApp::settingTrue("fullscreen"));
  EXPECT_EQ(platform::Lib::stage()->get_displayState(),
            rt::String(platform::display::Stage::FULL_SCREEN_INTERACTIVE));
  // The return value is the new state: the app was in fullscreen, so toggling gives false, and the
  // stored setting follows.
  EXPECT_FALSE(AdvApp::toggleFullscreen());
  EXPECT_FALSE(AdvApp::settingTrue("fullscreen"));
}

TEST_F(AdvAppTest, ReloadAndConsoleShortcutsActOnKeyUp) {
  start();
  listenAfter();
  EXPECT_FALSE(key(KeyboardEvent::KEY_DOWN, 77, true, false, true));
  EXPECT_EQ(app->reloads, 0);
  EXPECT_FALSE(key(KeyboardEvent::KEY_UP, 77, true, false, true));
  EXPECT_EQ(app->reloads, 1);
  // Without Shift this isn't the shortcut, so the event gets through to the later listener and
  // nothing reloads.
  EXPECT_TRUE(key(KeyboardEvent::KEY_UP, 77, true));  // Control + M: nothing

  EXPECT_EQ(orvexfl::DeveloperConsole::instance, nullptr);
  EXPECT_FALSE(key(KeyboardEvent::KEY_DOWN, 68, true, false, true));
  EXPECT_FALSE(key(KeyboardEvent::KEY_UP, 68, true, false, true));
  rt::Ref<orvexfl::DeveloperConsole> console = orvexfl::DeveloperConsole::instance;
  ASSERT_TRUE(console);  // the first use made it
  EXPECT_TRUE(console->get_parent());
  EXPECT_EQ(app->playerUpdates, 1);
  frame();
  key(KeyboardEvent::KEY_UP, 68, true, false, true);  // while it slides in: ignored
  // The counter rises even for the press that the sliding console ignores.
  EXPECT_EQ(app->playerUpdates, 2);
  // Ten more frames bring the console to rest at y 0; only then does the next press close it.
  frame(10);
  EXPECT_EQ(console->get_y(), 0);
  key(KeyboardEvent::KEY_UP, 68, true, false, true);
  // Closing keeps the same console object, so a later opening has no need to build a new one.
  EXPECT_EQ(orvexfl::DeveloperConsole::instance, console);
  frame(11);  // slid out, then removed
  EXPECT_EQ(console->get_parent(), nullptr);
}

TEST_F(AdvAppTest, FocusLossShowsOneNoticeMutesAndReturnRestoresTheStoredMute) {
  start();
  // Set by hand to show that losing focus clears them. A key released while another window has the
  // focus sends no key-up here, and its flag would otherwise stick.
  AdvApp::shiftDown = AdvApp::ctrlDown = true;
  focus(FocusEvent::FOCUS_OUT);
  EXPECT_FALSE(AdvApp::shiftDown || AdvApp::ctrlDown || AdvApp::hasFocus);
  ASSERT_TRUE(app->focus_popup);
  EXPECT_EQ(app->focus_popup->get_parent().get(), layer(3).get());  // one above the transitions
  EXPECT_EQ(app->focus_popup->get_x(), 128);
  EXPECT_EQ(app->focus_popup->get_alpha(), 0);
  EXPECT_TRUE(sound::SoundManager::isMuted());
  // The notice fades in over ten frames, from alpha 0 to 1.
  frame(10);
  EXPECT_DOUBLE_EQ(app->focus_popup->get_alpha(), 1);
  focus(FocusEvent::FOCUS_OUT);  // a second loss adds nothing
  EXPECT_EQ(layer(3)->get_numChildren(), 1);

  // The stored choice changes while the focus is away. The return must read it then, and so stays
  // muted.
  AdvApp::settings->data->set(rt::Atom("muted"), true);  // the user had muted
  focus(FocusEvent::FOCUS_IN);
  EXPECT_FALSE(AdvApp::hasFocus);  // only from the next frame on
  EXPECT_TRUE(sound::SoundManager::isMuted());
  frame();
  EXPECT_TRUE(AdvApp::hasFocus);
  frame(10);
  EXPECT_EQ(app->focus_popup->get_parent(), nullptr);  // faded out and detached

  AdvApp::settings->data->set(rt::Atom("muted"), false);
  focus(FocusEvent::FOCUS_OUT);
  // The faded notice stayed in focus_popup without a parent, and the next loss puts it back on its
  // layer.
  EXPECT_EQ(app->focus_popup->get_parent().get(), layer(3).get());
  focus(FocusEvent::FOCUS_IN);
  // The sound comes back with the event itself, without waiting for a frame, unlike hasFocus.
  EXPECT_FALSE(sound::SoundManager::isMuted());
}

TEST_F(AdvAppTest, AnAppEndingWhileTheFocusNoticeFadesOutFreesTheNotice) {
  start();
  focus(FocusEvent::FOCUS_OUT);
  frame(10);
  focus(FocusEvent::FOCUS_IN);  // the notice starts to fade out
  frame(2);
  // Two of the ten fade frames have passed, so the notice is still on the stage with its fade
  // running; that is the state this test needs.
  ASSERT_TRUE(app->focus_popup && app->focus_popup->get_stage());
  rt::WeakRef<lerps::LerpSprite> notice = app->focus_popup;
  app->get_parent()->removeChild(app);
  app = nullptr;
  // The parent, the test's own reference and the static instance each hold the app. All three must
  // go before the collector can free it together with the notice.
  Application::instance = nullptr;
  rt::collectCycles();
  EXPECT_TRUE(notice.expired());
}

TEST_F(AdvAppTest, FocusEventsOfOtherTargetsChangeNothing) {
  start();
  auto child = rt::make<platform::display::Sprite>();
  app->container->addDisplay(child, 0);
  child->dispatchEvent(rt::make<FocusEvent>(FocusEvent::FOCUS_OUT));  // bubbles to the stage
  EXPECT_TRUE(AdvApp::hasFocus);
  EXPECT_EQ(app->focus_popup, nullptr);
  EXPECT_FALSE(sound::SoundManager::isMuted());
  // A return without a loss still restores the stored state on the next frame.
  sound::SoundManager::MAIN_VOL = 0;
  AdvApp::hasFocus = false;
  // No notice was made in this test, so the return has to cope with a null focus_popup.
  focus(FocusEvent::FOCUS_IN);
  EXPECT_FALSE(sound::SoundManager::isMuted());
  frame();
  EXPECT_TRUE(AdvApp::hasFocus);
}

TEST_F(AdvAppTest, CloseWindowsCallsBackOnceAfterEveryWindowClosed) {
  start();
  std::vector<std::string> log;
  auto logs = [&log](std::string what) { return rt::fn([&log, what] { log.push_back(what); }); };
  auto a = rt::make<Window>(nullptr, nullptr, false);
  auto b = rt::make<Window>(nullptr, nullptr, false);
  auto other = rt::make<platform::display::Sprite>();
  app->container->addDisplay(a, 1);
  app->container->addDisplay(other, 1);
  app->container->addDisplay(b, 1);
  // Only a has a close callback. b must still be waited for, which is why "done" comes after both
  // have slid out.
  a->onClose = logs("a");
  AdvApp::closeWindows(logs("done"));
  EXPECT_TRUE(log.empty());  // both slide out first
  frame(10);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "done"}));
  EXPECT_EQ(layer(1)->get_numChildren(), 1);  // only the plain sprite is left
  // Five more frames show that the callback isn't repeated.
  frame(5);
  EXPECT_EQ(log.size(), 2u);

  // Windows that close at once (no slide) still give one call after both.
  log.clear();
  auto bg = rt::make<SolidDrawable>(0, 10, 10);
  auto c = rt::make<Window>(nullptr, bg, false, false, false);
  auto d = rt::make<Window>(nullptr, bg, false, false, false);
  app->container->addDisplay(c, 1);
  app->container->addDisplay(d, 1);
  c->onClose = logs("c");
  d->onClose = logs("d");
  // Each window closes inside this very call. After c has closed, d is still to come, so "done"
  // must wait until the whole round is over.
  AdvApp::closeWindows(logs("done"));
  EXPECT_EQ(log, (std::vector<std::string>{"c", "d", "done"}));

  log.clear();
  AdvApp::closeWindows(logs("none"));  // no window: at once
  EXPECT_EQ(log, (std::vector<std::string>{"none"}));
  log.clear();
  AdvApp::closeWindows(nullptr);
  app->container->addDisplay(rt::make<Window>(nullptr, bg, false, false, false), 1);
  AdvApp::closeWindows(nullptr);  // null callback: the windows just close
  // The window just added is gone, and the one child left is the plain sprite from the start of
  // the test.
  EXPECT_EQ(layer(1)->get_numChildren(), 1);
}

TEST_F(AdvAppTest, CloseWindowsPastTheLastLayerCallsBackAtOnce) {
  start();
  int calls = 0;
  // Nothing has been added to the container, so there is nothing to wait for and the callback runs
  // within the call.
  AdvApp::closeWindows(rt::fn([&calls] { ++calls; }));  // no layers yet
  EXPECT_EQ(calls, 1);
}

TEST_F(AdvAppTest, ShowUIAndLayersBelowVisible) {
  start();
  // Adding a display to a layer number creates that layer, so this gives layers 0 to 3.
  for (int i = 0; i < 4; ++i) app->container->addDisplay(rt::make<platform::display::Sprite>(), i);
  auto visible = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += layer(i)->get_visible() ? '1' : '0';
    return s;
  };
  AdvApp::showUI(false);
  // Hiding the interface leaves layer 0 visible and hides the layers above it.
  EXPECT_EQ(visible(), "1000");
  AdvApp::showUI(true);
  AdvApp::layersBelowVisible(0, false);
  // No layer lies below 0, so nothing changes. With 2, layers 0 and 1 are hidden, giving "0011".
  EXPECT_EQ(visible(), "1111");
  AdvApp::layersBelowVisible(2, false);
  EXPECT_EQ(visible(), "0011");
  // A limit past the last layer is allowed and simply covers the four that exist.
  AdvApp::layersBelowVisible(9, false);
  EXPECT_EQ(visible(), "0000");
}

TEST_F(AdvAppTest, NavigationSoundsPlayTheRegisteredFileAtItsVolume) {
  auto& rec = platform::audio::RecordingBackend::install();
  start();
  sound::SoundManager::SFX_VOL = 1;
  // The closing slash is needed because a root and a path are joined as plain text.
  const std::string folder = std::string(CRAGMERE_SOUND_FIXTURES) + "/";
  // The fixtures' folder stands for a mod root: resources resolve only in the game's folders.
  ModHandler::modRoots = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String(folder)});
  sound::Sound::load(*rt::Xml::parseElement("<sound id='select' path='tone_mono_22k'/>"), rt::String(folder));
  AdvApp::move();  // nothing registered for "move"
  EXPECT_EQ(platform::media::SoundChannel::playingCount(), 0);
  controls::ClickableHandler::globalOnSelect->call(rt::Args());
  ASSERT_EQ(platform::media::SoundChannel::playingCount(), 1);
  const int32_t first = rec.sourceNames().back();
  EXPECT_FLOAT_EQ(rec.source(first)->gain, 0.5f);  // the effects factor
  sound::Sound::loadVolume(*rt::Xml::parseElement("<volume name='select' value='50'/>"), rt::String(folder));
  frame(10);  // past the cooldown
  // Only "select" is loaded, so the new source shows that releasing a button plays that same
  // sound.
  Button::globalOnRelease->call(rt::Args());
  ASSERT_NE(rec.sourceNames().back(), first);
  // The effects volume 1 times the factor 0.5 times the registered 50 percent gives 0.25.
  EXPECT_FLOAT_EQ(rec.source(rec.sourceNames().back())->gain, 0.25f);
  // The playing sounds and the backend are shared by the whole process, so the channels are
  // stopped while the backend still exists, and it is then taken out for later tests.
  platform::media::SoundChannel::stopAll();
  platform::audio::AL::setBackend(nullptr);
}

TEST_F(AdvAppTest, AFrameListenerRunsUntilItAnswersFalse) {
  start();
  int calls = 0;
  // The answers are true, true and false, so the listener is removed after its third call and the
  // last two of the five frames don't reach it.
  app->addFrameListener(rt::fn([&calls]() -> bool { return ++calls < 3; }));
  frame(5);
  EXPECT_EQ(calls, 3);
}

TEST_F(AdvAppTest, AFrameListenerStillRunningIsFreedWithTheApp) {
  start();
  rt::Ref<rt::Function> listener = rt::fn([]() -> bool { return true; });
  rt::WeakRef<rt::Function> weak(listener);
  app->addFrameListener(listener);
  // Gives up the test's own reference, so only the app's registration keeps the listener alive
  // through the next frames.
  listener = nullptr;
  frame(2);
  ASSERT_FALSE(weak.expired());
  platform::Lib::current()->removeChild(app);
  // Clears the static references, including those that could still hold the app.
  rt::ClassInfo::resetAllStatics();
  app = nullptr;
  // No collectCycles() runs here, so this holds only if plain reference counting frees the
  // listener, with no cycle left behind.
  EXPECT_TRUE(weak.expired());  // no closure kept itself, and the listener, alive
}

TEST_F(AdvAppTest, TheBaseHooks) {
  start();
  auto vars = rt::make<rt::DynStringMap>();
  // The base hook hands back the very map it was given, neither copied nor replaced.
  EXPECT_EQ(app->updatePlayerVars(vars), vars);
  EXPECT_TRUE(app->getForcedTrack().isNull());
  EXPECT_EQ(app->getPlayerPos(), nullptr);
  app->handleShift(true);
  EXPECT_TRUE(AdvApp::shiftDown);
  auto item = rt::make<orvexfl::LogItem>(rt::String("1 + 2"), 0xFFFFFF);
  rt::Dynamic args[] = {rt::Dynamic(rt::String("1 + 2")), rt::Dynamic(vars), rt::Dynamic(item)};
  EXPECT_TRUE(orvexfl::DeveloperConsole::handleAction->call(rt::Args(args, 3)).isNull());  // through handleAction
  EXPECT_EQ(item->lines->get(1), rt::String("    3"));
  int called = 0;
  // Each callback appends a digit: 0 becomes 1, then 1 * 10 + 2 = 12. The reverse order would give
  // 21.
  AdvApp::dualFunc(rt::fn([&called] { called = called * 10 + 1; }), rt::fn([&called] { called = called * 10 + 2; }));
  // Both callbacks may be null; nothing is called and the number stays 12.
  AdvApp::dualFunc(nullptr, nullptr);
  EXPECT_EQ(called, 12);
}

}  // namespace
}  // namespace orvexfl::adv::test
