// Start-up of the game program itself (the optimised Kelvane, headless, on a
// fixed seed) against the bare work of reading and parsing the same data
// files in this process (every XML and font file parsed, every image
// decoded), in the same run:
//   StartUpToTitle   the program's processor time for its first frame (the
//                    splash over the title menu), as `ratio` to the bare
//                    read and parse (goal: at most 3);
//   NewGameToWorld   the processor time that choosing "New game" adds up to
//                    the first frame of the world (the run with the choice
//                    less the same run without it), as `ratio` to the same.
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
  args.insert(args.begin(), {"--headless", "--seed", "1"});
  const testsupport::ProgramRun run = testsupport::runProgram(args, home.string(), "/dev/null", std::chrono::minutes(5));
  return run.exitCode == 0 ? run.cpuSeconds : -1;
}

fs::path freshHome(const char* name) {
  fs::path home = fs::temp_directory_path() / ("cragmere-startup-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

void StartUpToTitle(benchmark::State& state) {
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

void NewGameToWorld(benchmark::State& state) {
  // The splash holds input for its 120 frames; "New game" is the first entry
  // of a fresh title menu. Frame 141 is the first frame of the world.
  const fs::path script = fs::temp_directory_path() / ("cragmere-startup-bench-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "140 key down Return\n";
  double added = 0, bare = 0;
  for (auto _ : state) {
    const fs::path a = freshHome("play"), b = freshHome("idle");
    const double withGame = programSeconds({"--frames", "142", "--input", script.string()}, a);
    const double without = programSeconds({"--frames", "142"}, b);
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
