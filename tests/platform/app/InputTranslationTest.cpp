// SDL events as the stage hears them: the key table (codes, characters,
// modifiers, key repeat), keys and typed text to the focus, mouse buttons,
// motion and wheel in stage pixels with hit-testing, window focus, dropped
// files and the quit request. The events are fed to the application
// directly; no window is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "platform/Application.hpp"
#include "platform/app/FileDropEvent.hpp"
#include "platform/app/InputMapping.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/FocusEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TextEvent.hpp"

using namespace platform;
using platform::app::InputMapping;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using rt::Ref;

namespace {

// The state is derived from the type so that the two cannot disagree. The modifiers are whatever
// the caller passes: a Shift key event does not set its own modifier bit, so rows for such keys
// give it explicitly.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scan;
  e.key.keysym.mod = mod;
  return e;
}

// The position is in window units, as SDL reports it; the application turns it into stage pixels.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The event's own button state stays 0. A "down" heard with a motion therefore comes from the
// presses the application was given before.
SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Gives each test a fresh application and stage, and collects what listeners hear as short
// strings, so that order and content are compared in one step.
class InputTranslationTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    // The base is set up before the application is made, and TearDown runs the other way round.
    AppTest::SetUp();
    app_ = rt::make<Application>(WindowConfig(), true);
    stage_ = app_->get_stage();
  }
  void TearDown() override {
    // Without these two lines the references would last until the fixture is destroyed, which
    // happens after AppTest::TearDown.
    stage_ = nullptr;
    app_ = nullptr;
    AppTest::TearDown();
  }
  // Records every keyboard event heard at the stage.
  void recordKeys() {
    // With no focus set, key events go to the stage, so listening there is enough for the key
    // table.
    for (rt::Atom type : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP})
      stage_->addEventListener(type, rt::fn([this](Ref<KeyboardEvent> e) {
                                 // Written as type, key code and character code, then the
                                 // modifiers in the fixed order shift, ctrl, alt: "keyDown 65 65
                                 // shift".
                                 keys.push_back(e->type.std() + " " + std::to_string(e->keyCode) + " " +
                                                std::to_string(e->charCode) + (e->shiftKey ? " shift" : "") +
                                                (e->ctrlKey ? " ctrl" : "") + (e->altKey ? " alt" : ""));
                               }));
  }
  // The name is captured by value because the listener outlives this call, and a reference to the
  // parameter would dangle.
  void recordMouse(rt::EventDispatcher& d, const std::string& name) {
    for (rt::Atom type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_MOVE,
                             MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP, MouseEvent::MIDDLE_MOUSE_DOWN,
                             MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL})
      d.addEventListener(type, rt::fn([this, name](Ref<MouseEvent> e) {
                           // An event at the box also reaches the stage's listener on its way up.
                           // Without this check a press on the box would be recorded a second time
                           // as "stage".
                           if (e->currentTarget.get() != e->target.get()) return;  // at the target only
                           char buf[160];
                           // The temporary string behind c_str() lives until the end of the full
                           // expression, so it is still there while snprintf copies it. A delta of
                           // 0 adds nothing, which keeps button and motion entries short.
                           std::snprintf(buf, sizeof buf, "%s %s %g,%g%s%s", name.c_str(), e->type.c_str(),
                                         e->stageX, e->stageY, e->buttonDown ? " down" : "",
                                         e->delta ? (" d" + std::to_string(e->delta)).c_str() : "");
                           mouse.push_back(buf);
                         }));
  }
  Ref<Application> app_;
  Ref<display::Stage> stage_;
  std::vector<std::string> keys;
  std::vector<std::string> mouse;
};

TEST_F(InputTranslationTest, KeyTable) {
  recordKeys();
  struct Case {
    SDL_Event event;
    const char* heard;  // nullptr: nothing
  };
  // The key code names the key and ignores case: the letter a is 65 with or without Shift. The
  // character follows Shift and Caps Lock, 97 or 65, but Caps Lock does not set the shift flag.
  // Arrows, function keys, modifiers and keypad digits have a code and character 0, while keypad
  // Enter is the same as Return. Delete is the odd one, with code 46 and character 127.
  const Case cases[] = {
      {key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN), "keyDown 13 13"},
      {key(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), "keyDown 13 13"},
      {key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), "keyDown 65 97"},
      {key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), "keyDown 65 65 shift"},
      {key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_CAPS), "keyDown 65 65"},
      {key(SDL_KEYUP, SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LALT), "keyUp 90 122 ctrl alt"},
      {key(SDL_KEYDOWN, SDLK_7, SDL_SCANCODE_7), "keyDown 55 55"},
      {key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7), "keyDown 103 0"},
      {key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), "keyDown 16 0 shift"},
      {key(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL), "keyDown 17 0 ctrl"},
      {key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT), "keyDown 37 0"},
      {key(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN), "keyDown 40 0"},
      {key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1), "keyDown 112 0"},
      {key(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12), "keyDown 123 0"},
      {key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), "keyDown 27 27"},
      {key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), "keyDown 8 8"},
      {key(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB), "keyDown 9 9"},
      {key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE), "keyDown 32 32"},
      {key(SDL_KEYDOWN, SDLK_DELETE, SDL_SCANCODE_DELETE), "keyDown 46 127"},
      {key(SDL_KEYDOWN, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), "keyDown 186 59"},
      // The system's key repeat is one more keyDown.
      {key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, KMOD_NONE, true), "keyDown 68 100"},
      // A key without a code is not sent.
      {key(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), nullptr},
  };
  for (const Case& c : cases) {
    // Each row is judged alone, so what the row before recorded must go.
    keys.clear();
    app_->handleEvent(c.event);
    if (!c.heard) {
      // The streamed message is evaluated only when the check fails, and then the list has an
      // entry, so front() is valid.
      EXPECT_TRUE(keys.empty()) << keys.front();
      continue;
    }
    // Guards the index below and shows that one SDL event makes exactly one keyboard event.
    ASSERT_EQ(keys.size(), 1u) << c.heard;
    EXPECT_EQ(keys[0], c.heard);
  }
}

TEST_F(InputTranslationTest, KeysAndTypedTextGoToTheFocus) {
  auto field = rt::make<display::Sprite>();
  // The field must hang below the stage for its events to travel up there, which is what the
  // target check in the listener is for.
  Lib::current()->addChild(field);
  std::vector<std::string> heard;
  // Makes a listener per object. The list is shared by reference, but the name is copied, as it is
  // gone once this lambda returns.
  auto log = [&](const std::string& who) {
    return rt::fn([&heard, who](Ref<rt::Event> e) {
      // Once the field has the focus, its events reach the stage's listener as well; only the
      // entry of the target itself is kept.
      if (e->currentTarget.get() != e->target.get()) return;
      std::string what = e->type.std();
      // The cast gives null for a keyboard event, so only typed text adds its characters.
      if (auto t = rt::as<events::TextEvent>(e)) what += " " + t->text.std();
      heard.push_back(who + " " + what);
    });
  };
  for (rt::Atom type : {KeyboardEvent::KEY_DOWN, events::TextEvent::TEXT_INPUT}) {
    field->addEventListener(type, log("field"));
    stage_->addEventListener(type, log("stage"));
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // An h and an accented e, three bytes of UTF-8. They must arrive as one event with the bytes
  // unchanged, not as one event per byte or character.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");

  // The same two events are sent before and after the focus is set, so the change of target can
  // come from the focus alone.
  app_->handleEvent(text);
  app_->handleEvent(key(SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H));
  stage_->set_focus(field);
  app_->handleEvent(text);
  app_->handleEvent(key(SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H));
  EXPECT_EQ(heard, (std::vector<std::string>{"stage textInput h\xC3\xA9", "stage keyDown", "field textInput h\xC3\xA9",
                                             "field keyDown"}));
}

TEST_F(InputTranslationTest, MouseButtonsMotionAndWheel) {
  auto target = rt::make<display::Sprite>();
  target->set_name("box");
  target->set_x(100);
  target->set_y(50);
  // The filled shape is what hit-testing finds: at 100,50 with a size of 40 it covers x from 100
  // to 140 and y from 50 to 90.
  target->get_graphics()->beginFill(0xffffff);
  target->get_graphics()->drawRect(0, 0, 40, 40);
  Lib::current()->addChild(target);
  recordMouse(*target, "box");
  recordMouse(*stage_, "stage");

  app_->handleEvent(motion(10, 10));
  app_->handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 110, 60));
  // The left button is still held from the press before, so this motion carries "down".
  app_->handleEvent(motion(120, 70));
  // The release goes to whatever lies under the pointer, here the stage, and not to the box where
  // the press began.
  app_->handleEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300));
  // buttonDown stands for the left button only: neither this press nor the middle one below is
  // heard with "down".
  app_->handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 101, 51));
  app_->handleEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 101, 51));
  app_->handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5));
  app_->handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5));  // no such button here
  // No position is filled in, so the 5,5 expected for the wheel is where the pointer was last
  // seen.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  app_->handleEvent(wheel);
  // A flipped wheel reports the opposite sign, so the same y of 2 is heard as -2.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  app_->handleEvent(wheel);
  wheel.wheel.y = 0;
  wheel.wheel.x = 3;  // sideways only: nothing
  app_->handleEvent(wheel);

  // Nine entries for eleven events: the extra button and the sideways wheel leave no trace.
  EXPECT_EQ(mouse, (std::vector<std::string>{
                       "stage mouseMove 10,10",
                       "box mouseDown 110,60 down",
                       "box mouseMove 120,70 down",
                       "stage mouseUp 300,300",
                       "box rightMouseDown 101,51",
                       "box rightMouseUp 101,51",
                       "stage middleMouseDown 5,5",
                       "stage mouseWheel 5,5 d2",
                       "stage mouseWheel 5,5 d-2",
                   }));
}

TEST_F(InputTranslationTest, WindowUnitsScaleToStagePixels) {
  struct Case {
    double pos;
    int window, stage;
    double expected;
  };
  // The position is multiplied by stage size over window size: 639 * 1280 / 640 is 1278, and 30 *
  // 500 / 1000 is 15. When either size is 0 the position comes back unchanged, as the scale would
  // divide by zero or put every point at 0.
  const Case cases[] = {
      {100, 1280, 1280, 100},  // same size
      {100, 640, 1280, 200},   // a high-density screen: two pixels per unit
      {639, 640, 1280, 1278},
      {30, 1000, 500, 15},
      {42, 0, 1280, 42},  // no window size known
      {42, 640, 0, 42},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(InputMapping::toStage(c.pos, c.window, c.stage), c.expected) << c.pos << " " << c.window;
}

TEST_F(InputTranslationTest, WindowFocusIsAnnouncedOnTheStageItself) {
  std::vector<std::string> heard;
  // There is no check of currentTarget here. An event that started at a child and travelled up
  // would be recorded as "other" and fail the comparison.
  for (rt::Atom type : {events::FocusEvent::FOCUS_IN, events::FocusEvent::FOCUS_OUT})
    stage_->addEventListener(type, rt::fn([&](Ref<rt::Event> e) {
                               heard.push_back(e->type.std() + (e->target.get() == stage_.get() ? " stage" : " other"));
                             }));
  app_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
  app_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(heard, (std::vector<std::string>{"focusOut stage", "focusIn stage"}));
}

TEST_F(InputTranslationTest, DroppedFilesAndTheQuitRequest) {
  std::vector<std::string> dropped;
  app_->addEventListener(Application::DROP_FILE,
                         rt::fn([&](Ref<app::FileDropEvent> e) { dropped.push_back(e->path.std()); }));
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  // SDL's rule is that the receiver of a drop event releases the name with SDL_free, so it has to
  // come from SDL's allocator and cannot be a literal.
  drop.drop.file = SDL_strdup("/home/me/My Mod.zip");
  app_->handleEvent(drop);
  drop.type = SDL_DROPTEXT;  // dropped text is not a file
  // A second copy, because the first was handed over with its event.
  drop.drop.file = SDL_strdup("just text");
  app_->handleEvent(drop);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/home/me/My Mod.zip"}));

  // Checked before the quit event as well, to show that the drops did not ask the program to end.
  EXPECT_FALSE(app_->get_exiting());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  app_->handleEvent(quit);
  EXPECT_TRUE(app_->get_exiting());
  EXPECT_EQ(app_->get_exitCode(), 0);
}

TEST_F(InputTranslationTest, ListenerErrorsGoToTheCriticalHook) {
  std::string caught;
  // The hook is a static of EventDispatcher, so it receives errors from listeners of any
  // dispatcher without being attached to the stage.
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { caught = v.toString().std(); });
  stage_->addEventListener(KeyboardEvent::KEY_DOWN, rt::fn([](Ref<rt::Event>) { rt::throwString("bad key"); }));
  // The call has to return normally: the thrown value goes to the hook, and an exception that came
  // through here would fail the test.
  app_->handleEvent(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
  EXPECT_EQ(caught, "bad key");
}

}  // namespace
