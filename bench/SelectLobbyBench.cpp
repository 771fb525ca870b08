// The lobby list of a running game opened over 500 lobbies, each named by
// the lobby service, every tenth flagged (its row carries the sticky icon):
// the list is made, put on the UI container and stepped one frame. Goal: at
// most 16 ms an opening, one frame at 60 frames a second (counter
// "ms_open"); the list made holds all 501 rows ("rows").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "gog/ILobbies.hpp"
#include "gog/Lobby.hpp"
#include "mining/Main.hpp"
#include "mining/network/SelectLobby.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Function.hpp"

namespace {

// A lobby service that names every lobby by its id.
class NamedLobbies : public rt::Object, public ::gog::ILobbies {
 public:
  rt::Ref<orvex::common::mutables::Mutable> lobbyName(const rt::String& lobby) override {
    auto m = rt::make<orvex::common::mutables::Mutable>();
    m->set(rt::Dynamic(rt::String("Game " + lobby.std())));
    return m;
  }
  void connectLobby(const rt::String&, const rt::String&) override {}
};

void stepFrame() {
  platform::Lib::advanceTime(20);
  platform::Lib::stage()->broadcastEnterFrame();
}

void BM_SelectLobbyOpen500(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto service = rt::make<NamedLobbies>();
    auto lobbies = rt::make<rt::Array<rt::Ref<::gog::Lobby>>>();
    auto flagged = rt::make<rt::Array<rt::String>>();
    for (int i = 0; i < 500; ++i) {
      const rt::String id(std::to_string(900000 + i));
      if (i % 10 == 0) flagged->push(id);
      lobbies->push(rt::make<::gog::Lobby>(rt::Ref<rt::Object>(service), id, flagged));
    }
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    bench::require(state, box != nullptr, "no UI container");
    double seconds = 0;
    int64_t openings = 0;
    int32_t rows = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      auto w = rt::make<mining::network::SelectLobby>(rt::Ref<rt::Object>(box), rt::String("Wren"), lobbies,
                                                      rt::fn([] {}));
      box->addDisplay(w, 2);
      stepFrame();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++openings;
      rows = w->list->list->get_numChildren();
      w->onCancel();
      for (int f = 0; f < 12; ++f) stepFrame();
    }
    state.counters["ms_open"] = seconds * 1e3 / static_cast<double>(openings);
    state.counters["rows"] = rows;
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_SelectLobbyOpen500)->Unit(benchmark::kMillisecond)->Iterations(5);
