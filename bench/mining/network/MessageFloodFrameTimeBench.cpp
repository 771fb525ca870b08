// The host's frame time while a joined game floods it with malformed events,
// against the same play without the flood, from real game programs on this
// machine (the optimised Kelvane, headless, on the fixed clock at 30 frames
// a second, seed 1, the same scripts every run; a session takes some two
// and a half minutes, the benchmark two sessions):
//   HostFrameTimeUnderAFlood  the host's main-thread processor time per frame
//       ("--frame-times") over the same 900 frames, with one joined program
//       (Kit) walking to and fro and a raw peer (Rook, logged in as a third
//       player) that is silent in the first session and in the second sends
//       5,000 malformed events at once early in the measured frames (the
//       host ends it after the 65th failure and drops the rest unread):
//       `normal_median_ms`, `normal_max_ms`, `flood_median_ms` and
//       `flood_max_ms`; `flood_within_two_frames` is 1 when the flood's
//       slowest frame took at most two frames at 60 a second (33 ms), the
//       goal.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessProgram.hpp"
#include "Kelvane/LoggedInPeer.hpp"
#include "Kelvane/ProgramScripts.hpp"
#include "Require.hpp"
#include "support/RunProgram.hpp"

namespace message_flood_bench {

using namespace multiplayer_programs;
namespace fs = std::filesystem;

// Frames. The host hosts by its frame 460 or so; Rook connects then and is
// let in at the host's 1500; Kit starts once Rook is in, asks, is let in by
// the host's answers at its frames 2000 to 2900, confirms its look at its
// 1400 and walks to and fro from its 1500 to the end. The host writes its
// digest at 3250 (the line marks the time to flood: two seconds later) and
// is measured from 3280 to its end at 4180.
constexpr int kMarker = 3250, kFrom = 3280, kHostEnd = 4180, kJoinerEnd = 3600;
constexpr int kFlood = 5000;

std::string toAndFro(int from, int to) {
  std::string s;
  for (int t = from; t + 40 < to; t += 80) s += hold(t, (t / 80) % 2 ? "Left" : "Right", 10);
  return s;
}

using Program = bench_programs::HeadlessProgram;

std::unique_ptr<Program> start(const fs::path& dir, const std::string& name, const std::string& input, int frames,
                               int port, const std::vector<std::string>& more) {
  auto p = std::make_unique<Program>();
  bench_programs::startHeadless(*p, dir, name, input, frames, port, more);
  return p;
}

// One session: the host's frame-time report, or a failure.
struct Outcome {
  std::string report, failure;
  bool ended = false;  // the flooding peer was sent away
};
Outcome failed(const std::string& why) {
  Outcome o;
  o.failure = why;
  return o;
}

Outcome session(const fs::path& dir, bool flood) {
  Outcome out;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int port = freePortPair();
  if (port <= 0) return failed("no free port pair");
  std::string hostInput = kHostTheNewGameByKeys + answerYes(1500);
  for (int t = 2000; t <= 2900; t += 60) hostInput += answerYes(t);
  auto host = start(dir, "host", hostInput, kHostEnd, port,
                    {"--frame-times", (dir / "host.frames").string(), "--frame-times-from", std::to_string(kFrom),
                     "--digest-at", std::to_string(kMarker)});
  const auto listenLimit = Clock::now() + std::chrono::minutes(2);
  while (!hostListens(port)) {
    if (!host->running() || Clock::now() > listenLimit) return failed("the host never listened");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  LoggedInPeer rook(port);
  if (!rook.logIn("Rook", std::chrono::seconds(150))) return failed("the raw peer was not let in");
  auto kit = start(dir, "Kit", joinAs("Kit") + lookConfirmed(1400) + toAndFro(1500, kJoinerEnd), kJoinerEnd, port, {});
  const auto limit = Clock::now() + std::chrono::minutes(5);
  bool flooded = false;
  while (host->running() && Clock::now() < limit) {
    rook.drain(std::chrono::milliseconds(100));
    if (!flooded && readFile(host->log).find("Digest at frame " + std::to_string(kMarker)) != std::string::npos) {
      flooded = true;
      rook.drain(std::chrono::seconds(2));
      if (!flood) continue;
      for (int i = 0; i < kFlood && rook.send(malformedEvent(i)); ++i) {
      }
      // The host sends the peer away well before its own end.
      const auto sentAway = Clock::now() + std::chrono::seconds(15);
      while (!rook.closed() && Clock::now() < sentAway) rook.drain(std::chrono::milliseconds(100));
      out.ended = rook.closed();
    }
  }
  if (host->running()) return failed("the host did not end in time");
  if (!flooded) return failed("the host never reached its marker frame");
  if (readFile(kit->log).find("Disconnect: ") != std::string::npos) return failed("Kit was sent away");
  out.report = readFile(dir / "host.frames");
  return out;
}

using bench_programs::frameTimeFigure;

void HostFrameTimeUnderAFlood(benchmark::State& state) {
  double figures[4] = {};
  bool allEnded = true;
  for (auto _ : state) {
    const fs::path base = fs::temp_directory_path() / ("cragmere-flood-bench-" + std::to_string(::getpid()));
    const Outcome normal = session(base / "normal", false);
    if (!bench::require(state, normal.failure.empty(), "the session without the flood did not run to its end")) {
      std::fprintf(stderr, "%s\n", normal.failure.c_str());
      return;
    }
    const Outcome flooded = session(base / "flood", true);
    if (!bench::require(state, flooded.failure.empty(), "the flooded session did not run to its end")) {
      std::fprintf(stderr, "%s\n", flooded.failure.c_str());
      return;
    }
    const int frames = kHostEnd - kFrom - 1;
    if (!bench::require(state, frameTimeFigure(normal.report, "frames") == frames && frameTimeFigure(flooded.report, "frames") == frames,
                        "the host's report does not cover the measured frames"))
      return;
    allEnded = allEnded && flooded.ended;
    figures[0] += frameTimeFigure(normal.report, "median_us") / 1000;
    figures[1] += frameTimeFigure(normal.report, "max_us") / 1000;
    figures[2] += frameTimeFigure(flooded.report, "median_us") / 1000;
    figures[3] += frameTimeFigure(flooded.report, "max_us") / 1000;
    fs::remove_all(base);
  }
  if (!bench::require(state, allEnded, "the flooding peer was not sent away")) return;
  const auto n = static_cast<double>(state.iterations());
  state.counters["normal_median_ms"] = figures[0] / n;
  state.counters["normal_max_ms"] = figures[1] / n;
  state.counters["flood_median_ms"] = figures[2] / n;
  state.counters["flood_max_ms"] = figures[3] / n;
  state.counters["flood_within_two_frames"] = figures[3] / n <= 1000.0 / 60 * 2 ? 1 : 0;
}
BENCHMARK(HostFrameTimeUnderAFlood)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace message_flood_bench
