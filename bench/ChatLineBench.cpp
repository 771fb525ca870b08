// One chat line arriving in an open chat window: the line built (its markup
// with the sender's picture tag and coloured name), laid out once as wrapped
// formatted text and added to the window's list, which already holds its
// most lines (the oldest dropped, the list scrolled to the end). A session
// of three players; an 80-character message with a colour run.
// Goal: below 0.2 ms per line (the counter "ms_per_line").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/Server.hpp"

namespace {

using mining::network::ChatWindow;

void BM_ChatLineIntoTheWindow(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  mining::network::Server::instance = rt::make<mining::network::Server>();
  mining::network::Server::playerNames = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"ann", "bob", "cid"}) mining::network::Server::playerNames->push(rt::String(n));
  ChatWindow::toggle();
  rt::Ref<ChatWindow> w = ChatWindow::instance;
  if (bench::require(state, static_cast<bool>(w), "no chat window")) {
    const rt::String from("bob");
    std::string text = "anyone near the [color=ffaa22]eastern caves[/color]? I found iron but my pick is nearly gone";
    text.resize(80, '.');
    const rt::String message(text);
    for (int i = 0; i < ChatWindow::MAX_ROWS; ++i) ChatWindow::receiveMessage(from, message);
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    int64_t lines = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      ChatWindow::receiveMessage(from, message);
      spent += Clock::now() - t0;
      ++lines;
    }
    if (lines > 0)
      state.counters["ms_per_line"] =
          std::chrono::duration<double, std::milli>(spent).count() / static_cast<double>(lines);
    const controls::ListGrid& grid = *w->list->list;
    bench::require(state, grid.get_numChildren() == ChatWindow::MAX_ROWS, "the list did not keep its most lines");
  }
  ChatWindow::reset();
  mining::network::Server::instance = nullptr;
  mining::network::Server::playerNames = nullptr;
  session.end();
}
BENCHMARK(BM_ChatLineIntoTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
