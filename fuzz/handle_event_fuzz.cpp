// libFuzzer target: any bytes as an event message a peer sends the host, for
// every registered event code, on the stream (code byte first) or on a
// sequenced channel (the code in the channel's low byte). Decoding must
// execute a valid event or drop the message with a reported error, never
// crash; the handling slot is empty afterwards, and nothing an input leaves
// behind is lost (the leak check is on).
//
// Input: byte 0 picks the code among the registered ones, byte 1 the
// framing (even: the stream; odd: sequenced channel code + 256 × byte 2),
// the rest is the message.
//
// One game serves every input: it is made before the first and lives until
// the process ends. After each input every static is reset (what the event
// registered or changed goes with it), the game, its local player and the
// event table are put back, and the cycles the input's objects formed are
// collected: memory stays bounded, each input meets the game so (the player
// object keeps what events did to it), and nothing unreachable is left for
// the leak check. libFuzzer checks for leaks after inputs that allocate more
// than they free until it has tried 1000 times, and at the process's end.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_handle_event_fuzz fuzz/corpus/handle_event -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"

namespace {

// The game every input meets: a Main made blank, with a local player and
// nothing else, so that events that need more find their references
// unresolved and are invalid, or throw. Held here for the whole run (never
// freed: the process's end tears nothing down under a running fuzzer).
struct Game {
  rt::Ref<mining::Main> app;
  rt::Ref<mining::Player> player;
};

Game& game() {
  static Game* g = [] {
    auto* made = new Game;
    made->app = rt::as<mining::Main>(mining::Main::__staticClass().createEmpty());
    made->player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
    return made;
  }();
  return *g;
}

// Every static back to its start, then the game, its player and the event table in place again.
void reset() {
  using mining::network::Server;
  Game& g = game();
  rt::ClassInfo::resetAllStatics();
  Server::registerAll();
  orvexfl::Application::instance = g.app;
  g.app->player = g.player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mining::network::Server;
  if (!fuzz::accept(size, 1 << 12)) return -1;
  if (size < 3) return -1;
  static const bool ready = (reset(), true);
  (void)ready;
  std::vector<int32_t> codes;
  for (const auto& row : Server::table())
    if (Server::events->exists(row.code)) codes.push_back(row.code);
  if (codes.empty()) return -1;
  const int32_t code = codes[data[0] % codes.size()];
  const bool sequenced = (data[1] & 1) != 0;
  std::vector<uint8_t> message;
  if (!sequenced) message.push_back(static_cast<uint8_t>(code));
  message.insert(message.end(), data + 3, data + size);
  const int32_t channel = sequenced ? code + 256 * data[2] : -1;
  auto users = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{rt::String("ann"), rt::String("bob")});
  try {
    Server::handleEvent(message.data(), message.size(), nullptr, users, channel);
  } catch (...) {
    // handleEvent reports every failure itself; anything escaping is a fault.
    std::abort();
  }
  if (mining::network::event::NetworkEvent::handling) std::abort();
  // What the input made goes before the next one: statics first, then the
  // cycles that held each other once nothing else did.
  reset();
  rt::collectCycles();
  return 0;
}
