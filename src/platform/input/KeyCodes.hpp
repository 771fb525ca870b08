#pragma once
// The classic key codes the game stores and compares (the Windows
// virtual-key numbering: Enter 13, Shift 16, "A" 65, F1 112, ...), mapped
// from SDL's keyboard events, plus the numbering of mouse buttons and of
// gamepad buttons and axes.
//
// Keyboard: letters and punctuation follow the active keyboard layout (the
// key that types "Z" gives 90 on every layout, as the layout-aware default
// bindings expect); keys whose character is not a Latin letter or one of the
// listed signs fall back to the key's physical position on a US keyboard.
// The digit row always gives 48-57 and the keypad always 96-105, whatever
// the layout or Num Lock. Left and right modifiers give the same code; the
// location tells them apart. Unknown keys give 0. Every code is at most 255.
//
// Mouse buttons: 0 left, 1 middle, 2 right. Gamepads (SDL game-controller
// mappings): buttons 0 A, 1 B, 2 X, 3 Y, 4 BACK, 5 GUIDE, 6 START,
// 7 LEFT_STICK, 8 RIGHT_STICK, 9 LEFT_SHOULDER, 10 RIGHT_SHOULDER,
// 11 DPAD_UP, 12 DPAD_DOWN, 13 DPAD_LEFT, 14 DPAD_RIGHT (further buttons
// 15-20 as SDL numbers them); axes 0 LEFT_X, 1 LEFT_Y, 2 RIGHT_X, 3 RIGHT_Y,
// 4 TRIGGER_LEFT, 5 TRIGGER_RIGHT, stick values in [-1, 1] (down and right
// positive), trigger values in [0, 1].

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <cstdint>

namespace platform::input {

class KeyCodes {
 public:
  static constexpr int32_t BACKSPACE = 8;
  static constexpr int32_t TAB = 9;
  static constexpr int32_t ENTER = 13;
  static constexpr int32_t SHIFT = 16;
  static constexpr int32_t CONTROL = 17;
  static constexpr int32_t ALT = 18;
  static constexpr int32_t PAUSE = 19;
  static constexpr int32_t CAPS_LOCK = 20;
  static constexpr int32_t ESCAPE = 27;
  static constexpr int32_t SPACE = 32;
  static constexpr int32_t PAGE_UP = 33;
  static constexpr int32_t PAGE_DOWN = 34;
  static constexpr int32_t END = 35;
  static constexpr int32_t HOME = 36;
  static constexpr int32_t LEFT = 37;
  static constexpr int32_t UP = 38;
  static constexpr int32_t RIGHT = 39;
  static constexpr int32_t DOWN = 40;
  static constexpr int32_t PRINT_SCREEN = 44;
  static constexpr int32_t INSERT = 45;
  static constexpr int32_t DELETE = 46;
  static constexpr int32_t NUMBER_0 = 48;  // ... NUMBER_0 + 9
  static constexpr int32_t A = 65;         // ... A + 25 = Z
  static constexpr int32_t LEFT_META = 91;
  static constexpr int32_t RIGHT_META = 92;
  static constexpr int32_t MENU = 93;
  static constexpr int32_t NUMPAD_0 = 96;  // ... NUMPAD_0 + 9
  static constexpr int32_t NUMPAD_MULTIPLY = 106;
  static constexpr int32_t NUMPAD_ADD = 107;
  static constexpr int32_t NUMPAD_SUBTRACT = 109;
  static constexpr int32_t NUMPAD_DECIMAL = 110;
  static constexpr int32_t NUMPAD_DIVIDE = 111;
  static constexpr int32_t F1 = 112;  // ... F1 + 23 = F24
  static constexpr int32_t NUM_LOCK = 144;
  static constexpr int32_t SCROLL_LOCK = 145;
  static constexpr int32_t SEMICOLON = 186;
  static constexpr int32_t EQUALS = 187;
  static constexpr int32_t COMMA = 188;
  static constexpr int32_t MINUS = 189;
  static constexpr int32_t PERIOD = 190;
  static constexpr int32_t SLASH = 191;
  static constexpr int32_t BACK_QUOTE = 192;
  static constexpr int32_t LEFT_BRACKET = 219;
  static constexpr int32_t BACKSLASH = 220;
  static constexpr int32_t RIGHT_BRACKET = 221;
  static constexpr int32_t QUOTE = 222;
  static constexpr int32_t INTL_BACKSLASH = 226;  // the extra key of ISO keyboards

  // Where a key sits, as keyboard events report it.
  static constexpr int32_t LOCATION_STANDARD = 0;
  static constexpr int32_t LOCATION_LEFT = 1;
  static constexpr int32_t LOCATION_RIGHT = 2;
  static constexpr int32_t LOCATION_NUM_PAD = 3;

  // --- keyboard -------------------------------------------------------------
  // The code of an SDL key event (keysym.sym, keysym.scancode); 0 when unknown.
  static int32_t fromSDL(SDL_Keycode key, SDL_Scancode scancode);
  // The parts of fromSDL: by the layout's key alone, and by position alone.
  static int32_t fromKeycode(SDL_Keycode key);
  static int32_t fromScancode(SDL_Scancode scancode);
  static int32_t location(SDL_Scancode scancode);

  // The display name of a code ("BACKSPACE", "KEY_A", "NUMPAD_0", "F1",
  // "SEMICOLON", ...), "?" for every code without one. Exactly the 89 codes
  // 8, 9, 13, 16-18, 20, 27, 32-40, 45, 46, 48-57, 65-90, 96-105, 112-123,
  // 144, 186-192 and 219-222 have names.
  static const char* name(int32_t code);

  // The family of the active keyboard layout, for layout-aware default
  // bindings: 0 other (QWERTY), 1 QWERTZ, 2 AZERTY, 3 Dvorak. Decided from
  // the characters of a few keys; the lookup is SDL_GetKeyFromScancode
  // unless given (tests pass their own). Without a keyboard map: 0.
  using KeyLookup = SDL_Keycode (*)(SDL_Scancode);
  static int32_t layoutFamily(KeyLookup lookup = nullptr);

  // --- mouse ----------------------------------------------------------------
  // SDL_BUTTON_LEFT/MIDDLE/RIGHT -> 0/1/2; other buttons -1.
  static int32_t mouseButtonFromSDL(uint8_t sdlButton);

  // --- gamepad --------------------------------------------------------------
  // -1 for SDL_CONTROLLER_BUTTON_INVALID and numbers past SDL's last button.
  static int32_t gamepadButtonFromSDL(SDL_GameControllerButton button);
  static int32_t gamepadAxisFromSDL(SDL_GameControllerAxis axis);
  // SDL's raw axis value as the game sees it: sticks in [-1, 1] (-32768
  // reads as -1), triggers in [0, 1].
  static double gamepadAxisValue(int32_t axis, int16_t raw);
  // "A", "BACK", "DPAD_UP", ...; "?" for other numbers.
  static const char* gamepadButtonName(int32_t button);
  // "LEFT_X", ..., "TRIGGER_RIGHT"; "?" for other numbers.
  static const char* gamepadAxisName(int32_t axis);
};

}  // namespace platform::input
