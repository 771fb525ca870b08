// libFuzzer target: any bytes as an event message a peer sends the host, for
// every registered event code, on the stream (code byte first) or on a
// sequenced channel (the code in the channel's low byte). Decoding must
// execute a valid event or drop the message with a reported error, never
// crash; the handling slot is empty afterwards.
//
// Input: byte 0 picks the code among the registered ones, byte 1 the
// framing (even: the stream; odd: sequenced channel code + 256 × byte 2),
// the rest is the message.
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
#include "runtime/Throw.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// A game with a local player and nothing else: events that need more find
// their references unresolved and are invalid, or throw.
void setUp() {
  using mining::network::Server;
  rt::ClassInfo::resetAllStatics();
  Server::registerAll();
  auto app = rt::as<mining::Main>(mining::Main::__staticClass().createEmpty());
  orvexfl::Application::instance = app;
  app->player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mining::network::Server;
  if (!fuzz::accept(size, 1 << 12)) return -1;
  if (size < 3) return -1;
  try {
    setUp();
  } catch (const rt::Throw&) {
    return -1;
  }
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
  return 0;
}
