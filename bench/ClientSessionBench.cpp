// The joining session: sending, idling, and the host's side of a login.
//
// BM_ClientSendQueuedEvents: 1,000 small events (a 4-byte value) framed on
// the main thread, posted to the network thread and written to its socket
// (goal: at most 5 ms for the 1,000, the counter "ms_per_1000").
//
// BM_ClientIdleJoined: a real host and a real joining game over loopback
// sockets, logged in, then idle for 2 s of wall time: the processor time of
// the joining game's network thread meanwhile as a share of one core (goal:
// below 1 %, the counter "cpu_percent").
//
// BM_HostLoginWorld20Areas: a returning player logs in to a host with 20
// live areas; the main thread's processor time for the login, which builds
// the players, the state and every area's deflated record (goal: at most
// 100 ms, the counter "ms_login").
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "BenchPlayer.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/network/Address.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/SocketServer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/ClassInfo.hpp"

namespace clientbench {

// A small event: one value.
class SmallEvent : public mining::network::event::NetworkEvent {
 public:
  RT_CLASS(SmallEvent)
  int32_t value = 0;
  int32_t getCode() const override { return 252; }
  void execute(mining::network::IConnection*) override {}
  void write(const rt::Ref<rt::io::Output>& out, const mining::network::event::Users&) override {
    out->writeInt32(value);
  }
  void read(const rt::Ref<rt::io::Input>& in, const mining::network::event::Users&) override {
    value = in->readInt32();
  }
};

// A socket that takes every byte and keeps only the count.
class SinkSocket : public orvex::network::ISocket {
 public:
  bool sendReliable(std::span<const uint8_t>, int, int len) override {
    bytes += len;
    return true;
  }
  bool sendUnreliable(std::span<const uint8_t>, int, int len) override {
    bytes += len;
    return true;
  }
  int readReliable(std::span<uint8_t>) override { return 0; }
  int readUnreliable(std::span<uint8_t>) override { return 0; }
  bool isConnected() override { return true; }
  void close() override {}
  int64_t bytes = 0;
};

}  // namespace clientbench

RT_REGISTER(clientbench::SmallEvent, "com.tamsinvoll.mining.network.event.SmallEvent",
            mining::network::event::NetworkEvent)
void clientbench::SmallEvent::__reflect(rt::ClassBuilder<SmallEvent>& b) { b.ctor<>(); }

namespace {

using mining::network::Client;
using mining::network::ClientThread;
using mining::network::Server;
using mining::network::ServerThread;
using orvex::network::Address;

rt::Ref<mining::Main> game() {
  auto app = rt::as<mining::Main>(mining::Main::__staticClass().createEmpty());
  orvexfl::Application::instance = app;
  return app;
}

void BM_ClientSendQueuedEvents(benchmark::State& state) {
  constexpr int kEvents = 1000;
  rt::Ref<mining::Main> app = game();
  auto sink = std::make_shared<clientbench::SinkSocket>();
  const bool oldRun = ClientThread::autoRun;
  auto oldMaker = ClientThread::makeSocket;
  ClientThread::autoRun = false;
  ClientThread::makeSocket = [&](const std::string&, int) -> std::shared_ptr<orvex::network::ISocket> { return sink; };
  auto client = rt::make<Client>(rt::String("bo"), rt::String("host"), -1);
  const bool opened = client->thread() && client->thread()->open();
  auto e = rt::make<clientbench::SmallEvent>();
  e->value = 7;
  const rt::Dynamic event(e);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const int64_t before = sink->bytes;
    const double t0 = bench::threadSeconds();
    for (int i = 0; i < kEvents; ++i) client->sendEvent(event);
    client->thread()->drain();
    seconds += bench::threadSeconds() - t0;
    ++runs;
    bench::require(state, sink->bytes - before == kEvents * 7, "not every event was written");
  }
  bench::require(state, opened, "the session did not open");
  state.counters["ms_per_1000"] = runs > 0 ? seconds * 1e3 / static_cast<double>(runs) : 0;
  client->onDisconnect();
  ClientThread::autoRun = oldRun;
  ClientThread::makeSocket = oldMaker;
  orvexfl::Application::instance = nullptr;
}
BENCHMARK(BM_ClientSendQueuedEvents)->Unit(benchmark::kMillisecond);

// A host over loopback whose players are the host "ann" in its live area
// "cave" and the returning players named; `areas` live areas besides.
struct LoopbackHost {
  orvex::network::SocketServer* listening = nullptr;
  std::function<std::unique_ptr<orvex::network::ISocketServer>()> oldMaker;
  rt::Ref<Server> host;
  rt::Ref<mining::Player> hostPlayer;

  void prepare(const rt::Ref<mining::Main>& app, const std::vector<const char*>& names, int areas) {
    hostPlayer = benchsupport::benchPlayer(0, "<player id=\"hero\"/>");
    rt::Ref<mining::world::Area> cave = hostPlayer->getArea();
    cave->__assignId();
    for (int i = 0; i < areas; ++i) {
      const std::string id = "field" + std::to_string(i);
      mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String("<area id=\"" + id + "\"/>")), rt::String("")));
      rt::Ref<mining::world::Area> a = hostPlayer->areas->get(rt::String(id));
      for (int32_t c = 0; a && c < 512; ++c) a->setTile(c & 31, c >> 5, -1, (c * 7919) % 13);
    }
    returning(app, names);
  }
  // The records of returning players, in the host's live area.
  void returning(const rt::Ref<mining::Main>& app, const std::vector<const char*>& names) {
    rt::Ref<mining::world::Area> cave = hostPlayer->getArea();
    if (cave->__id < 0) {
      // The host numbers its areas (a joiner in this process does not).
      rt::Ref<Client> joiner = Client::instance;
      Client::instance = nullptr;
      cave->__assignId();
      Client::instance = joiner;
    }
    auto heroType = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::_get(rt::String("hero")));
    app->remotePlayers = rt::make<rt::DynStringMap>();
    for (const char* name : names) {
      auto p = rt::make<mining::Player>(nullptr, heroType, rt::Dynamic(), rt::Dynamic());
      p->health = 10;
      p->__location_id = cave->__id;
      app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    }
  }
  bool start(const rt::Ref<mining::Main>& app) {
    app->player = hostPlayer;
    oldMaker = ServerThread::makeSocketServer;
    ServerThread::makeSocketServer = [this] {
      auto s = std::make_unique<orvex::network::SocketServer>(Address::loopback());
      listening = s.get();
      return s;
    };
    host = rt::make<Server>(rt::String("ann"), 0);
    return host->start(hostPlayer);
  }
  int port() {
    for (int i = 0; i < 500 && (!listening || listening->port() <= 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return listening ? listening->port() : 0;
  }
  void stop() {
    if (host) host->stop();
    host = nullptr;
    if (oldMaker) ServerThread::makeSocketServer = oldMaker;
  }
};

void BM_ClientIdleJoined(benchmark::State& state) {
  rt::Ref<mining::Main> app = game();
  auto oldMods = orvexfl::adv::ModHandler::mods;
  orvexfl::adv::ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
  LoopbackHost h;
  h.prepare(app, {"bo"}, 0);
  std::atomic<int> port{0};
  auto oldSocket = ClientThread::makeSocket;
  ClientThread::makeSocket = [&](const std::string& host, int) -> std::shared_ptr<orvex::network::ISocket> {
    for (int i = 0; i < 2000 && port.load() <= 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return orvex::network::DefaultSocket::connect(host, port.load(), Address::loopback());
  };
  // The joiner first (it leaves any running game), then the host's game.
  auto client = rt::make<Client>(rt::String("bo"), rt::String("127.0.0.1"), -1);
  h.returning(app, {"bo"});
  const bool started = h.start(app);
  port.store(h.port());
  auto frames = [&](double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (h.host) h.host->handle_frame();
      client->handle_frame();
      if (auto fade = rt::as<orvexfl::transition::FadeOut>(client->loginFade)) fade->onEmptySelect();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  };
  frames(1.0);
  const bool joined = started && client->thread() && client->thread()->started.load();
  double share = 0;
  for (auto _ : state) {
    if (!joined) break;
    const double t0 = client->thread()->cpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    frames(2.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    share = client->thread() ? 100.0 * (client->thread()->cpuSeconds() - t0) / wall : 0;
  }
  bench::require(state, joined, "the game did not join");
  state.counters["cpu_percent"] = share;
  client->onDisconnect();
  h.stop();
  ClientThread::makeSocket = oldSocket;
  orvexfl::adv::ModHandler::mods = oldMods;
  orvexfl::Application::instance = nullptr;
}
BENCHMARK(BM_ClientIdleJoined)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostLoginWorld20Areas(benchmark::State& state) {
  rt::Ref<mining::Main> app = game();
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) names.push_back("p" + std::to_string(i));
  std::vector<const char*> raw;
  for (const std::string& n : names) raw.push_back(n.c_str());
  LoopbackHost h;
  h.prepare(app, raw, 20);
  const bool started = h.start(app);
  const int port = h.port();
  double seconds = 0;
  int64_t logins = 0;
  bool complete = true;
  size_t next = 0;
  for (auto _ : state) {
    if (!started || next >= names.size()) break;
    // One returning player per run; the host's main thread is timed while
    // it runs the login (the world built and handed to its thread).
    std::unique_ptr<orvex::network::DefaultSocket> sock;
    for (int attempt = 0; attempt < 50 && !sock; ++attempt) {
      try {
        sock = orvex::network::DefaultSocket::connect("127.0.0.1", port, Address::loopback());
      } catch (...) {
      }
    }
    if (!sock) {
      complete = false;
      break;
    }
    struct Peer : orvex::network::OrvexClient {
      using OrvexClient::OrvexClient;
      bool ended = false;
      void onMessage(std::vector<uint8_t> m) override {
        if (m.size() == 2 && m[0] == 0xFF && m[1] == 0xFF) ended = true;
      }
    } peer(std::shared_ptr<orvex::network::ISocket>(sock.get(), [](auto*) {}));
    const std::string tag = "np";
    const std::string& name = names[next++];
    peer.sendReliable(std::span(reinterpret_cast<const uint8_t*>(tag.data()), tag.size()));
    peer.sendReliable(std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!peer.ended && std::chrono::steady_clock::now() < deadline) {
      const double t0 = bench::threadSeconds();
      h.host->handle_frame();
      seconds += bench::threadSeconds() - t0;
      peer.updateTimeout(0.002);
    }
    complete = complete && peer.ended;
    ++logins;
    sock->close();
    // The departure runs before the next login.
    for (int i = 0; i < 20; ++i) {
      h.host->handle_frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bench::require(state, started && complete && logins > 0, "a login did not complete");
  state.counters["ms_login"] = logins > 0 ? seconds * 1e3 / static_cast<double>(logins) : 0;
  h.stop();
  orvexfl::Application::instance = nullptr;
}
BENCHMARK(BM_HostLoginWorld20Areas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
