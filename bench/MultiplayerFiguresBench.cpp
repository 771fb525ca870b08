// The figures of a four-player session, each from real game programs on this
// machine (the optimised Kelvane, headless, on the fixed clock at 30 frames a
// second, seed 1, the same scripts every run; a session takes two to three
// minutes):
//   HostFrameTimeThreeJoiners   the host's main-thread processor time per
//       frame ("--frame-times") over the same 900 frames of play, once alone
//       and once with three joined programs on loopback (one digs a row of
//       120 cells through the console, two walk to and fro; each through a
//       relay that loses and delays nothing, so that their joins are seen),
//       and `ratio` the mean with joiners to the mean alone (goal: at most
//       1.5); `ratio_median` the same of the medians;
//   ChangeToAppearance/<loss %>  the three joiners each through a relay of
//       their own that loses the given share of datagrams each way, delays
//       them 10 to 20 ms and reorders some, all three digging a row of 120
//       cells of their own while the host walks: the wall time ("--net-trace",
//       the machine's monotonic clock) from each cell a joiner clears (its
//       area watcher queues it) to the moment that cell's change is applied
//       on each other game (the host and the two other joiners), as
//       `median_ms` and `p99_ms` (every cleared cell on each of the three
//       other games: some 1080 appearances), the same apart for the host
//       (`host_...`) and for joined to joined (`joiners_...`, the change
//       crossing two stream hops) and from the batch's send (`send_...`);
//       `missing` counts appearances that never came; and what each joiner's
//       link carried per second in play (from its join to its frame 3000,
//       when every script has ended) and at idle (after that), datagrams and
//       their bytes each way, averaged over the three links, with the stream
//       bytes and the stream's data segments apart.
//   StreamSegmentsAgainstTheOldStream/<rounds>  the clean latency session
//       in turns with today's streams and with the old ones (every program
//       run with CRAGMERE_NET_NODELAY=0: Nagle's delay, each write sent as it
//       comes), the stream's data segments per link per second in play each
//       way as the median of each way's sessions, today's over the old
//       (goal: at most 1.3), beside each way's joined-to-joined latency.
// Wall time on paced frames: a change leaves with the digging game's next
// frame, the host applies (and forwards) it in the frame after it arrives,
// and each joiner applies it in the frame after that arrives; at 30 frames a
// second each of those waits is up to 33 ms, so the frame rate bounds the
// latency from below (about half a frame at each of the three games on
// average) and a loaded machine that slows the frames lengthens it.
// Each figure comes from one session: run with --benchmark_repetitions for
// more.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "HeadlessProgram.hpp"
#include "Kelvane/ProgramScripts.hpp"
#include "Require.hpp"
#include "support/LossyRelay.hpp"
#include "support/RunProgram.hpp"

namespace {

using namespace multiplayer_programs;

namespace fs = std::filesystem;

// --- scripted input (as the program tests script a session) -------------------

// To and fro: a step left or right every 80 frames from `from` to `to`.
std::string toAndFro(int from, int to) {
  std::string s;
  for (int t = from; t + 40 < to; t += 80) s += hold(t, (t / 80) % 2 ? "Left" : "Right", 10);
  return s;
}
// The digging joiner's row: the 120 dirt cells of row 6 (five under the
// meadow's grass) from x = -60 on, one cell a frame, all from one console
// line (typed over some 260 frames): the digs outlast the console, which
// closes while they go on, so a second line could find it open or closed.
// When every joiner digs, the second and third take rows 8 and 10.
constexpr int kRowY = 6, kRowFrom = -60, kMultiplayerFiguresBenchCells = 120;
std::string digTheRow(int t, int y = kRowY) {
  std::string line;
  for (int x = kRowFrom; x < kRowFrom + kMultiplayerFiguresBenchCells; ++x)
    line += "<dig x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" speed=\"99\"/>";
  int end = 0;
  return consoleLine(t, line, &end);
}

// Frames. The host hosts by its frame 460 or so, the joiners start then,
// ask by their frame 300, are let in by the host's answers at its frames
// 1000 to 1480, confirm their looks at 1550 and play from 1700 to 2900 (the
// digger's line is typed by 1980, its cells dug by 2110 or so); every joiner writes its digest at 3000
// (the line in its log marks the end of play) and ends at 3400. The host
// plays to and fro from its frame 2400 on, with or without joiners, and its
// frames are measured from 2500 to its end at 3400 (all of them in the
// joiners' play); in the latency sessions it runs to 4600, so the joiners
// end first and write their traces.
constexpr int kJoinerPlay = 1700, kJoinerPlayEnd = 2900, kJoinerDigest = 3000, kJoinerEnd = 3400;
constexpr int kHostFrom = 2500, kHostEnd = 3400, kHostEndLatency = 4600;

// --- ports and programs ------------------------------------------------------


// One program of a session: started headless on a data home of its own,
// killed when it is still running as the session is torn down.
struct Program : bench_programs::HeadlessProgram {
  std::string name;
  fs::path trace, frameTimes;
  testsupport::LossyRelay* relay = nullptr;
  bool joined = false, digestSeen = false, done = false;
  Clock::time_point joinedAt, digestAt, endedAt;
  testsupport::LossyRelay::Counts upJoin, downJoin, upDigest, downDigest, upEnd, downEnd;
};

// A session's parameters and what came of it.
struct Session {
  int joiners = 3;
  // The joiners' links: the relays' conditions (no loss, no delay by
  // default: a relay then only counts what passes).
  testsupport::LossyRelay::Conditions conditions{};
  int hostFrames = kHostEnd;
  // Whether the joiners run to their end and write their traces (else they
  // are ended with the host); the host always writes its trace.
  bool joinerTraces = false;
  // Whether every joiner digs a row of its own (else the first digs, the
  // others walk to and fro).
  bool allDig = false;

  std::string failure;
  std::string hostFrameTimes;
  std::vector<std::unique_ptr<Program>> programs;  // the host first
};

std::unique_ptr<Program> start(const fs::path& dir, const std::string& name, const std::string& input, int frames,
                               int port, const std::vector<std::string>& more) {
  auto p = std::make_unique<Program>();
  p->name = name;
  bench_programs::startHeadless(*p, dir, name, input, frames, port, more);
  return p;
}

// Runs one session to its end: the host alone (joiners 0) or with three
// joined programs, directly or each through a relay of its own.
void multiplayerFiguresRun(Session& s, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int port = freePortPair();
  if (port <= 0) {
    s.failure = "no free port pair";
    return;
  }
  std::string hostInput = kHostTheNewGameByKeys;
  for (int t = 1000; t <= 1480; t += 60) hostInput += answerYes(t);
  hostInput += toAndFro(kHostFrom - 100, s.hostFrames);
  std::vector<std::string> hostMore = {"--frame-times", (dir / "host.frames").string(), "--frame-times-from",
                                       std::to_string(kHostFrom)};
  hostMore.insert(hostMore.end(), {"--net-trace", (dir / "host.trace").string()});
  s.programs.push_back(start(dir, "host", hostInput, s.hostFrames, port, hostMore));
  Program& host = *s.programs[0];
  host.trace = dir / "host.trace";
  host.frameTimes = dir / "host.frames";
  const auto limit = Clock::now() + std::chrono::minutes(2);
  while (!hostListens(port)) {
    if (!host.running() || Clock::now() > limit) {
      s.failure = "the host never listened\n" + readFile(host.log);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  std::vector<std::unique_ptr<testsupport::LossyRelay>> relays;
  const char* names[] = {"Kit", "Ash", "Moss"};
  for (int i = 0; i < s.joiners; ++i) {
    std::string input = joinAs(names[i]) + lookConfirmed(1550);
    input += i == 0 || s.allDig ? digTheRow(kJoinerPlay + 40 * i, kRowY + 2 * i)
                                : toAndFro(kJoinerPlay + 40 * i, kJoinerPlayEnd);
    relays.push_back(std::make_unique<testsupport::LossyRelay>(port, s.conditions, 31 + i, std::chrono::minutes(8)));
    std::vector<std::string> more = {"--digest-at", std::to_string(kJoinerDigest)};
    const fs::path trace = dir / (std::string(names[i]) + ".trace");
    if (s.joinerTraces) more.insert(more.end(), {"--net-trace", trace.string()});
    s.programs.push_back(start(dir, names[i], input, kJoinerEnd, relays.back()->port(), more));
    s.programs.back()->trace = trace;
    s.programs.back()->relay = relays.back().get();
  }

  // Looks at every program every 200 ms: its link's first datagram (it has
  // joined), its digest (the end of play) and its end, each with the link's
  // counts then. Joiners still running when the host has ended are ended.
  using testsupport::LossyRelay;
  const auto deadline = Clock::now() + std::chrono::seconds(60 + s.hostFrames / 20);
  for (;;) {
    bool all = true;
    for (auto& p : s.programs) {
      if (p->done) continue;
      if (p->relay && !p->joined && p->relay->counts(LossyRelay::kToHost).forwarded > 0) {
        p->joined = true;
        p->joinedAt = Clock::now();
        p->upJoin = p->relay->counts(LossyRelay::kToHost);
        p->downJoin = p->relay->counts(LossyRelay::kToJoiner);
      }
      if (p.get() != &host && !p->digestSeen && readFile(p->log).find("Digest at frame ") != std::string::npos) {
        p->digestSeen = true;
        p->digestAt = Clock::now();
        if (p->relay) {
          p->upDigest = p->relay->counts(LossyRelay::kToHost);
          p->downDigest = p->relay->counts(LossyRelay::kToJoiner);
        }
      }
      if (!p->running() || (p.get() != &host && host.done && !s.joinerTraces)) {
        p->kill();
        p->done = true;
        p->endedAt = std::min(Clock::now(), host.done ? host.endedAt : Clock::now());
        if (p->relay) {
          p->upEnd = p->relay->counts(LossyRelay::kToHost);
          p->downEnd = p->relay->counts(LossyRelay::kToJoiner);
        }
      }
      all = all && p->done;
    }
    if (all) break;
    if (Clock::now() > deadline) {
      s.failure = "the session did not end in time";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (auto& r : relays) r->stop();
  if (host.exitCode != 0) s.failure = "the host ended with code " + std::to_string(host.exitCode);
  s.hostFrameTimes = readFile(host.frameTimes);
  if (s.joinerTraces)
    for (auto& p : s.programs)
      if (p->exitCode != 0) s.failure = p->name + " ended with code " + std::to_string(p->exitCode);
}

using bench_programs::frameTimeFigure;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::max<size_t>(rank, 1) - 1];
}

// The middle value (the mean of the middle two of an even count).
double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

fs::path sessionDir(const char* name) {
  return fs::temp_directory_path() / ("cragmere-mp-bench-" + std::to_string(::getpid()) + "-" + name);
}

// The cells of the dug row a game's trace shows applied.
int cellsApplied(const fs::path& trace) {
  std::istringstream in(readFile(trace));
  std::string line;
  std::vector<bool> seen(kMultiplayerFiguresBenchCells, false);
  while (std::getline(in, line)) {
    std::istringstream l(line);
    long long t = 0;
    std::string kind, what;
    int code = 0, area = 0, x = 0, y = 0, layer = -1;
    if (l >> t >> kind >> code >> what >> area >> x >> y >> layer && kind == "apply" && what == "tile" && y == kRowY &&
        layer == 0 && x >= kRowFrom && x < kRowFrom + kMultiplayerFiguresBenchCells)
      seen[static_cast<size_t>(x - kRowFrom)] = true;
  }
  return static_cast<int>(std::count(seen.begin(), seen.end(), true));
}

void HostFrameTimeThreeJoiners(benchmark::State& state) {
  double alone = 0, joined = 0, aloneMedian = 0, joinedMedian = 0, aloneP99 = 0, joinedP99 = 0;
  for (auto _ : state) {
    Session a, j;
    a.joiners = 0;
    multiplayerFiguresRun(a, sessionDir("alone"));
    if (!bench::require(state, a.failure.empty(), "the host alone did not run to its end")) {
      std::fprintf(stderr, "%s\n", a.failure.c_str());
      return;
    }
    multiplayerFiguresRun(j, sessionDir("joined"));
    if (!bench::require(state, j.failure.empty(), "the session did not run to its end")) {
      std::fprintf(stderr, "%s\n", j.failure.c_str());
      return;
    }
    const int frames = kHostEnd - kHostFrom - 1;
    if (!bench::require(state, frameTimeFigure(a.hostFrameTimes, "frames") == frames &&
                                   frameTimeFigure(j.hostFrameTimes, "frames") == frames,
                        "the host's report does not cover the frames of play"))
      return;
    for (const auto& p : j.programs)
      if (p->name != "host" && !bench::require(state, p->joined, "a joiner did not join")) return;
    if (!bench::require(state, cellsApplied(j.programs[0]->trace) == kMultiplayerFiguresBenchCells,
                        "the host did not see the row dug"))
      return;
    alone += frameTimeFigure(a.hostFrameTimes, "mean_us");
    joined += frameTimeFigure(j.hostFrameTimes, "mean_us");
    aloneMedian += frameTimeFigure(a.hostFrameTimes, "median_us");
    joinedMedian += frameTimeFigure(j.hostFrameTimes, "median_us");
    aloneP99 += frameTimeFigure(a.hostFrameTimes, "p99_us");
    joinedP99 += frameTimeFigure(j.hostFrameTimes, "p99_us");
    fs::remove_all(sessionDir("alone"));
    fs::remove_all(sessionDir("joined"));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["alone_mean_us"] = alone / n;
  state.counters["joined_mean_us"] = joined / n;
  state.counters["alone_median_us"] = aloneMedian / n;
  state.counters["joined_median_us"] = joinedMedian / n;
  state.counters["alone_p99_us"] = aloneP99 / n;
  state.counters["joined_p99_us"] = joinedP99 / n;
  state.counters["ratio"] = alone > 0 ? joined / alone : 0;
  state.counters["ratio_median"] = aloneMedian > 0 ? joinedMedian / aloneMedian : 0;
}
BENCHMARK(HostFrameTimeThreeJoiners)->Iterations(1)->Unit(benchmark::kSecond);

// The wall times (ms) from each cell a digging joiner cleared to its
// appearance on each other game, and the appearances that never came;
// `changes` counts the first digger's cells.
struct Latencies {
  std::vector<double> fromChange, fromSend;
  std::vector<double> onHost, onJoiners;  // fromChange split by the game it appeared on
  size_t changes = 0, missing = 0;
};

Latencies latencies(const Session& s) {
  using Key = std::tuple<int, int, int, int>;  // area, x, y, layer
  auto parse = [](const fs::path& path, const char* kind) {
    std::map<Key, long long> first;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream l(line);
      long long t = 0;
      std::string k, what;
      int code = 0, area = 0, x = 0, y = 0, layer = 0, value = 0;
      if (!(l >> t >> k >> code >> what >> area >> x >> y >> layer >> value)) continue;
      if (k != kind || what != "tile" || layer != 0) continue;
      first.emplace(Key{area, x, y, layer}, t);
    }
    return first;
  };
  Latencies out;
  std::vector<std::map<Key, long long>> applied;
  for (const auto& p : s.programs) applied.push_back(parse(p->trace, "apply"));
  for (size_t d = 0; d < s.programs.size(); ++d) {
    const Program& digger = *s.programs[d];
    // The first joiner digs in every session, the others only when all dig.
    if (digger.name == "host" || (!s.allDig && digger.name != "Kit")) continue;
    const std::map<Key, long long> changed = parse(digger.trace, "change"), sent = parse(digger.trace, "send");
    if (digger.name == "Kit") out.changes = changed.size();
    for (size_t o = 0; o < s.programs.size(); ++o) {
      if (o == d) continue;
      for (const auto& [key, at] : changed) {
        const auto a = applied[o].find(key);
        if (a == applied[o].end() || a->second < at) {
          ++out.missing;
          continue;
        }
        const double ms = static_cast<double>(a->second - at) / 1000.0;
        out.fromChange.push_back(ms);
        (s.programs[o]->name == "host" ? out.onHost : out.onJoiners).push_back(ms);
        if (const auto sentAt = sent.find(key); sentAt != sent.end())
          out.fromSend.push_back(static_cast<double>(a->second - sentAt->second) / 1000.0);
      }
    }
  }
  return out;
}

// One latency session's figures: every joiner digging, each through a
// relay of its own with the given loss (10 to 20 ms of delay, some
// reordering). Per second, summed over the links: in play and at idle,
// datagrams and bytes each way, stream bytes each way and the stream's
// segments each way (`links` counts the links summed).
struct LinkFigures {
  double play[8] = {}, idle[8] = {};
  int links = 0;
};

bool latencySession(benchmark::State& state, double loss, const char* name, Latencies& all, LinkFigures& f) {
  Session s;
  s.conditions = {.loss = loss, .delayMs = 10, .jitterMs = 10, .reorder = loss > 0.1 ? 0.1 : 0.05};
  s.joinerTraces = true;
  s.allDig = true;
  s.hostFrames = kHostEndLatency;
  const fs::path dir = sessionDir(name);
  multiplayerFiguresRun(s, dir);
  if (!bench::require(state, s.failure.empty(), "the session did not run to its end")) {
    std::fprintf(stderr, "%s\n", s.failure.c_str());
    return false;
  }
  Latencies l = latencies(s);
  if (!bench::require(state, l.changes == static_cast<size_t>(kMultiplayerFiguresBenchCells),
                      "the digger did not clear its row")) {
    std::fprintf(stderr, "%zu cells cleared\n", l.changes);
    return false;
  }
  all.changes += l.changes;
  all.missing += l.missing;
  all.fromChange.insert(all.fromChange.end(), l.fromChange.begin(), l.fromChange.end());
  all.fromSend.insert(all.fromSend.end(), l.fromSend.begin(), l.fromSend.end());
  all.onHost.insert(all.onHost.end(), l.onHost.begin(), l.onHost.end());
  all.onJoiners.insert(all.onJoiners.end(), l.onJoiners.begin(), l.onJoiners.end());
  for (const auto& p : s.programs) {
    if (!p->relay || !p->joined || !p->digestSeen) continue;
    const double inPlay = std::chrono::duration<double>(p->digestAt - p->joinedAt).count();
    const double atIdle = std::chrono::duration<double>(p->endedAt - p->digestAt).count();
    if (inPlay <= 0 || atIdle <= 0) continue;
    auto add = [](double* to, const testsupport::LossyRelay::Counts& u0, const testsupport::LossyRelay::Counts& u1,
                  const testsupport::LossyRelay::Counts& d0, const testsupport::LossyRelay::Counts& d1, double sec) {
      to[0] += static_cast<double>(u1.forwarded - u0.forwarded) / sec;
      to[1] += static_cast<double>(u1.forwardedBytes - u0.forwardedBytes) / sec;
      to[2] += static_cast<double>(d1.forwarded - d0.forwarded) / sec;
      to[3] += static_cast<double>(d1.forwardedBytes - d0.forwardedBytes) / sec;
      to[4] += static_cast<double>(u1.streamBytes - u0.streamBytes) / sec;
      to[5] += static_cast<double>(d1.streamBytes - d0.streamBytes) / sec;
      to[6] += static_cast<double>(u1.streamSegments - u0.streamSegments) / sec;
      to[7] += static_cast<double>(d1.streamSegments - d0.streamSegments) / sec;
    };
    add(f.play, p->upJoin, p->upDigest, p->downJoin, p->downDigest, inPlay);
    add(f.idle, p->upDigest, p->upEnd, p->downDigest, p->downEnd, atIdle);
    ++f.links;
  }
  fs::remove_all(dir);
  return true;
}

void ChangeToAppearance(benchmark::State& state) {
  const double loss = static_cast<double>(state.range(0)) / 100.0;
  Latencies all;
  LinkFigures f;
  for (auto _ : state)
    if (!latencySession(state, loss, loss > 0 ? "lossy" : "clean", all, f)) return;
  if (!bench::require(state, !all.fromChange.empty(), "no change appeared on another game")) return;
  state.counters["median_ms"] = percentile(all.fromChange, 0.5);
  state.counters["p99_ms"] = percentile(all.fromChange, 0.99);
  state.counters["host_median_ms"] = percentile(all.onHost, 0.5);
  state.counters["host_p99_ms"] = percentile(all.onHost, 0.99);
  state.counters["joiners_median_ms"] = percentile(all.onJoiners, 0.5);
  state.counters["joiners_p99_ms"] = percentile(all.onJoiners, 0.99);
  state.counters["send_median_ms"] = percentile(all.fromSend, 0.5);
  state.counters["send_p99_ms"] = percentile(all.fromSend, 0.99);
  state.counters["appearances"] = static_cast<double>(all.fromChange.size());
  state.counters["missing"] = static_cast<double>(all.missing);
  const char* names[8] = {"up_dgram_s",      "up_B_s",          "down_dgram_s",    "down_B_s",
                          "up_stream_B_s",   "down_stream_B_s", "up_stream_seg_s", "down_stream_seg_s"};
  for (int i = 0; i < 8 && f.links > 0; ++i) {
    state.counters[std::string("play_") + names[i]] = f.play[i] / f.links;
    state.counters[std::string("idle_") + names[i]] = f.idle[i] / f.links;
  }
}
BENCHMARK(ChangeToAppearance)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

// The clean ChangeToAppearance session run in turns with today's streams and
// with the streams as they ran before (CRAGMERE_NET_NODELAY=0 in every
// program's environment: Nagle's delay on, each write sent as it comes),
// `rounds` sessions each, who goes first alternating by round: the stream's
// data segments per link per second in play each way, the median over each
// way's sessions (`now_up_seg_s`, `old_up_seg_s`, ...), and `ratio_up` /
// `ratio_down`, today's over the old (the goal: at most 1.3), beside each
// way's joined-to-joined median and p99 (`now_joiners_median_ms`, ...).
void StreamSegmentsAgainstTheOldStream(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));
  std::vector<double> segs[2][2];  // [old?][down?]
  Latencies lat[2];
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int old = (k + round) % 2;
        if (old)
          ::setenv("CRAGMERE_NET_NODELAY", "0", 1);
        else
          ::unsetenv("CRAGMERE_NET_NODELAY");
        LinkFigures f;
        const bool ran = latencySession(state, 0.0, old ? "old-stream" : "stream", lat[old], f);
        ::unsetenv("CRAGMERE_NET_NODELAY");
        if (!ran) return;
        if (f.links == 0) continue;
        segs[old][0].push_back(f.play[6] / f.links);
        segs[old][1].push_back(f.play[7] / f.links);
      }
    }
  }
  for (int old = 0; old < 2; ++old)
    if (!bench::require(state, !segs[old][0].empty() && !lat[old].onJoiners.empty(), "a session gave no figures"))
      return;
  const char* way[2] = {"now_", "old_"};
  for (int old = 0; old < 2; ++old) {
    state.counters[std::string(way[old]) + "up_seg_s"] = medianOf(segs[old][0]);
    state.counters[std::string(way[old]) + "down_seg_s"] = medianOf(segs[old][1]);
    state.counters[std::string(way[old]) + "joiners_median_ms"] = percentile(lat[old].onJoiners, 0.5);
    state.counters[std::string(way[old]) + "joiners_p99_ms"] = percentile(lat[old].onJoiners, 0.99);
  }
  state.counters["ratio_up"] = medianOf(segs[0][0]) / medianOf(segs[1][0]);
  state.counters["ratio_down"] = medianOf(segs[0][1]) / medianOf(segs[1][1]);
  state.counters["sessions_each"] = static_cast<double>(segs[0][0].size());
}
BENCHMARK(StreamSegmentsAgainstTheOldStream)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
