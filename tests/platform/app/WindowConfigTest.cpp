// The window configuration and its command line: the defaults, "-fps" and
// "-vsync" exactly as the program reads them, and our own run options.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/WindowConfig.hpp"
#include "platform/app/RunOptions.hpp"
#include "runtime/Throw.hpp"

using platform::WindowConfig;
using platform::app::RunOptions;

namespace {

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
  EXPECT_EQ(c.fps, std::optional<int32_t>(500));
  EXPECT_EQ(c.frameRate(), 500);
  EXPECT_EQ(c.windowTitle(), "Cragmere");
}

TEST(WindowConfigTest, CommandLineOptions) {
  struct Case {
    std::vector<rt::String> args;
    std::optional<int32_t> fps;
    bool vsync;
  };
  const Case cases[] = {
      {argv({}), 500, true},
      {argv({"-fps", "60"}), 60, true},
      {argv({"-fps", "0x3c"}), 60, true},
      {argv({"-fps", "60abc"}), 60, true},
      {argv({"-fps", "abc"}), std::nullopt, true},
      {argv({"-fps"}), std::nullopt, true},
      {argv({"-fps", "30", "-fps", "120"}), 120, true},
      {argv({"-vsync", "true"}), 500, true},
      {argv({"-vsync", "false"}), 500, false},
      {argv({"-vsync", "TRUE"}), 500, false},
      {argv({"-vsync"}), 500, false},
      // The option's value is never read as an option.
      {argv({"-fps", "-vsync", "false"}), std::nullopt, true},
      {argv({"-port", "7000", "-FPS", "10", "-fps", "75"}), 75, true},
  };
  for (const Case& c : cases) {
    WindowConfig w;
    w.applyCommandLine(c.args);
    std::string line;
    for (const auto& a : c.args) line += a.std() + " ";
    EXPECT_EQ(w.fps, c.fps) << line;
    EXPECT_EQ(w.vsync, c.vsync) << line;
  }
}

TEST(WindowConfigTest, AnEmptyOrZeroFrameRateFallsBack) {
  WindowConfig w;
  w.fps = std::nullopt;
  EXPECT_EQ(w.frameRate(), WindowConfig::kFallbackFrameRate);
  w.fps = 0;
  EXPECT_EQ(w.frameRate(), WindowConfig::kFallbackFrameRate);
}

TEST(RunOptionsTest, ReadsOurOptionsAndLeavesTheRest) {
  RunOptions o = RunOptions::parse(argv({"-fps", "60", "--headless", "--frames", "12", "--screenshot", "/tmp/a.png"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, std::optional<int32_t>(12));
  EXPECT_EQ(o.screenshot, "/tmp/a.png");

  RunOptions none = RunOptions::parse(argv({"-port", "7000"}));
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.frames.has_value());
  EXPECT_TRUE(none.screenshot.isNull());
}

TEST(RunOptionsTest, BadValuesAreRefused) {
  const std::vector<std::vector<rt::String>> bad = {argv({"--frames"}), argv({"--frames", "x"}),
                                                    argv({"--frames", "-3"}), argv({"--frames", "99999999999"}),
                                                    argv({"--screenshot"})};
  for (const auto& a : bad) EXPECT_THROW(RunOptions::parse(a), rt::Throw) << a[0].std();
}
