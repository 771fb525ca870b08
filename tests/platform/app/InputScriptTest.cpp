// Reading input files: the entries a line gives, the reasons a bad line is
// refused, the order of frames, and files that cannot be read.
#include "platform/app/InputScript.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/KeyCodes.hpp"
#include "runtime/Throw.hpp"

using platform::app::InputScript;
using Kind = InputScript::Kind;

namespace {

// Makes the outcome of a call comparable as text. Only rt::Throw is caught, so an exception of
// another type leaves the helper and fails the test that called it. A call that throws nothing
// gives "(no error)", which equals none of the expected messages, so a bad line that is accepted
// shows up as a mismatch.
std::string messageOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "(no error)";
}

}  // namespace

// Each row goes to parseLine by itself, with no file around it, so line numbers and the order of
// frames play no part here.
TEST(InputScriptTest, GoodLines) {
  struct Case {
    const char* line;
    int32_t frame;
    Kind kind;
    int32_t code;  // key code the game sees, pad button or axis
    // Compared for PadAxis rows only; the rows of other kinds hold 0.
    double value;
  };
  // Key names match in either case ("Right", "right"), and runs of blanks or tabs count as one
  // space, so "Left   Shift" still finds a name of two words. Letters, digits and function keys
  // have consecutive codes: z is A + 25 and F3 is F1 + 2. The last row holds the largest frame an
  // int32_t can take.
  const std::vector<Case> cases = {
      {"30 key down Right", 30, Kind::KeyDown, platform::input::KeyCodes::RIGHT, 0},
      {"34 key up right", 34, Kind::KeyUp, platform::input::KeyCodes::RIGHT, 0},
      {"0 key down A", 0, Kind::KeyDown, platform::input::KeyCodes::A, 0},
      {"1 key down z", 1, Kind::KeyDown, platform::input::KeyCodes::A + 25, 0},
      {"\t7   key  down   Left   Shift \r", 7, Kind::KeyDown, platform::input::KeyCodes::SHIFT, 0},
      {"8 key down Space", 8, Kind::KeyDown, platform::input::KeyCodes::SPACE, 0},
      {"9 key down Return", 9, Kind::KeyDown, platform::input::KeyCodes::ENTER, 0},
      {"9 key down Escape", 9, Kind::KeyDown, platform::input::KeyCodes::ESCAPE, 0},
      {"9 key down 5", 9, Kind::KeyDown, platform::input::KeyCodes::NUMBER_0 + 5, 0},
      {"9 key down Keypad 4", 9, Kind::KeyDown, platform::input::KeyCodes::NUMPAD_0 + 4, 0},
      {"9 key down F3", 9, Kind::KeyDown, platform::input::KeyCodes::F1 + 2, 0},
      {"9 key down ;", 9, Kind::KeyDown, platform::input::KeyCodes::SEMICOLON, 0},
      {"60 pad down a", 60, Kind::PadDown, SDL_CONTROLLER_BUTTON_A, 0},
      {"62 pad up dpleft", 62, Kind::PadUp, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0},
      {"70 pad axis leftx 0.8", 70, Kind::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, 0.8},
      {"71 pad axis lefty -1", 71, Kind::PadAxis, SDL_CONTROLLER_AXIS_LEFTY, -1},
      {"72 pad axis righttrigger 1", 72, Kind::PadAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1},
      {"2147483647 window close", 2147483647, Kind::WindowClose, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<InputScript::Event> e = InputScript::parseLine(c.line);
    // Stops here when the line gave no entry, because the lines below read through the optional.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->frame, c.frame);
    EXPECT_EQ(e->kind, c.kind);
    switch (c.kind) {
      case Kind::KeyDown:
      // The entry holds SDL's key and scancode, not the game's code. Passing both through
      // KeyCodes::fromSDL gives the code the game would see, which is how "Keypad 4" is told from
      // the digit 4 of the main row.
      case Kind::KeyUp: EXPECT_EQ(platform::input::KeyCodes::fromSDL(e->key, e->scancode), c.code); break;
      case Kind::PadDown:
      case Kind::PadUp: EXPECT_EQ(e->button, c.code); break;
      case Kind::PadAxis:
        EXPECT_EQ(e->axis, c.code);
        EXPECT_DOUBLE_EQ(e->value, c.value);
        break;
      // Text and Wait have loops of their own below, and WindowClose is checked by its frame and
      // kind alone.
      case Kind::Text:
      case Kind::WindowClose:
      case Kind::Wait: break;
    }
  }
  // Typed text is the rest of the line, its words joined by single spaces.
  for (const auto& [line, typed] : std::initializer_list<std::pair<const char*, const char*>>{
           {"40 text Kit", "Kit"}, {"41 text  Old   Kit \r", "Old Kit"}, {"42 text abcdefghijklmnopqrstuvwxyz 1234", "abcdefghijklmnopqrstuvwxyz 1234"}}) {
    // The third text is 26 letters, a space and four digits, 31 bytes in all, which is the longest
    // accepted. BadLinesSayWhy adds one more digit and expects a refusal.
    SCOPED_TRACE(line);
    std::optional<InputScript::Event> e = InputScript::parseLine(line);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, Kind::Text);
    EXPECT_EQ(e->text, typed);
  }
  // A wait's file is the rest of the line too.
  for (const auto& [line, path] : std::initializer_list<std::pair<const char*, const char*>>{
           {"1400 wait /tmp/run/asked", "/tmp/run/asked"}, {"5 wait  /tmp/a   b \r", "/tmp/a b"}}) {
    SCOPED_TRACE(line);
    std::optional<InputScript::Event> e = InputScript::parseLine(line);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, Kind::Wait);
    // A wait keeps its path in the same field as typed text, so the kind has to be looked at
    // before the field is used.
    EXPECT_EQ(e->text, path);
  }
  // A line without an entry gives an empty optional, not an error. Leading blanks are passed over
  // before the # is recognised, and "\r" is what remains of an empty line with a Windows line end.
  for (const char* skipped : {"", "   ", "# a comment", "  #30 key down Right", "\r"})
    EXPECT_FALSE(InputScript::parseLine(skipped)) << skipped;
}

// These messages name neither file nor line, since parseLine knows only its own text; parse puts
// both in front.
TEST(InputScriptTest, BadLinesSayWhy) {
  // Words are checked from left to right, so the message is about the first one that fails.
  // 2147483648 is one above the largest frame. "Foo" is no key at all, while "Mute" is a known key
  // without a game code, so the two get different messages. "nan" has to be refused explicitly, as
  // NaN compares false with both ends of a range. Sticks take -1 to 1 but triggers 0 to 1, which
  // is why -0.5 fails for lefttrigger.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"x key down A", "the frame must be a whole number from 0 to 2147483647, not \"x\""},
      {"-1 key down A", "the frame must be a whole number from 0 to 2147483647, not \"-1\""},
      {"2147483648 key down A", "the frame must be a whole number from 0 to 2147483647, not \"2147483648\""},
      {"1.5 key down A", "the frame must be a whole number from 0 to 2147483647, not \"1.5\""},
      {"30", "missing device after the frame (key, pad, text, window or wait)"},
      {"30 mouse down left", "unknown device \"mouse\" (key, pad, text, window or wait)"},
      {"30 text", "missing text after text"},
      {"30 wait", "missing file after wait"},
      {"30 text abcdefghijklmnopqrstuvwxyz 12345", "the text \"abcdefghijklmnopqrstuvwxyz 12345\" is longer than 31 bytes"},
      {"30 key", "missing action after key (down or up)"},
      {"30 key press A", "unknown key action \"press\" (down or up)"},
      {"30 key down", "missing key name after key down"},
      {"30 key down Foo", "unknown key \"Foo\""},
      {"30 key down Left  Foo", "unknown key \"Left Foo\""},
      {"30 key down Mute", "the game has no key code for \"Mute\""},
      {"30 pad", "missing action after pad (down, up or axis)"},
      {"30 pad push a", "unknown pad action \"push\" (down, up or axis)"},
      {"30 pad down", "missing button name after pad down"},
      {"30 pad down z",
       "unknown pad button \"z\" (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, "
       "rightshoulder, dpup, dpdown, dpleft, dpright, misc1, paddle1-paddle4, touchpad)"},
      {"30 pad up a b", "unexpected \"b\" after the button name"},
      {"30 pad axis", "missing axis name after pad axis"},
      {"30 pad axis wheel 1", "unknown pad axis \"wheel\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)"},
      {"30 pad axis leftx", "missing value after pad axis leftx"},
      {"30 pad axis leftx 1.5", "the value of axis leftx must be a number from -1 to 1, not \"1.5\""},
      {"30 pad axis leftx half", "the value of axis leftx must be a number from -1 to 1, not \"half\""},
      {"30 pad axis leftx nan", "the value of axis leftx must be a number from -1 to 1, not \"nan\""},
      {"30 pad axis lefttrigger -0.5", "the value of axis lefttrigger must be a number from 0 to 1, not \"-0.5\""},
      {"30 pad axis leftx 0.5 0.7", "unexpected \"0.7\" after the axis value"},
      {"30 window", "missing action after window (close)"},
      {"30 window open", "unknown window action \"open\" (close)"},
      {"30 window close now", "unexpected \"now\" after window close"},
  };
  for (const auto& [line, why] : cases)
    EXPECT_EQ(messageOf([&] { InputScript::parseLine(line); }), why) << line;
}

TEST(InputScriptTest, AFileKeepsItsOrderAndNamesTheBadLine) {
  // Six lines with mixed line ends: a comment, an empty line and four entries.
  InputScript s = InputScript::parse(
      "# walk right, jump\r\n\r\n30 key down Right\r\n30 pad down a\r\n34 key up Right\n40 pad up a", "walk.txt");
  // Has to hold before the entries are read by index.
  ASSERT_EQ(s.events().size(), 4u);
  EXPECT_EQ(s.events()[0].line, 3);
  EXPECT_EQ(s.events()[1].kind, Kind::PadDown);
  // The same frame as the entry before it: equal frames are accepted and keep the order of the
  // file.
  EXPECT_EQ(s.events()[1].frame, 30);
  EXPECT_EQ(s.events()[3].line, 6);  // a last line without a line end counts
  EXPECT_TRUE(s.usesPad());
  EXPECT_FALSE(InputScript::parse("1 key down A\n2 window close\n", "k.txt").usesPad());
  EXPECT_TRUE(InputScript::parse("", "empty.txt").empty());

  EXPECT_EQ(messageOf([] { InputScript::parse("10 key down A\n\n5 key up A\n", "walk.txt"); }),
            "walk.txt:3: frame 5 comes after frame 10 on line 1 (frames never go down)");
  EXPECT_EQ(messageOf([] { InputScript::parse("10 key down A\n# fine\n10 key dwn A\n", "walk.txt"); }),
            "walk.txt:3: unknown key action \"dwn\" (down or up)");
  // The length is given by hand: one byte, three letters and two NULs make 6. Built from the bare
  // literal, the view would end before the first NUL and the check would not be reached.
  EXPECT_EQ(messageOf([] { InputScript::parse(std::string_view("\x89PNG\0\0", 6), "pic.png"); }),
            "pic.png:1: the line holds a NUL byte (not a text file?)");
}

TEST(InputScriptTest, FilesThatCannotBeRead) {
  // The process id keeps runs that happen at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cragmere-input-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.txt").string();
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before load opens it.
  std::ofstream(good) << "5 key down Up\n6 key up Up\n";
  EXPECT_EQ(InputScript::load(good).events().size(), 2u);
  EXPECT_EQ(messageOf([&] { InputScript::load((dir / "missing.txt").string()); }),
            "Cannot read the input file " + (dir / "missing.txt").string() + ": No such file or directory");
  // On Linux a folder can often be opened for reading and fails only at the read, so it needs a
  // message of its own.
  EXPECT_EQ(messageOf([&] { InputScript::load(dir.string()); }),
            "Cannot read the input file " + dir.string() + ": it is a folder");
  std::filesystem::remove_all(dir);
}

TEST(InputScriptTest, AxisValuesBecomeSdlsRawRange) {
  // A stick scales by 32767 in both directions, so full left is -32767 and not the lowest 16-bit
  // value, and the centre is exactly 0.
  EXPECT_EQ(InputScript::rawAxis(SDL_CONTROLLER_AXIS_LEFTX, 1), 32767);
  EXPECT_EQ(InputScript::rawAxis(SDL_CONTROLLER_AXIS_LEFTX, -1), -32767);
  EXPECT_EQ(InputScript::rawAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
  // 0.8 of 32767 is 26213.6, which a whole number cannot hold. The loss is at most about 3e-5
  // after scaling back, inside the 1e-4 allowed.
  EXPECT_NEAR(platform::input::KeyCodes::gamepadAxisValue(0, InputScript::rawAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.8)),
              0.8, 1e-4);
  // A trigger spreads 0 to 1 over the whole signed 16-bit range, so a released trigger is -32768,
  // where a centred stick is 0.
  EXPECT_EQ(InputScript::rawAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), -32768);
  EXPECT_EQ(InputScript::rawAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1), 32767);
}
