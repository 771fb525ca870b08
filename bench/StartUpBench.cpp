// Start-up of the game program itself (the optimised Kelvane, headless),
// started the way a player starts it: from the game folder (the source
// folder), on a storage folder of its own that it has not seen before, with
// no other arguments than the headless run's. Measured in the same run:
//   StartUpToTitle   the program's processor time from start to its first
//                    frame (the splash over the title menu) and exit, as
//                    `ratio` to the bare read and parse of the same data
//                    files in this process (every XML and font file parsed,
//                    every image decoded; goal: at most 3);
//   StartUpVsEmptySdl  the same run as `ratio` to an SDL program that does
//                    nothing but start SDL as the headless game does and end
//                    (tools/EmptySdlProgram.cpp);
//   StartUpAgainVsEmptySdl  the same on a storage folder the program has
//                    started on before (a player's next start);
//   NewGameToWorld   the processor time that choosing "New game" adds up to
//                    the first frame of the world (the run with the choice
//                    less the same run without it), as `ratio` to the same.
// Each program is run once untimed first, so every timed run finds its
// executable already read from disk, as the runs after the first do (a
// player's second start; bench/startup-against.sh does the same): the first
// start after a build also reads the 380 MB executable in, which costs some
// 15 ms more processor time and changes from run to run.
// The program's time is its own user and system time (wait4), so the
// benchmark's own threads do not blur it.
#include <benchmark/benchmark.h>
#include "support/Paths.hpp"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ThreadClock.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/RunProgram.hpp"

namespace {

namespace fs = std::filesystem;

// Reads every file below data/ and parses what the game parses at start-up.
size_t readAndParseData() {
  size_t work = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CRAGMERE_SOURCE_DIR) / "data")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    const std::string ext = entry.path().extension().string();
    if (ext == ".xml" || ext == ".fnt") {
      work += rt::Xml::parse(rt::String(bytes)) ? 1 : 0;
    } else if (ext == ".png" || ext == ".jpg") {
      auto image = platform::display::BitmapData::fromBytes(
          rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      work += static_cast<size_t>(image->get_width());
    }
    work += bytes.size();
  }
  return work;
}

// The processor seconds (user + system) of one headless run of the program; -1 when it failed.
double programSeconds(std::vector<std::string> args, const fs::path& home) {
  args.insert(args.begin(), "--headless");
  const testsupport::ProgramRun run = testsupport::runProgram(args, home.string(), "/dev/null", std::chrono::minutes(5));
  return run.exitCode == 0 ? run.cpuSeconds : -1;
}

// The processor seconds of one run of the empty SDL program; -1 when it failed.
double emptySdlSeconds(const fs::path& home) {
  const testsupport::ProgramRun run = testsupport::runProgram({}, home.string(), "/dev/null", std::chrono::minutes(1),
                                                              nullptr, CRAGMERE_EMPTY_SDL_BINARY);
  return run.exitCode == 0 ? run.cpuSeconds : -1;
}

fs::path freshHome(const char* name) {
  fs::path home = fs::temp_directory_path() / ("cragmere-startup-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

// One untimed run of the game program and of the empty SDL program, so the
// timed runs do not pay for reading the executables in.
bool warmUp() {
  const fs::path home = freshHome("warm");
  const bool ok = programSeconds({"--frames", "1"}, home) >= 0 && emptySdlSeconds(home) >= 0;
  fs::remove_all(home);
  return ok;
}

void StartUpToTitle(benchmark::State& state) {
  if (!warmUp()) {
    state.SkipWithError("the program did not start and end cleanly");
    return;
  }
  double program = 0, bare = 0;
  for (auto _ : state) {
    const fs::path home = freshHome("title");
    const double p = programSeconds({"--frames", "1"}, home);
    if (p < 0) {
      state.SkipWithError("the program did not start and end cleanly");
      return;
    }
    size_t work = 0;
    bare += bench::threadSecondsOf([&] { work = readAndParseData(); });
    benchmark::DoNotOptimize(work);
    program += p;
    fs::remove_all(home);
  }
  state.counters["program_ms"] = 1000 * program / static_cast<double>(state.iterations());
  state.counters["read_parse_ms"] = 1000 * bare / static_cast<double>(state.iterations());
  state.counters["ratio"] = program / bare;
}
BENCHMARK(StartUpToTitle)->Iterations(3)->Unit(benchmark::kMillisecond);

// The first title frame and exit against the empty SDL program, the two run
// in turns on fresh storage folders.
void StartUpVsEmptySdl(benchmark::State& state) {
  if (!warmUp()) {
    state.SkipWithError("a program did not start and end cleanly");
    return;
  }
  double program = 0, empty = 0;
  for (auto _ : state) {
    const fs::path a = freshHome("game"), b = freshHome("empty");
    const double p = programSeconds({"--frames", "1"}, a);
    const double e = emptySdlSeconds(b);
    fs::remove_all(a);
    fs::remove_all(b);
    if (p < 0 || e < 0) {
      state.SkipWithError("a program did not start and end cleanly");
      return;
    }
    program += p;
    empty += e;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["program_ms"] = 1000 * program / n;
  state.counters["empty_sdl_ms"] = 1000 * empty / n;
  state.counters["ratio"] = empty > 0 ? program / empty : 0;
}
BENCHMARK(StartUpVsEmptySdl)->Iterations(10)->Unit(benchmark::kMillisecond);

// A player's next start: the same run on a storage folder the program has
// already started on once (its stores written), against the empty SDL
// program, the two in turns.
void StartUpAgainVsEmptySdl(benchmark::State& state) {
  if (!warmUp()) {
    state.SkipWithError("a program did not start and end cleanly");
    return;
  }
  const fs::path home = freshHome("again"), b = freshHome("empty-again");
  double program = 0, empty = 0;
  const bool started = programSeconds({"--frames", "1"}, home) >= 0;
  if (!started) state.SkipWithError("the program did not start and end cleanly");
  for (auto _ : state) {
    if (!started) break;
    const double p = programSeconds({"--frames", "1"}, home);
    const double e = emptySdlSeconds(b);
    if (p < 0 || e < 0) {
      state.SkipWithError("a program did not start and end cleanly");
      break;
    }
    program += p;
    empty += e;
  }
  fs::remove_all(home);
  fs::remove_all(b);
  const auto n = static_cast<double>(state.iterations());
  state.counters["program_ms"] = 1000 * program / n;
  state.counters["empty_sdl_ms"] = 1000 * empty / n;
  state.counters["ratio"] = empty > 0 ? program / empty : 0;
}
BENCHMARK(StartUpAgainVsEmptySdl)->Iterations(10)->Unit(benchmark::kMillisecond);

void NewGameToWorld(benchmark::State& state) {
  // The splash holds input for its 120 frames; "New game" is the first entry
  // of a fresh title menu. Frame 141 is the first frame of the world.
  const fs::path script = fs::temp_directory_path() / ("cragmere-startup-bench-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "140 key down Return\n";
  double added = 0, bare = 0;
  for (auto _ : state) {
    const fs::path a = freshHome("play"), b = freshHome("idle");
    // A fixed seed, so every run makes the same world.
    const double withGame = programSeconds({"--seed", "1", "--frames", "142", "--input", script.string()}, a);
    const double without = programSeconds({"--seed", "1", "--frames", "142"}, b);
    if (withGame < 0 || without < 0) {
      state.SkipWithError("the program did not start and end cleanly");
      return;
    }
    size_t work = 0;
    bare += bench::threadSecondsOf([&] { work = readAndParseData(); });
    benchmark::DoNotOptimize(work);
    added += withGame - without;
    fs::remove_all(a);
    fs::remove_all(b);
  }
  fs::remove(script);
  state.counters["new_game_ms"] = 1000 * added / static_cast<double>(state.iterations());
  state.counters["read_parse_ms"] = 1000 * bare / static_cast<double>(state.iterations());
  state.counters["ratio"] = added / bare;
}
BENCHMARK(NewGameToWorld)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
