#pragma once
// A timed list of key and gamepad events for an unattended run (--input
// FILE): the application plays it back through SDL's own input path, so the
// game sees it exactly as if the keys and buttons had been pressed.
//
// The file is text, one entry a line:
//
//   # a comment (a line whose first non-blank character is "#")
//   30 key down Right
//   34 key up Right
//   40 key down Left Shift
//   60 pad down a
//   62 pad up a
//   70 pad axis leftx 0.8
//   90 pad axis righttrigger 1
//   120 text Kit
//   200 window close
//   1400 wait /tmp/run/asked
//
// Blank lines and comment lines are skipped; words are separated by spaces
// or tabs, and a Windows line end is fine. Each entry is
//   FRAME key down|up KEY
//   FRAME pad down|up BUTTON
//   FRAME pad axis AXIS VALUE
//   FRAME text TEXT
//   FRAME window close
//   FRAME wait PATH
// FRAME is the frame the event arrives in, counted from 0 as the
// application counts them (`frameCount` while that frame runs; in a
// --frames run, frame k reads the clock at k x 20 ms). Frame numbers never go
// down from one entry to the next; entries of one frame arrive in file order.
//
// KEY is SDL's name of the key, in any case: letters "A" to "Z", digits "0"
// to "9", "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
// "Left", "Right", "Up", "Down", "Left Shift", "Right Ctrl", "Left Alt",
// "F1" to "F12", "Keypad 4", "PageUp", signs as themselves (";", ",", "[",
// "/", ...). The name is the rest of the line, so names with a space need
// no quotes. A key the game has no code for (input::KeyCodes) is refused.
// The keys are those of a US keyboard: "Z" is the key that types "z" there.
// A key entry produces no typed text ("textInput"), and a held key sends no
// repeats. Shift, Ctrl and Alt held by the file count as modifiers of the
// later key events.
//
// TEXT is typed text, as a keyboard's text input delivers it to the focused
// text field: the rest of the line, its words joined by single spaces, at
// most 31 bytes of UTF-8 (one SDL text event).
//
// BUTTON and AXIS are SDL's game-controller names: buttons a, b, x, y,
// back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder,
// dpup, dpdown, dpleft, dpright, misc1, paddle1 to paddle4, touchpad; axes
// leftx, lefty, rightx, righty (VALUE from -1 to 1, right and down
// positive) and lefttrigger, righttrigger (0 to 1). The pad is one virtual
// game controller, "Input file pad", connected when the application opens
// (only when the file has pad entries).
//
// "window close" is the user closing the window: SDL's quit request, which
// ends the run with exit code 0 after that frame.
//
// "wait PATH" holds the later entries until a file PATH (the rest of the
// line) exists: a program test makes it once what they need has happened in
// another program (a host's question to answer, a joined game let in). Each
// frame from FRAME on that finds no such file moves every later entry one
// frame on, and the end of a --frames run as well, so the frames after the
// wait do what they would have done without it. On a fixed clock whose
// frames are not whole milliseconds (at 30 frames a second: 33, 33, 34 ms),
// a wait holds a whole number of the clock's cycles (3 frames there), so the
// later entries meet the same steps of the clock. A wait ends by itself after
// `kMaxWaitFrames` frames (ten minutes at 30 frames a second), saying so on
// standard error; the entries then go on.
//
// A bad file throws before anything starts: "Cannot read the input file
// PATH: REASON" when it cannot be read, "PATH:LINE: REASON" for a bad line
// (the first one), the reasons being those of `parseLine`.

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::app {

class InputScript {
 public:
  enum class Kind { KeyDown, KeyUp, PadDown, PadUp, PadAxis, Text, WindowClose, Wait };

  // The most frames one wait holds the later entries.
  static constexpr int32_t kMaxWaitFrames = 18000;

  struct Event {
    int32_t frame = 0;
    int32_t line = 0;  // in the file, from 1
    Kind kind = Kind::KeyDown;
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    double value = 0;  // axes: as the game reads it (-1..1, triggers 0..1)
    std::string text;  // typed text; a wait's file
  };

  // Reads and parses a file; `name` in messages is the path as given.
  static InputScript load(const std::string& path);
  // Parses the text of a file; messages start with "NAME:LINE: ".
  static InputScript parse(std::string_view text, const std::string& name);
  // One line; nothing for blank and comment lines. Throws the bare reason
  // (without file and line), e.g. "unknown key \"Foo\"". The frame order is
  // checked by `parse`.
  static std::optional<Event> parseLine(std::string_view line);

  const std::vector<Event>& events() const { return events_; }
  bool usesPad() const;
  bool empty() const { return events_.empty(); }

  // The raw value to set on the virtual pad's joystick axis so that the
  // game reads `value` (sticks: value x 32767; triggers span the joystick's
  // whole range, -32768 released to 32767 pressed).
  static int16_t rawAxis(SDL_GameControllerAxis axis, double value);

 private:
  std::vector<Event> events_;
};

}  // namespace platform::app
