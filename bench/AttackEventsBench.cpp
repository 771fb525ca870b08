// The two ways an attack start travels: by its place in the fighter's list
// (ArrayAttackNetworkEvent) and with its definition (XmlAttackNetworkEvent,
// deflated), for an attack of a typical definition (three steps with
// effects, sounds and a script). Each iteration frames 1,000 starts of each
// kind for the fighter's own sequenced channel, as the sender does, and reads
// each message back as the receiver does (inflating and parsing the
// definition for the second kind), one kind after the other.
// Goal: the index form costs at most a fifth of the definition form's
// processor time (the counter "ratio") and its message is at most a quarter
// of the definition's bytes ("bytes_ratio").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "runtime/Array.hpp"  // before Attack.hpp, which names rt::Array
#include "mining/enemy/Attack.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;

constexpr int32_t kStarts = 1000;

const char* const kDefinition =
    "<attack damage='6' type='melee' animation='swipe' range='2' cooldown='40' sfx='claw'>"
    "<pre animation='windup' sfx='growl'><action>this.rage = this.rage + 1</action></pre>"
    "<cont animation='swipe' element='fire'><effect id='flame' offsetX='8'/></cont>"
    "<post><action>this.rage = 0</action></post></attack>";

// Frames `e` for its channel and reads the message back into a blank of E;
// the message's size, or 0 when something failed.
template <class E>
size_t roundTrip(const rt::Ref<E>& e, const mining::network::event::Users& users) {
  const int32_t channel = e->getChannel(rt::String("ann"), users);
  std::vector<uint8_t> message;
  if (!mining::network::Server::frame(e, users, channel, message)) return 0;
  rt::Ref<rt::io::Bytes> body =
      e->compress() ? rt::io::Bytes::ofData(rt::io::Zlib::inflate(message.data(), message.size(),
                                                                  rt::io::Zlib::Format::Zlib))
                    : rt::io::Bytes::ofData(message.data(), message.size());
  auto back = rt::make<E>();
  back->read(rt::make<rt::io::BytesInput>(body), users);
  return back->isValid() ? message.size() : 0;
}

void BM_AttackStartByIndexVsByDefinition(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = rt::make<mining::world::Area>(rt::String());
  auto fighter = rt::make<mining::world::Object>();
  area->addObject(fighter);
  if (fighter->__id < 0) fighter->__assignId();
  auto attack = mining::enemy::Attack::readAll(
                    rt::Xml::parseElement(rt::String(std::string("<enemy>") + kDefinition + "</enemy>")))
                    ->get(0);
  auto users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("ann"));
  auto byIndex = rt::make<ev::ArrayAttackNetworkEvent>(fighter, 3, rt::String("cont"), 1, 1.0);
  auto whole = rt::make<ev::XmlAttackNetworkEvent>(fighter, attack, rt::String("cont"), 1, 1.0);
  const size_t indexBytes = roundTrip(byIndex, users);
  const size_t wholeBytes = roundTrip(whole, users);
  bench::require(state, indexBytes > 0 && wholeBytes > 0, "an attack start did not read back");
  double indexSeconds = 0, wholeSeconds = 0;
  size_t sink = 0;
  for (auto _ : state) {
    indexSeconds += bench::threadSecondsOf([&] {
      for (int32_t i = 0; i < kStarts; ++i) sink += roundTrip(byIndex, users);
    });
    wholeSeconds += bench::threadSecondsOf([&] {
      for (int32_t i = 0; i < kStarts; ++i) sink += roundTrip(whole, users);
    });
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio"] = wholeSeconds > 0 ? indexSeconds / wholeSeconds : 0;
  state.counters["bytes_ratio"] = wholeBytes ? static_cast<double>(indexBytes) / static_cast<double>(wholeBytes) : 0;
  state.counters["index_bytes"] = static_cast<double>(indexBytes);
  state.counters["definition_bytes"] = static_cast<double>(wholeBytes);
  state.counters["us_per_index_start"] =
      static_cast<double>(indexSeconds) * 1e6 / (static_cast<double>(state.iterations()) * kStarts);
  state.counters["us_per_definition_start"] =
      static_cast<double>(wholeSeconds) * 1e6 / (static_cast<double>(state.iterations()) * kStarts);
  rt::Trace::setFunction(previous);
}

}  // namespace

BENCHMARK(BM_AttackStartByIndexVsByDefinition)->Unit(benchmark::kMillisecond);
