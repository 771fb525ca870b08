#pragma once
// A joining game whose network thread is made but not run: the test plays
// the host as byte scripts over a scripted socket, drives the thread's
// passes by hand on a stepped clock and runs the main thread's side with
// `step`. The host's messages are built here the way a host builds them
// (mod list, refusal, new-character request, the players and the state,
// one deflated message per area, the end marker); `login` brings the game
// through the whole handshake as a returning player.

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/ClientThread.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/support/HeroPlayer.hpp"
#include "mining/network/support/RecordingSocket.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/PeerFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

namespace nettest {

using Bytes = std::vector<uint8_t>;

// The joining game's connection: reads come from the script, every send
// is kept (the stream whole, each datagram apart).
class ScriptedSocket : public RecordingSocket {
 public:
  int readReliable(std::span<uint8_t> buffer) override { return take(toRead, buffer); }
  int readUnreliable(std::span<uint8_t> buffer) override { return take(toReadDatagrams, buffer); }
  std::deque<Bytes> toRead, toReadDatagrams;

 private:
  // What fits the reader's buffer; the rest of a longer chunk comes next.
  static int take(std::deque<Bytes>& q, std::span<uint8_t> buffer) {
    if (q.empty()) return 0;
    Bytes& b = q.front();
    const size_t n = std::min(b.size(), buffer.size());
    std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin());
    if (n == b.size())
      q.pop_front();
    else
      b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
  }
};

class JoinFixture : public areatest::LocalGameFixture {
 public:
  static rt::Ref<mining::Player> player(int x = 0) { return heroPlayer(x); }

  // ---- The host's messages ----
  static Bytes modList(const std::vector<std::string>& keys) {
    auto out = rt::make<rt::io::BytesOutput>();
    for (const std::string& k : keys) out->writeStr(rt::String(k));
    out->writeUInt16(0xFFFF);
    return out->data();
  }
  static Bytes deflated(const rt::Ref<rt::io::BytesOutput>& out) {
    const Bytes& raw = out->data();
    return rt::io::Zlib::deflate(raw.data(), raw.size(), rt::io::Zlib::Format::Zlib, 8);
  }
  // The players (null: an empty record) and a fresh shared state.
  static Bytes playerList(const std::vector<std::pair<std::string, rt::Ref<mining::Player>>>& players,
                          const rt::Ref<mining::State>& state = rt::make<mining::State>()) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeUInt16(81);
    for (const auto& [name, p] : players) {
      out->writeStr(rt::String(name));
      if (p)
        mining::network::Server::savePlayer(p, out);
      else
        out->writeUInt16(0xFFFF);
    }
    out->writeUInt16(0xFFFF);
    state->write(out);
    return deflated(out);
  }
  static Bytes areaRecord(const std::string& id, const rt::Ref<mining::world::Area>& area) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeStr(rt::String(id));
    {
      mining::world::Area::WritingIds ids;
      area->write(out);
    }
    return deflated(out);
  }
  static Bytes endMarker() { return {0xFF, 0xFF}; }

 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    clock.emplace();
    mining::network::ClientThread::autoRun = false;
    oldMaker_ = mining::network::ClientThread::makeSocket;
    mining::network::ClientThread::makeSocket = [this](const std::string& host, int port) {
      asked.emplace_back(host, port);
      if (refuseConnect) throw std::runtime_error("Unable to connect");
      return std::static_pointer_cast<orvex::network::ISocket>(socket);
    };
    // No mods here, so the mod check asks nothing and reloads nothing.
    oldMods_ = orvexfl::adv::ModHandler::mods;
    orvexfl::adv::ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
    mining::network::Server::setDisconnectReason("");
    mining::network::Client::failure = rt::String();
    areatest::AreaFixture::defineArea("<area id='start'/>");
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
    // What the host sends of its world: the "start" area, built here first.
    hostArea = areas->get(rt::String("start"));
  }
  void TearDown() override {
    if (mining::network::Client::instance) mining::network::Client::instance->onDisconnect();
    if (client) client->onDisconnect();
    client = nullptr;
    mining::network::Client::instance = nullptr;
    mining::network::ClientThread::autoRun = true;
    mining::network::ClientThread::makeSocket = oldMaker_;
    orvexfl::adv::ModHandler::mods = oldMods_;
    clock.reset();
    LocalGameFixture::TearDown();
  }

  // Starts joining as `name`: the socket opens and "np" goes out.
  void join(const std::string& name = "bo") {
    client = rt::make<mining::network::Client>(rt::String(name), rt::String("example.host"), -1);
    if (auto* t = client->thread()) t->open();
  }
  mining::network::ClientThread* thread() { return client ? client->thread() : nullptr; }
  // The host sends `messages`; the thread takes them and the main thread
  // runs what it posted.
  void host(const std::vector<Bytes>& messages) {
    for (const Bytes& m : messages) socket->toRead.push_back(peer_fixture::frame(m));
    step();
  }
  // One pass of the network thread, then the main thread's frame work.
  void step() {
    if (auto* t = thread()) t->pass();
    if (client) client->handle_frame();
    if (auto* t = thread()) t->drain();
  }
  // Stage frames (fades and the session's own frame work).
  static void frames(int n) {
    orvexfl::OrvexFL::frameTime = 1;
    for (int i = 0; i < n; ++i) platform::Lib::stage()->broadcastEnterFrame();
  }
  // The login's closing fade is confirmed: its callback runs at once.
  void endFade() {
    if (auto fade = client ? rt::as<orvexfl::transition::FadeOut>(client->loginFade) : nullptr) fade->onEmptySelect();
  }
  // The messages the joining game sent after its version tag.
  std::vector<Bytes> sentAfterTag() const {
    std::vector<Bytes> m = socket->messages();
    if (!m.empty()) m.erase(m.begin());
    return m;
  }
  // A returning player "bo" (at x) logs in beside the host "ann"; the
  // game is loaded and the thread started.
  rt::Ref<mining::Player> login(int x = 32) {
    rt::Ref<mining::Player> ann = player(0), bo = player(x);
    ann->__location_id = bo->__location_id = -1;
    const Bytes list = playerList({{"ann", ann}, {"bo", bo}});
    const Bytes area = areaRecord("start", hostArea);
    join("bo");
    host({modList({})});
    host({list, area, endMarker()});
    endFade();
    step();
    return mining::Main::running() ? rt::as<mining::Player>(mining::Main::running()->player) : nullptr;
  }

  std::optional<orvex::network::NetworkClock::Stepped> clock;
  std::shared_ptr<ScriptedSocket> socket = std::make_shared<ScriptedSocket>();
  std::vector<std::pair<std::string, int>> asked;
  bool refuseConnect = false;
  rt::Ref<mining::network::Client> client;
  rt::Ref<mining::world::Area> hostArea;

 private:
  std::function<std::shared_ptr<orvex::network::ISocket>(const std::string&, int)> oldMaker_;
  rt::Ref<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>> oldMods_;
};

}  // namespace nettest
