/*
 * Translates SDL keyboard, mouse and gamepad input into the program's own numbers, and turns those
 * numbers into names. For a key event, fromSDL tries the keys fixed by position, then the
 * character the layout gives, then the position on a US keyboard. Name lookups index constant
 * tables, so the numbers returned by the translators and the order of those tables must stay in
 * step. An unknown key gives 0, an unknown mouse or gamepad input gives -1, and an unknown name is
 * "?".
 */
#include "platform/input/KeyCodes.hpp"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include <array>
#include <cmath>

namespace platform::input {

namespace {

// One row of the keycode table, which fromKeycode searches from the top. Several keycodes may
// share a code, as both Shift keys do.
struct KeyEntry {
  SDL_Keycode key;
  int32_t code;
};

// Keys whose layout character (or role) decides the code.
constexpr KeyEntry kByKeycode[] = {
    {SDLK_BACKSPACE, KeyCodes::BACKSPACE},   {SDLK_TAB, KeyCodes::TAB},
    {SDLK_RETURN, KeyCodes::ENTER},          {SDLK_RETURN2, KeyCodes::ENTER},
    {SDLK_KP_ENTER, KeyCodes::ENTER},        {SDLK_LSHIFT, KeyCodes::SHIFT},
    {SDLK_RSHIFT, KeyCodes::SHIFT},          {SDLK_LCTRL, KeyCodes::CONTROL},
    {SDLK_RCTRL, KeyCodes::CONTROL},         {SDLK_LALT, KeyCodes::ALT},
    {SDLK_RALT, KeyCodes::ALT},              {SDLK_MODE, KeyCodes::ALT},
    {SDLK_PAUSE, KeyCodes::PAUSE},           {SDLK_CAPSLOCK, KeyCodes::CAPS_LOCK},
    {SDLK_ESCAPE, KeyCodes::ESCAPE},         {SDLK_SPACE, KeyCodes::SPACE},
    {SDLK_PAGEUP, KeyCodes::PAGE_UP},        {SDLK_PAGEDOWN, KeyCodes::PAGE_DOWN},
    {SDLK_END, KeyCodes::END},               {SDLK_HOME, KeyCodes::HOME},
    {SDLK_LEFT, KeyCodes::LEFT},             {SDLK_UP, KeyCodes::UP},
    {SDLK_RIGHT, KeyCodes::RIGHT},           {SDLK_DOWN, KeyCodes::DOWN},
    {SDLK_PRINTSCREEN, KeyCodes::PRINT_SCREEN}, {SDLK_INSERT, KeyCodes::INSERT},
    {SDLK_DELETE, KeyCodes::DELETE},         {SDLK_LGUI, KeyCodes::LEFT_META},
    {SDLK_RGUI, KeyCodes::RIGHT_META},       {SDLK_APPLICATION, KeyCodes::MENU},
    {SDLK_NUMLOCKCLEAR, KeyCodes::NUM_LOCK}, {SDLK_SCROLLLOCK, KeyCodes::SCROLL_LOCK},
    {SDLK_SEMICOLON, KeyCodes::SEMICOLON},   {SDLK_EQUALS, KeyCodes::EQUALS},
    {SDLK_COMMA, KeyCodes::COMMA},           {SDLK_MINUS, KeyCodes::MINUS},
    {SDLK_PERIOD, KeyCodes::PERIOD},         {SDLK_SLASH, KeyCodes::SLASH},
    {SDLK_BACKQUOTE, KeyCodes::BACK_QUOTE},  {SDLK_LEFTBRACKET, KeyCodes::LEFT_BRACKET},
    {SDLK_BACKSLASH, KeyCodes::BACKSLASH},   {SDLK_RIGHTBRACKET, KeyCodes::RIGHT_BRACKET},
    {SDLK_QUOTE, KeyCodes::QUOTE},
};

// Shared by two tables with different priority: fromSDL consults the fixed one before the layout's
// character, and the fallback one only after that character has given no code.
struct ScanEntry {
  SDL_Scancode scan;
  int32_t code;
};

// Keys decided by position whatever the layout says.
constexpr ScanEntry kFixedByScancode[] = {
    {SDL_SCANCODE_1, 49},  {SDL_SCANCODE_2, 50},  {SDL_SCANCODE_3, 51},  {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},  {SDL_SCANCODE_6, 54},  {SDL_SCANCODE_7, 55},  {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},  {SDL_SCANCODE_0, 48},  {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99}, {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101}, {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103}, {SDL_SCANCODE_KP_8, 104}, {SDL_SCANCODE_KP_9, 105}, {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_MULTIPLY, KeyCodes::NUMPAD_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, KeyCodes::NUMPAD_ADD},
    {SDL_SCANCODE_KP_MINUS, KeyCodes::NUMPAD_SUBTRACT},    {SDL_SCANCODE_KP_PERIOD, KeyCodes::NUMPAD_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, KeyCodes::NUMPAD_DIVIDE},     {SDL_SCANCODE_KP_ENTER, KeyCodes::ENTER},
};

// Positions on a US keyboard, for keys whose character the tables above do not know.
constexpr ScanEntry kFallbackByScancode[] = {
    {SDL_SCANCODE_SEMICOLON, KeyCodes::SEMICOLON},   {SDL_SCANCODE_EQUALS, KeyCodes::EQUALS},
    {SDL_SCANCODE_COMMA, KeyCodes::COMMA},           {SDL_SCANCODE_MINUS, KeyCodes::MINUS},
    {SDL_SCANCODE_PERIOD, KeyCodes::PERIOD},         {SDL_SCANCODE_SLASH, KeyCodes::SLASH},
    {SDL_SCANCODE_GRAVE, KeyCodes::BACK_QUOTE},      {SDL_SCANCODE_LEFTBRACKET, KeyCodes::LEFT_BRACKET},
    {SDL_SCANCODE_BACKSLASH, KeyCodes::BACKSLASH},   {SDL_SCANCODE_NONUSHASH, KeyCodes::BACKSLASH},
    {SDL_SCANCODE_RIGHTBRACKET, KeyCodes::RIGHT_BRACKET}, {SDL_SCANCODE_APOSTROPHE, KeyCodes::QUOTE},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyCodes::INTL_BACKSLASH},
    {SDL_SCANCODE_RETURN, KeyCodes::ENTER},          {SDL_SCANCODE_ESCAPE, KeyCodes::ESCAPE},
    {SDL_SCANCODE_BACKSPACE, KeyCodes::BACKSPACE},   {SDL_SCANCODE_TAB, KeyCodes::TAB},
    {SDL_SCANCODE_SPACE, KeyCodes::SPACE},           {SDL_SCANCODE_DELETE, KeyCodes::DELETE},
};

// The position in this list is the key code, for example 13 for ENTER and 32 for SPACE. It must
// keep 48 entries: inserting or dropping one shifts every name after it.
constexpr const char* kNamed[] = {
    // 0..47
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "BACKSPACE", "TAB", nullptr, nullptr,
    nullptr, "ENTER", nullptr, nullptr, "LSHIFT", "LCTRL", "LALT", nullptr, "CAPS_LOCK", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, "ESCAPE", nullptr, nullptr, nullptr, nullptr, "SPACE", "PAGE_UP", "PAGE_DOWN", "END",
    "HOME", "LEFT", "UP", "RIGHT", "DOWN", nullptr, nullptr, nullptr, nullptr, "INSERT", "DELETE", nullptr,
};

// Builds the full table from the list above and the runs of digits, letters, numeric pad and
// function keys. Slots that are not filled stay null, which name() reports as "?".
constexpr std::array<const char*, 256> buildNames() {
  std::array<const char*, 256> t{};
  for (int i = 0; i < 48; ++i) t[static_cast<size_t>(i)] = kNamed[i];
  constexpr const char* digits[] = {"KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9"};
  constexpr const char* pads[] = {"NUMPAD_0", "NUMPAD_1", "NUMPAD_2", "NUMPAD_3", "NUMPAD_4",
                                  "NUMPAD_5", "NUMPAD_6", "NUMPAD_7", "NUMPAD_8", "NUMPAD_9"};
  constexpr const char* letters[] = {"KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G", "KEY_H", "KEY_I",
                                     "KEY_J", "KEY_K", "KEY_L", "KEY_M", "KEY_N", "KEY_O", "KEY_P", "KEY_Q", "KEY_R",
                                     "KEY_S", "KEY_T", "KEY_U", "KEY_V", "KEY_W", "KEY_X", "KEY_Y", "KEY_Z"};
  constexpr const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  // The runs start at 48 for digits, 65 for letters, 96 for the numeric pad and 112 for F1. Code
  // 67 is therefore letters[2], "KEY_C".
  for (int i = 0; i < 10; ++i) t[static_cast<size_t>(48 + i)] = digits[i];
  for (int i = 0; i < 26; ++i) t[static_cast<size_t>(65 + i)] = letters[i];
  for (int i = 0; i < 10; ++i) t[static_cast<size_t>(96 + i)] = pads[i];
  for (int i = 0; i < 12; ++i) t[static_cast<size_t>(112 + i)] = fkeys[i];
  t[144] = "NUM_LOCK";
  t[186] = "SEMICOLON";
  t[187] = "EQUALS";
  t[188] = "COMMA";
  t[189] = "MINUS";
  t[190] = "PERIOD";
  t[191] = "SLASH";
  t[192] = "BACK_QUOTE";
  t[219] = "LEFT_BRACKET";
  t[220] = "BACKSLASH";
  t[221] = "RIGHT_BRACKET";
  t[222] = "QUOTE";
  return t;
}

// Being constexpr, the table is built at compile time, so it is ready before any start-up code
// could ask for a name.
constexpr std::array<const char*, 256> kNames = buildNames();

// Indexed by the numbers from gamepadButtonFromSDL; its length is repeated as 15 in
// gamepadButtonName.
const char* const kButtonNames[] = {"A",          "B",           "X",          "Y",
                                    "BACK",       "GUIDE",       "START",      "LEFT_STICK",
                                    "RIGHT_STICK", "LEFT_SHOULDER", "RIGHT_SHOULDER", "DPAD_UP",
                                    "DPAD_DOWN",  "DPAD_LEFT",   "DPAD_RIGHT"};
// Indexed by the numbers from gamepadAxisFromSDL; its length is repeated as 6 in gamepadAxisName.
const char* const kAxisNames[] = {"LEFT_X", "LEFT_Y", "RIGHT_X", "RIGHT_Y", "TRIGGER_LEFT", "TRIGGER_RIGHT"};

}  // namespace

// Goes by the character or role of the key alone. The range tests rely on SDL numbering each run
// without gaps, so SDLK_c gives A + 2.
int32_t KeyCodes::fromKeycode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return A + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return NUMBER_0 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return F1 + (key - SDLK_F1);
  // F13 to F24 need their own test because SDL does not number them directly after F12.
  if (key >= SDLK_F13 && key <= SDLK_F24) return F1 + 12 + (key - SDLK_F13);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return NUMPAD_0 + 1 + (key - SDLK_KP_1);
  // SDL places keypad 0 after keypad 9, so it cannot be part of the range above.
  if (key == SDLK_KP_0) return NUMPAD_0;
  for (const KeyEntry& e : kByKeycode)
    if (e.key == key) return e.code;
  // fromSDL relies on 0 meaning "not known" to move on to the position.
  return 0;
}

// Goes by position alone and ignores the active layout: the key right of Tab gives Q even where it
// types another letter.
int32_t KeyCodes::fromScancode(SDL_Scancode scan) {
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return A + (scan - SDL_SCANCODE_A);
  for (const ScanEntry& e : kFixedByScancode)
    if (e.scan == scan) return e.code;
  // Enter, Escape, Tab and similar keys are listed in this table because their SDL keycodes are
  // character values, which the conversion at the end would not produce.
  for (const ScanEntry& e : kFallbackByScancode)
    if (e.scan == scan) return e.code;
  // The macro only sets a flag bit on the scancode. That matches the keycodes of keys without a
  // character, such as F1 or the arrows.
  return fromKeycode(SDL_SCANCODE_TO_KEYCODE(scan));  // control and function keys
}

// On a French layout the key in the A position types q and gives the code of Q, while the key in
// the 1 position types an ampersand and still gives 49.
int32_t KeyCodes::fromSDL(SDL_Keycode key, SDL_Scancode scan) {
  // This must precede the character lookup; otherwise the digit row would follow whatever
  // characters the layout puts there.
  for (const ScanEntry& e : kFixedByScancode)
    if (e.scan == scan) return e.code;
  // A Cyrillic letter, for example, yields 0 here and then gets the Latin letter at the same
  // position on a US keyboard.
  if (int32_t code = fromKeycode(key)) return code;
  return fromScancode(scan);
}

// Tells apart keys that share a code, such as the two Shift keys or the main and keypad Enter. It
// needs the scancode because the translated code no longer holds the side.
int32_t KeyCodes::location(SDL_Scancode scan) {
  switch (scan) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_LGUI:
      return LOCATION_LEFT;
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_RGUI:
      return LOCATION_RIGHT;
    default:
      break;
  }
  // SDL's keypad scancodes lie in several separate runs, hence the three ranges and the single
  // value. Num Lock counts as part of the pad.
  if ((scan >= SDL_SCANCODE_NUMLOCKCLEAR && scan <= SDL_SCANCODE_KP_PERIOD) || scan == SDL_SCANCODE_KP_EQUALS ||
      (scan >= SDL_SCANCODE_KP_COMMA && scan <= SDL_SCANCODE_KP_EQUALSAS400) ||
      (scan >= SDL_SCANCODE_KP_00 && scan <= SDL_SCANCODE_KP_HEXADECIMAL))
    return LOCATION_NUM_PAD;
  return LOCATION_STANDARD;
}

// Never returns null, so the result can be printed directly. The texts are literals, and the
// caller must not free them.
const char* KeyCodes::name(int32_t code) {
  // The range test comes before the cast, since a negative code would turn into a huge index.
  if (code < 0 || code >= static_cast<int32_t>(kNames.size())) return "?";
  const char* n = kNames[static_cast<size_t>(code)];
  return n ? n : "?";
}

// Recognises a layout by the characters found at a few telling positions. A caller may pass its
// own lookup; a null one means SDL's current keymap. Nothing is cached, so a later call sees a
// changed layout.
int32_t KeyCodes::layoutFamily(KeyLookup lookup) {
  if (!lookup) lookup = &SDL_GetKeyFromScancode;
  SDL_Keycode q = lookup(SDL_SCANCODE_Q), w = lookup(SDL_SCANCODE_W), y = lookup(SDL_SCANCODE_Y);
  SDL_Keycode s = lookup(SDL_SCANCODE_S);
  // Each test checks two keys, so one unusual key is not enough to pick a family. Whatever matches
  // none of them, QWERTY included, gives 0.
  if (w == SDLK_z && q == SDLK_a) return 2;   // AZERTY
  if (y == SDLK_z && w == SDLK_w) return 1;   // QWERTZ
  if (q == SDLK_QUOTE && s == SDLK_o) return 3;  // Dvorak
  return 0;
}

// SDL counts left, middle and right as 1, 2 and 3; here they are 0, 1 and 2. Extra buttons give -1
// rather than a further number.
int32_t KeyCodes::mouseButtonFromSDL(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_MIDDLE:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:
      return -1;
  }
}

int32_t KeyCodes::gamepadButtonFromSDL(SDL_GameControllerButton button) {
  // SDL's numbering of the fifteen classic buttons is the game's; spelled
  // out so that a change on SDL's side shows up here, not in the bindings.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_BACK: return 4;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 5;
    case SDL_CONTROLLER_BUTTON_START: return 6;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 7;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 9;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 14;
    default:
      break;
  }
  int b = static_cast<int>(button);
  // Buttons that SDL numbers after the classic fifteen keep SDL's number, so 15 stays 15 if this
  // SDL defines it, though it has no name in the table. SDL's invalid button, -1, fails the first
  // test.
  return b > 14 && b < SDL_CONTROLLER_BUTTON_MAX ? b : -1;
}

// Besides the name table, gamepadAxisValue depends on these numbers: it treats 4 and 5 as the
// triggers.
int32_t KeyCodes::gamepadAxisFromSDL(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 5;
    default: return -1;
  }
}

// Expects the axis number from gamepadAxisFromSDL. No dead zone is applied, so slight stick drift
// shows up in the result.
double KeyCodes::gamepadAxisValue(int32_t axis, int16_t raw) {
  double v = static_cast<double>(raw) / 32767.0;
  // Triggers run from 0 to 1, so a negative reading counts as released.
  if (axis == 4 || axis == 5) return v < 0 ? 0.0 : v;
  // The int16_t range is lopsided: -32768 / 32767 falls just below -1 and is pulled back, while
  // 32767 gives exactly 1.
  return v < -1.0 ? -1.0 : v;
}

// Accepts any number, including the -1 for an unknown button and the passed-through values above
// 14; both give "?".
const char* KeyCodes::gamepadButtonName(int32_t button) {
  return button >= 0 && button < 15 ? kButtonNames[button] : "?";
}

const char* KeyCodes::gamepadAxisName(int32_t axis) { return axis >= 0 && axis < 6 ? kAxisNames[axis] : "?"; }

}  // namespace platform::input
