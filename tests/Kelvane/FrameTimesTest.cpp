// The report of the main thread's time per frame: its figures from a list of
// frame times (a table of cases), its text, the frames it leaves out, and the
// report the program writes when asked ("--frame-times").
#include "Kelvane/FrameTimes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/RunProgram.hpp"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FrameTimesTest, SummaryOfTheFrameTimes) {
  std::vector<uint64_t> hundred;  // 1 .. 100 µs, shuffled by a stride
  for (uint64_t i = 0; i < 100; ++i) hundred.push_back((i * 37 % 100 + 1) * 1000);
  struct Case {
    std::vector<uint64_t> nanos;
    FrameTimes::Summary expected;
  };
  const std::vector<Case> cases = {
      {{}, {0, 0, 0, 0, 0, 0}},
      {{2500}, {1, 2.5, 2.5, 2.5, 2.5, 0.0025}},
      {{3000, 1000, 2000}, {3, 2, 2, 3, 3, 0.006}},
      {{4000, 1000, 3000, 2000}, {4, 2.5, 2.5, 4, 4, 0.01}},
      {hundred, {100, 50.5, 50.5, 99, 100, 5.05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nanos.size());
    const FrameTimes::Summary s = FrameTimes::summarize(c.nanos);
    EXPECT_EQ(s.frames, c.expected.frames);
    EXPECT_DOUBLE_EQ(s.medianUs, c.expected.medianUs);
    EXPECT_DOUBLE_EQ(s.meanUs, c.expected.meanUs);
    EXPECT_DOUBLE_EQ(s.p99Us, c.expected.p99Us);
    EXPECT_DOUBLE_EQ(s.maxUs, c.expected.maxUs);
    EXPECT_NEAR(s.totalMs, c.expected.totalMs, 1e-12);
  }
  EXPECT_EQ(FrameTimes::format(FrameTimes::summarize({4000, 1000, 3000, 2000})),
            "frames 4\nmedian_us 2.5\nmean_us 2.5\np99_us 4.0\nmax_us 4.0\ntotal_ms 0.0\n");
}

TEST(FrameTimesTest, KeepsTheFramesFromItsFirstOnAndTheirProcessorTime) {
  FrameTimes times(3, 8);
  for (int32_t frame = 0; frame < 7; ++frame) {
    times.frameStarts(frame);
    volatile double work = 0;
    for (int i = 0; i < 20000; ++i) work = work + i;  // some processor time in each frame
  }
  // Frames 3 to 5 closed (the start of 6 ends 5); 6 is still open.
  ASSERT_EQ(times.nanos().size(), 3u);
  for (uint64_t n : times.nanos()) EXPECT_GT(n, 0u);
  const std::string path = testing::TempDir() + "frame_times_test_" + std::to_string(::getpid()) + ".txt";
  ASSERT_TRUE(times.write(path));
  EXPECT_EQ(readFile(path).rfind("frames 3\nmedian_us ", 0), 0u) << readFile(path);
  std::remove(path.c_str());
  EXPECT_FALSE(times.write(testing::TempDir() + "no_such_folder/frame_times.txt"));
}

// The program writes the report at its end: frames 2 to 5 of a six-frame run
// (the start of the last frame closes the one before it).
TEST(FrameTimesTest, TheProgramWritesItsReportWhenAsked) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "frame_times_program";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "home");
  const std::string report = (dir / "times.txt").string(), trace = (dir / "trace.txt").string();
  const testsupport::ProgramRun run = testsupport::runProgram(
      {"--headless", "--frames", "6", "--frame-times", report, "--frame-times-from", "1", "--net-trace", trace},
      (dir / "home").string(), (dir / "program.log").string(), std::chrono::seconds(120));
  ASSERT_EQ(run.exitCode, 0) << readFile((dir / "program.log").string());
  const std::string text = readFile(report);
  EXPECT_EQ(text.rfind("frames 4\nmedian_us ", 0), 0u) << text;
  for (const char* key : {"\nmean_us ", "\np99_us ", "\nmax_us ", "\ntotal_ms "})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  EXPECT_EQ(readFile(trace), "") << "a game with no session sends nothing";
  std::filesystem::remove_all(dir);
}

}  // namespace
