// The receiving side of an attack that travels with its definition
// (XmlAttackNetworkEvent): each of 1,000 messages, framed once as the sender
// frames it for the fighter's sequenced channel, is inflated, read into a
// blank event (the definition parsed, checked for resource names that climb
// and for its depth, and the attack rebuilt with its numbers) and asked
// whether it is valid, as the session does before running it. The definition
// is a typical one: three steps with effects, sounds and scripts.
// Goal: at most 20 ms of the main thread's processor time for the 1,000
// reads (the counter "ms_per_1000").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "runtime/Array.hpp"  // before Attack.hpp, which names rt::Array
#include "mining/enemy/Attack.hpp"
#include "mining/network/Server.hpp"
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

constexpr int32_t kReads = 1000;

const char* const kDefinition =
    "<attack damage='6' type='beam' animation='swipe' range='2.5' cost='3' cooldown='40' sfx='claw'>"
    "<pre animation='windup' sfx='sounds/growl.ogg'><action>this.rage = this.rage + 1</action></pre>"
    "<cont animation='swipe' element='fire'><effect id='flame' offsetX='8' image='{core}/fx/flame.png'/>"
    "<projectile id='spark' speed='4' count='3'/></cont>"
    "<post><action>this.rage = 0</action><include id='scripts/after_swipe.xml'/></post></attack>";

void BM_XmlAttackRead1000(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = rt::make<mining::world::Area>(rt::String());
  auto fighter = rt::make<mining::world::Object>();
  area->addObject(fighter);
  if (fighter->__id < 0) fighter->__assignId();
  auto attack = rt::make<mining::enemy::Attack>(6, rt::String("beam"), rt::String("swipe"), 2.5, 3.0);
  attack->xml = rt::Xml::parseElement(rt::String(kDefinition));
  auto users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("ann"));
  auto sent = rt::make<ev::XmlAttackNetworkEvent>(fighter, attack, rt::String("cont"), 1, 1.0);
  std::vector<uint8_t> message;
  const bool framed =
      mining::network::Server::frame(sent, users, sent->getChannel(rt::String("ann"), users), message);
  // One read outside the timing: the message must come back as the attack.
  const auto readOne = [&]() -> rt::Ref<ev::XmlAttackNetworkEvent> {
    auto body = rt::io::Bytes::ofData(rt::io::Zlib::inflate(message.data(), message.size(), rt::io::Zlib::Format::Zlib));
    auto back = rt::make<ev::XmlAttackNetworkEvent>();
    back->read(rt::make<rt::io::BytesInput>(body), users);
    return back;
  };
  rt::Ref<ev::XmlAttackNetworkEvent> check = framed ? readOne() : nullptr;
  bench::require(state,
                 check && check->isValid() && check->attack->damage == 6 && check->attack->range == 40 &&
                     check->attack->cooldown == 40,
                 "the attack did not read back");
  double seconds = 0;
  int64_t runs = 0;
  size_t sink = 0;
  for (auto _ : state) {
    seconds += bench::threadSecondsOf([&] {
      for (int32_t i = 0; i < kReads; ++i) sink += readOne()->isValid() ? 1 : 0;
    });
    ++runs;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ms_per_1000"] = runs > 0 ? seconds * 1e3 / static_cast<double>(runs) : 0;
  state.counters["message_bytes"] = static_cast<double>(message.size());
  rt::Trace::setFunction(previous);
}

}  // namespace

BENCHMARK(BM_XmlAttackRead1000)->Unit(benchmark::kMillisecond);
