// The host session: framing and handling events, and the cost of an idle
// host.
//
// BM_HostFrameAndHandleSmallEvents: 10,000 small events (a 4-byte value)
// framed for the stream and handled as received (decoded, checked,
// executed) per run (goal: at most 3 µs of processor time an event, the
// counter "us_per_event").
//
// BM_HostIdleWithThreePeers: a host thread over loopback sockets with three
// peers that logged in as returning players (each sent its world) and then
// send nothing, for 2 s of wall time: the processor
// time of the host thread meanwhile as a share of one core (goal: below
// 1 %, the counter "cpu_percent"; "process_percent" adds the main thread's
// frames).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "BenchPlayer.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/network/Address.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/SocketServer.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/ClassInfo.hpp"

namespace hostbench {

// A small event: one value, executed by counting.
class TickEvent : public mining::network::event::NetworkEvent {
 public:
  RT_CLASS(TickEvent)
  static inline int64_t executed = 0;
  int32_t value = 0;
  int32_t getCode() const override { return 251; }
  void execute(mining::network::IConnection*) override { executed += value; }
  void write(const rt::Ref<rt::io::Output>& out, const mining::network::event::Users&) override {
    out->writeInt32(value);
  }
  void read(const rt::Ref<rt::io::Input>& in, const mining::network::event::Users&) override {
    value = in->readInt32();
  }
};

}  // namespace hostbench

RT_REGISTER(hostbench::TickEvent, "com.tamsinvoll.mining.network.event.TickEvent",
            mining::network::event::NetworkEvent)
void hostbench::TickEvent::__reflect(rt::ClassBuilder<TickEvent>& b) { b.ctor<>().field("value", &TickEvent::value); }

namespace {

using mining::network::Server;
using mining::network::ServerThread;

// A game with a local player, as handleEvent asks.
rt::Ref<mining::Main> game() {
  auto app = rt::as<mining::Main>(mining::Main::__staticClass().createEmpty());
  orvexfl::Application::instance = app;
  app->player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  return app;
}

void BM_HostFrameAndHandleSmallEvents(benchmark::State& state) {
  constexpr int kEvents = 10000;
  rt::Ref<mining::Main> app = game();
  Server::events = Server::fill({{251, "TickEvent"}});
  auto users = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{rt::String("ann"), rt::String("bob")});
  auto e = rt::make<hostbench::TickEvent>();
  e->value = 1;
  std::vector<uint8_t> bytes;
  double seconds = 0;
  int64_t events = 0;
  for (auto _ : state) {
    hostbench::TickEvent::executed = 0;
    // Processor time of this thread: the work alone, also on a busy machine.
    const double t0 = bench::threadSeconds();
    for (int i = 0; i < kEvents; ++i) {
      Server::frame(e, users, 0, bytes);
      benchmark::DoNotOptimize(Server::handleEvent(bytes.data(), bytes.size(), nullptr, users, -1));
    }
    seconds += bench::threadSeconds() - t0;
    events += kEvents;
  }
  bench::require(state, hostbench::TickEvent::executed == kEvents, "not every event was handled");
  state.counters["us_per_event"] = events > 0 ? seconds * 1e6 / static_cast<double>(events) : 0;
  orvexfl::Application::instance = nullptr;
}
BENCHMARK(BM_HostFrameAndHandleSmallEvents)->Unit(benchmark::kMillisecond);

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_HostIdleWithThreePeers(benchmark::State& state) {
  using orvex::network::Address;
  rt::Ref<mining::Main> app = game();
  // The host stands in its live area "cave"; the three peers are returning
  // players of its type, so each login runs straight through to the world.
  rt::Ref<mining::Player> hostPlayer = benchsupport::benchPlayer(0, "<player id=\"hero\"/>");
  app->player = hostPlayer;
  rt::Ref<mining::world::Area> cave = hostPlayer->getArea();
  cave->__assignId();
  auto heroType = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::_get(rt::String("hero")));
  app->remotePlayers = rt::make<rt::DynStringMap>();
  const char* names[] = {"bob", "cid", "dan"};
  for (const char* name : names) {
    auto p = rt::make<mining::Player>(nullptr, heroType, rt::Dynamic(), rt::Dynamic());
    p->health = 10;
    p->__location_id = cave->__id;
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
  }
  orvex::network::SocketServer* listening = nullptr;
  auto old = ServerThread::makeSocketServer;
  ServerThread::makeSocketServer = [&] {
    auto s = std::make_unique<orvex::network::SocketServer>(Address::loopback());
    listening = s.get();
    return s;
  };
  auto host = rt::make<Server>(rt::String("ann"), 0);
  const bool started = host->start(rt::as<mining::Player>(app->player));
  auto frames = [&](double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      host->handle_frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  };
  frames(0.2);
  std::vector<std::unique_ptr<orvex::network::DefaultSocket>> peers;
  for (const char* name : names) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      try {
        peers.push_back(orvex::network::DefaultSocket::connect("127.0.0.1", listening->port(), Address::loopback()));
        break;
      } catch (...) {
      }
    }
    orvex::network::OrvexClient client(std::shared_ptr<orvex::network::ISocket>(peers.back().get(), [](auto*) {}));
    const std::string tag = "np";
    client.sendReliable(std::span(reinterpret_cast<const uint8_t*>(tag.data()), tag.size()));
    client.sendReliable(std::span(reinterpret_cast<const uint8_t*>(name), std::strlen(name)));
  }
  frames(0.8);
  bench::require(state, started && host->users()->length() == 4, "the three peers did not log in");
  double share = 0, process = 0;
  for (auto _ : state) {
    const double c0 = processSeconds(), t0 = host->thread()->cpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    frames(2.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    share = 100.0 * (host->thread()->cpuSeconds() - t0) / wall;
    process = 100.0 * (processSeconds() - c0) / wall;
  }
  state.counters["cpu_percent"] = share;
  state.counters["process_percent"] = process;
  host->stop();
  ServerThread::makeSocketServer = old;
  orvexfl::Application::instance = nullptr;
}
BENCHMARK(BM_HostIdleWithThreePeers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
