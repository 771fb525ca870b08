/*
 * Turns a script file into a list of timed events, or throws at the first bad line. load reads the
 * whole file and hands it to parse, which cuts it into lines, passes each to parseLine and checks
 * that frames do not go down. parseLine splits a line into words and reads them left to right:
 * frame, device, then what that device needs. Its errors carry only the reason; parse adds the
 * file name and line number. rawAxis converts a stored axis value for the virtual pad.
 */
#include "platform/app/InputScript.hpp"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/input/KeyCodes.hpp"
#include "runtime/Throw.hpp"

namespace platform::app {

namespace {

// The words are views into `line`, so they are valid only as long as its text. A run of blanks
// counts as one separator, and no word is ever empty.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

[[noreturn]] void fail(const std::string& why) { rt::throwString(rt::String(why)); }

int32_t parseFrame(std::string_view w) {
  int32_t frame = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), frame);
  // from_chars accepts a minus sign and stops at the first character it cannot use, so both need
  // their own test: "-0" would pass as 0, and "12x" would yield 12 with `end` short of the word's
  // end. 2147483648 does not fit and sets `ec`.
  if (w.empty() || w.front() == '-' || ec != std::errc() || end != w.data() + w.size())
    fail("the frame must be a whole number from 0 to 2147483647, not " + inQuotes(w));
  return frame;
}

bool isTrigger(SDL_GameControllerAxis axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

double parseAxisValue(SDL_GameControllerAxis axis, std::string_view name, std::string_view w) {
  const double low = isTrigger(axis) ? 0 : -1;
  const std::string range = isTrigger(axis) ? "from 0 to 1" : "from -1 to 1";
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // Written as a negated range test so that NaN, which from_chars can read from "nan", fails too:
  // every ordering comparison with NaN is false.
  if (ec != std::errc() || end != w.data() + w.size() || !(v >= low && v <= 1))
    fail("the value of axis " + std::string(name) + " must be a number " + range + ", not " + inQuotes(w));
  return v;
}

}  // namespace

std::optional<InputScript::Event> InputScript::parseLine(std::string_view line) {
  // Lines are cut at the line feed, so a Windows line still ends in a carriage return, which would
  // otherwise become part of the last word.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> w = words(line);
  if (w.empty() || w[0].front() == '#') return std::nullopt;
  Event e;
  e.frame = parseFrame(w[0]);
  if (w.size() < 2) fail("missing device after the frame (key, pad, text, window or wait)");
  const std::string_view device = w[1];
  if (device == "window") {
    if (w.size() < 3 || w[2] != "close")
      fail(w.size() < 3 ? "missing action after window (close)" : "unknown window action " + inQuotes(w[2]) + " (close)");
    if (w.size() > 3) fail("unexpected " + inQuotes(w[3]) + " after window close");
    e.kind = Kind::WindowClose;
    return e;
  }
  if (device == "wait") {
    if (w.size() < 3) fail("missing file after wait");
    std::string path(w[2]);
    for (size_t i = 3; i < w.size(); ++i) path += " " + std::string(w[i]);
    e.text = path;
    e.kind = Kind::Wait;
    return e;
  }
  if (device == "text") {
    if (w.size() < 3) fail("missing text after text");
    std::string typed(w[2]);
    for (size_t i = 3; i < w.size(); ++i) typed += " " + std::string(w[i]);
    // One SDL text event holds 31 bytes and its terminating zero.
    if (typed.size() >= sizeof(SDL_TextInputEvent::text))
      fail("the text " + inQuotes(typed) + " is longer than " + std::to_string(sizeof(SDL_TextInputEvent::text) - 1) +
           " bytes");
    e.text = typed;
    e.kind = Kind::Text;
    return e;
  }
  if (device != "key" && device != "pad")
    fail("unknown device " + inQuotes(device) + " (key, pad, text, window or wait)");
  const bool key = device == "key";
  if (w.size() < 3) fail(std::string("missing action after ") + (key ? "key (down or up)" : "pad (down, up or axis)"));
  const std::string_view action = w[2];
  if (key) {
    if (action != "down" && action != "up") fail("unknown key action " + inQuotes(action) + " (down or up)");
    if (w.size() < 4) fail("missing key name after key " + std::string(action));
    // The name is the rest of the line, its words joined by single spaces.
    std::string name(w[3]);
    for (size_t i = 4; i < w.size(); ++i) name += " " + std::string(w[i]);
    // Both SDL tables are static: no SDL start-up is needed to read a file.
    e.scancode = SDL_GetScancodeFromName(name.c_str());
    e.key = SDL_GetKeyFromName(name.c_str());
    if (e.scancode == SDL_SCANCODE_UNKNOWN || e.key == SDLK_UNKNOWN) fail("unknown key " + inQuotes(name));
    if (input::KeyCodes::fromSDL(e.key, e.scancode) == 0) fail("the game has no key code for " + inQuotes(name));
    e.kind = action == "down" ? Kind::KeyDown : Kind::KeyUp;
    return e;
  }
  if (action == "down" || action == "up") {
    if (w.size() < 4) fail("missing button name after pad " + std::string(action));
    if (w.size() > 4) fail("unexpected " + inQuotes(w[4]) + " after the button name");
    // SDL's lookup wants a zero-terminated string, which a view into the line is not, hence the
    // copy.
    const std::string name(w[3]);
    e.button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (e.button == SDL_CONTROLLER_BUTTON_INVALID)
      fail("unknown pad button " + inQuotes(name) +
           " (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, "
           "dpleft, dpright, misc1, paddle1-paddle4, touchpad)");
    e.kind = action == "down" ? Kind::PadDown : Kind::PadUp;
    return e;
  }
  if (action != "axis") fail("unknown pad action " + inQuotes(action) + " (down, up or axis)");
  if (w.size() < 4) fail("missing axis name after pad axis");
  const std::string name(w[3]);
  e.axis = SDL_GameControllerGetAxisFromString(name.c_str());
  if (e.axis == SDL_CONTROLLER_AXIS_INVALID)
    fail("unknown pad axis " + inQuotes(name) + " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
  if (w.size() < 5) fail("missing value after pad axis " + name);
  if (w.size() > 5) fail("unexpected " + inQuotes(w[5]) + " after the axis value");
  e.value = parseAxisValue(e.axis, name, w[4]);
  e.kind = Kind::PadAxis;
  return e;
}

InputScript InputScript::parse(std::string_view text, const std::string& name) {
  InputScript script;
  int32_t lineNo = 0;
  int32_t lastFrame = 0;
  int32_t lastLine = 0;
  size_t pos = 0;
  // Runs once per line, including the text after the last line feed: in a text of 3 bytes with a
  // line feed in the middle, pos goes 0, 2, 4 and the loop ends. After a final line feed it reads
  // one more, empty line, which parseLine skips.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    ++lineNo;
    try {
      // Checked before parseLine because key, button and axis names go to SDL as C strings, which
      // end at the first NUL: whatever followed it would be ignored.
      if (line.find('\0') != std::string_view::npos) fail("the line holds a NUL byte (not a text file?)");
      if (std::optional<Event> e = parseLine(line)) {
        // Equal frames pass, so several entries can share one. Blank and comment lines do not get
        // here, so lastLine is the line of the previous entry, not simply the line before.
        if (e->frame < lastFrame)
          fail("frame " + std::to_string(e->frame) + " comes after frame " + std::to_string(lastFrame) +
               " on line " + std::to_string(lastLine) + " (frames never go down)");
        lastFrame = e->frame;
        lastLine = lineNo;
        e->line = lineNo;
        script.events_.push_back(*e);
      }
    } catch (const rt::Throw& t) {
      rt::throwString(rt::String(name + ":" + std::to_string(lineNo) + ": ") + t.value().toString());
    }
    pos = end + 1;
  }
  return script;
}

InputScript InputScript::load(const std::string& path) {
  std::error_code ec;
  // On Linux a folder can open as a stream and fail only on reading, so it is tested first. With
  // `ec` the test does not throw; a missing path counts as no folder and fails at the open below.
  if (std::filesystem::is_directory(path, ec)) fail("Cannot read the input file " + path + ": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("Cannot read the input file " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) fail("Cannot read the input file " + path + ": " + std::strerror(errno));
  return parse(text.str(), path);
}

bool InputScript::usesPad() const {
  return std::any_of(events_.begin(), events_.end(), [](const Event& e) {
    return e.kind == Kind::PadDown || e.kind == Kind::PadUp || e.kind == Kind::PadAxis;
  });
}

// Values are clamped before scaling, so the result fits int16_t. Trigger 0 gives -32768, 1 gives
// 32767, and 0.5 gives -0.5, which lround takes away from zero to -1. Stick 0.8 gives 26213.6,
// rounded to 26214; stick -1 gives -32767, so sticks do not reach -32768.
int16_t InputScript::rawAxis(SDL_GameControllerAxis axis, double value) {
  // SDL maps a virtual pad's trigger from the joystick's whole range
  // (-32768 released, 32767 fully pressed) onto the controller's 0 to 32767.
  if (isTrigger(axis)) return static_cast<int16_t>(std::lround(-32768.0 + std::clamp(value, 0.0, 1.0) * 65535.0));
  return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

}  // namespace platform::app
