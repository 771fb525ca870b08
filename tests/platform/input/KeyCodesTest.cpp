/*
 * Checks the translation of SDL input values into the numeric codes and names the program works
 * with: keys, key locations, keyboard layout families, mouse buttons and gamepad controls. The US
 * keyboard table is built once from fixed rows and generated runs, then sent through the keycode,
 * scancode and combined lookups, which must agree on it. Further tables cover layouts where
 * keycode and scancode disagree, and inputs that have no code. The checks need no window or
 * device, since SDL supplies only constants here.
 */
#include "platform/input/KeyCodes.hpp"

#include <gtest/gtest.h>

#include <SDL2/SDL_mouse.h>

#include <set>
#include <string>
#include <vector>

using platform::input::KeyCodes;

namespace {

// One key as SDL reports it, with the code expected for it. `name` is the expected code name in
// the US table, but only a failure label in the table of other layouts.
struct KeyCase {
  SDL_Keycode key;
  SDL_Scancode scan;
  int32_t code;
  const char* name;
};

// Every key the game's tables name, on a US layout.
std::vector<KeyCase> usKeys() {
  // Left and right modifiers share one code and one name, as do the two Enter keys, so these 35
  // rows hold 31 different codes.
  std::vector<KeyCase> t = {
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8, "BACKSPACE"},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9, "TAB"},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, "ENTER"},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13, "ENTER"},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16, "LSHIFT"},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16, "LSHIFT"},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17, "LCTRL"},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17, "LCTRL"},
      {SDLK_LALT, SDL_SCANCODE_LALT, 18, "LALT"},
      {SDLK_RALT, SDL_SCANCODE_RALT, 18, "LALT"},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20, "CAPS_LOCK"},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27, "ESCAPE"},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32, "SPACE"},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33, "PAGE_UP"},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34, "PAGE_DOWN"},
      {SDLK_END, SDL_SCANCODE_END, 35, "END"},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36, "HOME"},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37, "LEFT"},
      {SDLK_UP, SDL_SCANCODE_UP, 38, "UP"},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39, "RIGHT"},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40, "DOWN"},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45, "INSERT"},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46, "DELETE"},
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144, "NUM_LOCK"},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186, "SEMICOLON"},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187, "EQUALS"},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188, "COMMA"},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 189, "MINUS"},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190, "PERIOD"},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 191, "SLASH"},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, "BACK_QUOTE"},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219, "LEFT_BRACKET"},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220, "BACKSLASH"},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221, "RIGHT_BRACKET"},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222, "QUOTE"},
  };
  // Rows store only a pointer to their name, so the strings must outlive this call. Each call
  // clears the list, which makes the generated names in an earlier call's table invalid.
  static std::vector<std::string> names;  // keeps the generated names alive
  names.clear();
  // The list must not reallocate while rows are added: short strings can keep their characters
  // inside the string object, so moving them would leave dangling name pointers. The loops add 20
  // + 26 + 12 = 58 names, which fits in 80; raise this number if more are generated.
  names.reserve(80);
  auto add = [&](SDL_Keycode k, SDL_Scancode s, int32_t code, std::string name) {
    names.push_back(std::move(name));
    t.push_back({k, s, code, names.back().c_str()});
  };
  // SDL numbers the scancodes 1 to 9 and puts 0 after them, on the digit row and on the keypad
  // alike, so digit i cannot be reached by adding i to the scancode of 0.
  const SDL_Scancode digitRow[] = {SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                   SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9};
  const SDL_Scancode pad[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,
                              SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
  const SDL_Keycode padKeys[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                 SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  // Digit 7, for example, gives code 55 on the main row and 103 on the keypad.
  for (int i = 0; i < 10; ++i) {
    add(SDLK_0 + i, digitRow[i], 48 + i, "KEY_" + std::to_string(i));
    add(padKeys[i], pad[i], 96 + i, "NUMPAD_" + std::to_string(i));
  }
  // SDL's letter keycodes are the lowercase characters, while the expected codes are those of the
  // capitals: Z is 65 + 25 = 90.
  for (int i = 0; i < 26; ++i)
    add(SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 65 + i, std::string("KEY_") + static_cast<char>('A' + i));
  for (int i = 0; i < 12; ++i)
    add(SDLK_F1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), 112 + i, "F" + std::to_string(i + 1));
  return t;
}

}  // namespace

TEST(KeyCodesTest, UsKeyboardTable) {
  auto table = usKeys();
  // Collects the distinct codes: 31 from the fixed rows plus 58 generated ones make 89.
  std::set<int32_t> codes;
  for (const KeyCase& c : table) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCodes::fromSDL(c.key, c.scan), c.code);
    EXPECT_EQ(KeyCodes::fromKeycode(c.key), c.code);
    EXPECT_EQ(KeyCodes::fromScancode(c.scan), c.code);
    EXPECT_STREQ(KeyCodes::name(c.code), c.name);
    codes.insert(c.code);
  }
  // 89 named codes, all reachable from a key.
  EXPECT_EQ(codes.size(), 89u);
  // The reverse check: every code that has a name must have been produced by some key above. The
  // range starts below zero and runs past 16 bits, so names returned for out-of-range codes are
  // caught too.
  int named = 0;
  for (int32_t code = -5; code < 70000; ++code)
    if (std::string(KeyCodes::name(code)) != "?") {
      ++named;
      EXPECT_TRUE(codes.count(code)) << code;
    }
  EXPECT_EQ(named, 89);
}

TEST(KeyCodesTest, OtherLayoutsAndUnknownKeys) {
  // Where the keycode has a code of its own it decides, as for the letters on AZERTY and QWERTZ.
  // Where it has none, as for the ampersand or a Cyrillic letter, the physical position does. The
  // keypad is the exception: keypad 4 stays 96 + 4 = 100 even when SDL reports the Left key.
  const KeyCase cases[] = {
      {SDLK_z, SDL_SCANCODE_W, 90, "AZERTY: the key typing Z"},
      {SDLK_a, SDL_SCANCODE_Q, 65, "AZERTY: the key typing A"},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 49, "AZERTY digit row"},
      {SDLK_z, SDL_SCANCODE_Y, 90, "QWERTZ"},
      {0x0444, SDL_SCANCODE_A, 65, "Cyrillic letter: by position"},
      {0x00F6, SDL_SCANCODE_SEMICOLON, 186, "German o-umlaut: by position"},
      {SDLK_LEFT, SDL_SCANCODE_KP_4, 100, "keypad without Num Lock"},
      {SDLK_F13, SDL_SCANCODE_F13, 124, "F13"},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19, "Pause"},
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145, "Scroll Lock"},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, "keypad plus"},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 226, "ISO extra key"},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, "unknown"},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, "volume"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyCodes::fromSDL(c.key, c.scan), c.code) << c.name;
  // Having a code does not imply having a name: Scroll Lock maps to 145, yet its name is the "?"
  // placeholder.
  EXPECT_STREQ(KeyCodes::name(145), "?");
  EXPECT_STREQ(KeyCodes::name(-1), "?");

  // Whatever SDL reports, a code fits the stored form (a signed 16-bit number; in fact one byte).
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    auto scan = static_cast<SDL_Scancode>(s);
    // Pairs each scancode with its own derived keycode, with the same number read as a plain
    // keycode, and with the highest Unicode code point, so that unusual combinations are covered
    // as well.
    for (SDL_Keycode k : {SDL_SCANCODE_TO_KEYCODE(scan), static_cast<SDL_Keycode>(s), static_cast<SDL_Keycode>(0x10FFFF)}) {
      int32_t code = KeyCodes::fromSDL(k, scan);
      EXPECT_TRUE(code >= 0 && code <= 255) << s;
    }
  }
}

TEST(KeyCodesTest, Locations) {
  // Left modifiers give 1, right modifiers 2 and keypad keys 3, with Num Lock counted among the
  // keypad keys; the remaining keys give 0. Main Enter and keypad Enter share code 13, so the
  // location is what tells them apart.
  const std::pair<SDL_Scancode, int32_t> cases[] = {
      {SDL_SCANCODE_LSHIFT, 1}, {SDL_SCANCODE_RCTRL, 2}, {SDL_SCANCODE_RALT, 2}, {SDL_SCANCODE_KP_5, 3},
      {SDL_SCANCODE_KP_ENTER, 3}, {SDL_SCANCODE_NUMLOCKCLEAR, 3}, {SDL_SCANCODE_A, 0}, {SDL_SCANCODE_RETURN, 0},
  };
  for (auto [scan, loc] : cases) EXPECT_EQ(KeyCodes::location(scan), loc) << scan;
}

TEST(KeyCodesTest, LayoutFamilies) {
  // The keycodes a layout yields at four physical positions, which are named after the US letters
  // there.
  struct Layout {
    const char* name;
    SDL_Keycode q, w, y, s;
    int32_t family;
  };
  // Static so that the lookup below can read it without a capture; a lambda with no captures
  // converts to a plain function pointer.
  static const Layout* current = nullptr;
  // The expected families are 0 for QWERTY, 1 for QWERTZ, 2 for AZERTY and 3 for a layout that
  // matches none of them. A keyboard that reports no keys at all falls back to 0 rather than 3.
  const Layout layouts[] = {
      {"QWERTY", SDLK_q, SDLK_w, SDLK_y, SDLK_s, 0},   {"AZERTY", SDLK_a, SDLK_z, SDLK_y, SDLK_s, 2},
      {"QWERTZ", SDLK_q, SDLK_w, SDLK_z, SDLK_s, 1},   {"Dvorak", SDLK_QUOTE, SDLK_COMMA, SDLK_f, SDLK_o, 3},
      {"no keymap", SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_UNKNOWN, 0},
  };
  for (const Layout& l : layouts) {
    current = &l;
    auto lookup = [](SDL_Scancode s) -> SDL_Keycode {
      switch (s) {
        case SDL_SCANCODE_Q: return current->q;
        case SDL_SCANCODE_W: return current->w;
        case SDL_SCANCODE_Y: return current->y;
        case SDL_SCANCODE_S: return current->s;
        // Positions outside the four answer as unknown, so a family has to be recognisable from
        // these four alone.
        default: return SDLK_UNKNOWN;
      }
    };
    EXPECT_EQ(KeyCodes::layoutFamily(lookup), l.family) << l.name;
  }
}

TEST(KeyCodesTest, MouseButtonsAndGamepads) {
  // SDL counts mouse buttons from 1 while the result counts from 0; the extra side buttons are not
  // supported and give -1.
  EXPECT_EQ(KeyCodes::mouseButtonFromSDL(SDL_BUTTON_LEFT), 0);
  EXPECT_EQ(KeyCodes::mouseButtonFromSDL(SDL_BUTTON_MIDDLE), 1);
  EXPECT_EQ(KeyCodes::mouseButtonFromSDL(SDL_BUTTON_RIGHT), 2);
  EXPECT_EQ(KeyCodes::mouseButtonFromSDL(SDL_BUTTON_X1), -1);

  // The row order is the expected numbering, since the loop compares each result with its index.
  const std::pair<SDL_GameControllerButton, const char*> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, "A"},
      {SDL_CONTROLLER_BUTTON_B, "B"},
      {SDL_CONTROLLER_BUTTON_X, "X"},
      {SDL_CONTROLLER_BUTTON_Y, "Y"},
      {SDL_CONTROLLER_BUTTON_BACK, "BACK"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "GUIDE"},
      {SDL_CONTROLLER_BUTTON_START, "START"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LEFT_STICK"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RIGHT_STICK"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LEFT_SHOULDER"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RIGHT_SHOULDER"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "DPAD_UP"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPAD_DOWN"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPAD_LEFT"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPAD_RIGHT"},
  };
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(KeyCodes::gamepadButtonFromSDL(buttons[i].first), i);
    EXPECT_STREQ(KeyCodes::gamepadButtonName(i), buttons[i].second);
  }
  // The first button after the named ones still gets a number, 15, but no name. The invalid value
  // and SDL's end marker both give -1.
  EXPECT_EQ(KeyCodes::gamepadButtonFromSDL(SDL_CONTROLLER_BUTTON_MISC1), 15);
  EXPECT_EQ(KeyCodes::gamepadButtonFromSDL(SDL_CONTROLLER_BUTTON_INVALID), -1);
  EXPECT_EQ(KeyCodes::gamepadButtonFromSDL(SDL_CONTROLLER_BUTTON_MAX), -1);
  EXPECT_STREQ(KeyCodes::gamepadButtonName(15), "?");

  const std::pair<SDL_GameControllerAxis, const char*> axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, "LEFT_X"},          {SDL_CONTROLLER_AXIS_LEFTY, "LEFT_Y"},
      {SDL_CONTROLLER_AXIS_RIGHTX, "RIGHT_X"},        {SDL_CONTROLLER_AXIS_RIGHTY, "RIGHT_Y"},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "TRIGGER_LEFT"}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "TRIGGER_RIGHT"},
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(KeyCodes::gamepadAxisFromSDL(axes[i].first), i);
    EXPECT_STREQ(KeyCodes::gamepadAxisName(i), axes[i].second);
  }
  EXPECT_EQ(KeyCodes::gamepadAxisFromSDL(SDL_CONTROLLER_AXIS_INVALID), -1);

  // The raw range is lopsided: -32768 / 32767 lies slightly below -1, so both -32768 and -32767
  // must give exactly -1. Axes 4 and 5 are the triggers, which have no negative side, so a raw -3
  // becomes 0.
  const std::tuple<int32_t, int16_t, double> values[] = {
      {0, 32767, 1.0}, {0, -32768, -1.0}, {1, 0, 0.0}, {3, -32767, -1.0}, {4, -3, 0.0}, {5, 32767, 1.0},
  };
  for (auto [axis, raw, want] : values) EXPECT_DOUBLE_EQ(KeyCodes::gamepadAxisValue(axis, raw), want) << axis << " " << raw;
}
