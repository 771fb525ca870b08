// The window configuration and its command line: the defaults, "-fps" and
// "-vsync" exactly as the program reads them, and our own run options.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/WindowConfig.hpp"
#include "platform/app/RunOptions.hpp"
#include "runtime/Throw.hpp"

using platform::WindowConfig;
using platform::app::RunOptions;

namespace {

// Holds the arguments alone, without a program name in front, which is the form both parsers take
// here.
std::vector<rt::String> argv(std::initializer_list<const char*> a) {
  std::vector<rt::String> out;
  for (const char* s : a) out.emplace_back(s);
  return out;
}

}  // namespace

TEST(WindowConfigTest, DefaultsAreTheGamesWindow) {
  WindowConfig c;
  EXPECT_EQ(c.width, 1280);
  EXPECT_EQ(c.height, 720);
  EXPECT_TRUE(c.resizable);
  EXPECT_TRUE(c.vsync);
  EXPECT_TRUE(c.stencilBuffer);
  EXPECT_FALSE(c.depthBuffer);
  EXPECT_TRUE(c.hardware);
  EXPECT_FALSE(c.fullscreen);
  EXPECT_EQ(c.background, 0);
  // The rate is optional because a command line can leave it empty; frameRate() always gives a
  // number.
  EXPECT_EQ(c.fps, std::optional<int32_t>(500));
  EXPECT_EQ(c.frameRate(), 500);
  EXPECT_EQ(c.windowTitle(), "Cragmere");
}

TEST(WindowConfigTest, CommandLineOptions) {
  struct Case {
    std::vector<rt::String> args;
    std::optional<int32_t> fps;
    bool vsync;
    bool given;  // a frame rate above 0 came from "-fps"
  };
  // The number may be hexadecimal (0x3c is 60) and is read up to the first character that does not
  // fit, so "60abc" is 60 and "abc" is empty. The last "-fps" wins even when it cannot be read: 30
  // followed by "abc" ends empty. "-vsync" is on only for exactly "true", and option names are
  // case-sensitive, so "-FPS 10" changes nothing.
  const Case cases[] = {
      {argv({}), 500, true, false},
      {argv({"-fps", "60"}), 60, true, true},
      {argv({"-fps", "0x3c"}), 60, true, true},
      {argv({"-fps", "60abc"}), 60, true, true},
      {argv({"-fps", "abc"}), std::nullopt, true, false},
      {argv({"-fps", "0"}), 0, true, false},
      {argv({"-fps"}), std::nullopt, true, false},
      {argv({"-fps", "30", "-fps", "120"}), 120, true, true},
      {argv({"-fps", "30", "-fps", "abc"}), std::nullopt, true, false},
      {argv({"-vsync", "true"}), 500, true, false},
      {argv({"-vsync", "false"}), 500, false, false},
      {argv({"-vsync", "TRUE"}), 500, false, false},
      {argv({"-vsync"}), 500, false, false},
      // The option's value is never read as an option.
      {argv({"-fps", "-vsync", "false"}), std::nullopt, true, false},
      {argv({"-port", "7000", "-FPS", "10", "-fps", "75"}), 75, true, true},
  };
  for (const Case& c : cases) {
    // A new configuration per row, so that defaults are what an option changes.
    WindowConfig w;
    w.applyCommandLine(c.args);
    std::string line;
    for (const auto& a : c.args) line += a.std() + " ";
    EXPECT_EQ(w.fps, c.fps) << line;
    EXPECT_EQ(w.vsync, c.vsync) << line;
    EXPECT_EQ(w.frameRateGiven, c.given) << line;
  }
}

TEST(WindowConfigTest, AnEmptyOrZeroFrameRateFallsBack) {
  WindowConfig w;
  // Both states can come from the command line: "-fps abc" leaves no value and "-fps 0" leaves 0.
  w.fps = std::nullopt;
  EXPECT_EQ(w.frameRate(), WindowConfig::kFallbackFrameRate);
  w.fps = 0;
  EXPECT_EQ(w.frameRate(), WindowConfig::kFallbackFrameRate);
}

TEST(RunOptionsTest, ReadsOurOptionsAndLeavesTheRest) {
  // The same argument list also serves WindowConfig, so options unknown here, such as "-fps 60",
  // are passed over without an error.
  RunOptions o = RunOptions::parse(argv({"-fps", "60", "--headless", "--frames", "12", "--screenshot", "/tmp/a.png"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, std::optional<int32_t>(12));
  EXPECT_EQ(o.screenshot, "/tmp/a.png");

  RunOptions none = RunOptions::parse(argv({"-port", "7000"}));
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.frames.has_value());
  // Null, not an empty string, is how a missing option is told apart; frames does the same with an
  // empty optional.
  EXPECT_TRUE(none.screenshot.isNull());
}

TEST(RunOptionsTest, BadValuesAreRefused) {
  // A missing value, a word, a negative count and a number too large for int32_t are all refused,
  // where "-fps" would quietly take what it can.
  const std::vector<std::vector<rt::String>> bad = {argv({"--frames"}), argv({"--frames", "x"}),
                                                    argv({"--frames", "-3"}), argv({"--frames", "99999999999"}),
                                                    argv({"--screenshot"})};
  for (const auto& a : bad) EXPECT_THROW(RunOptions::parse(a), rt::Throw) << a[0].std();
}

TEST(RunOptionsTest, SeedsAndInputFiles) {
  EXPECT_EQ(RunOptions::parse(argv({"--seed", "42"})).seed, std::optional<uint64_t>(42));
  // The largest 64-bit value still fits; one more, 18446744073709551616, is refused below instead
  // of wrapping to 0.
  EXPECT_EQ(RunOptions::parse(argv({"--seed", "18446744073709551615"})).seed,
            std::optional<uint64_t>(UINT64_MAX));
  EXPECT_FALSE(RunOptions::parse(argv({"--headless"})).seed);
  auto message = [](std::vector<rt::String> args) {
    try {
      RunOptions::parse(args);
    } catch (const rt::Throw& t) {
      return t.value().toString().std();
    }
    return std::string("(accepted)");
  };
  // The whole value must be plain digits. "1e3" is not cut down to 1, and a sign or a leading
  // blank is an error too.
  for (const char* v : {"-1", "+1", "x", "1e3", " 7", "18446744073709551616", ""})
    EXPECT_EQ(message(argv({"--seed", v})), std::string("Invalid value for --seed: ") + v) << v;
  // A missing value reads as an empty one, so the message ends after the colon.
  EXPECT_EQ(message(argv({"--seed"})), "Invalid value for --seed: ");

  const std::string file = ::testing::TempDir() + "run_options_input_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(file) << "3 key down Up\n4 pad down a\n";
  // The script is loaded and checked while the options are parsed, so a bad input file is reported
  // before anything runs.
  RunOptions o = RunOptions::parse(argv({"--input", file.c_str(), "--frames", "9"}));
  ASSERT_TRUE(o.input);
  EXPECT_EQ(o.input->events().size(), 2u);
  EXPECT_FALSE(RunOptions::parse(argv({"--frames", "9"})).input);
  std::ofstream(file) << "3 key down Up\n4 key sideways Up\n";
  EXPECT_EQ(message(argv({"--input", file.c_str()})), file + ":2: unknown key action \"sideways\" (down or up)");
  EXPECT_EQ(message(argv({"--input"})), "Missing path after --input");
  // An empty path counts as no path and does not get as far as opening a file.
  EXPECT_EQ(message(argv({"--input", ""})), "Missing path after --input");
  std::remove(file.c_str());
}
