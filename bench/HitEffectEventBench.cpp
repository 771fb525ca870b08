// The hit-effect record as a receiving game reads it (`HitEffectEvent.read`,
// the body of OHitEffect after its object header): the attacker looked up,
// the element looked up, the definition text turned into a definition view
// and a new effect made over it, the point and scale read.
//
// BM_HitEffectEventRead: 1,000 reads of one record (an attacker, an element,
// a definition of about 200 bytes with a light inside, a point and a flipped
// scale) per iteration. The definition is parsed and checked once and kept
// by its text until the data is reloaded, so every later read takes the kept
// view. Goal: at most 20 µs a read (the counter "us_per_read"); the counter
// "us_first_read" is the first read of the text after a reload (parse, the
// folder check of its names, the view), for comparison.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <string>

#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

constexpr int kReads = 1000;

const char* const kDefinition =
    "<hitEffect tile=\"fx_burn\" animation=\"burn\" fps=\"20\" color=\"FF6010\" colorScale=\"1.5\" freeze=\"0.5\" "
    "min=\"2\" max=\"4\" sfx=\"burn_hit\" canFlip=\"true\"><light tile=\"glow\" color=\"FF8020\" flicker=\"true\"/>"
    "</hitEffect>";

void BM_HitEffectEventRead(benchmark::State& state) {
  using mining::world::HitEffectEvent;
  mining::world::Element::loadElement(rt::make<mining::world::Element>(rt::String("fire")));
  auto attacker = rt::make<mining::world::Object>();
  attacker->__assignId();
  auto effect = rt::make<mining::world::HitEffect>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(kDefinition)), rt::String("data/")),
      rt::Dynamic(attacker), mining::world::Element::get(rt::String("fire")));
  auto out = rt::make<rt::io::BytesOutput>();
  rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect, rt::Dynamic(40.0), rt::Dynamic(-8.0), true, 1.5)
      ->write(out);
  const rt::Ref<rt::io::Bytes> record = out->getBytes();

  // The first read after a reload parses the text; the ones after take it kept.
  mining::world::ObjectInfo::reset();
  rt::Ref<HitEffectEvent> first;
  const double firstSeconds =
      bench::threadSecondsOf([&] { first = HitEffectEvent::read(rt::make<rt::io::BytesInput>(record)); });
  bench::require(state, first && first->hitEffect && first->hitEffect->light && first->flip,
                 "the record did not read back as its effect");
  const rt::Ref<orvexfl::IXml> kept = first && first->hitEffect ? first->hitEffect->xml : nullptr;

  double seconds = 0;
  int64_t reads = 0;
  for (auto _ : state) {
    rt::Ref<HitEffectEvent> last;
    const double t0 = bench::threadSeconds();
    for (int i = 0; i < kReads; ++i) {
      last = HitEffectEvent::read(rt::make<rt::io::BytesInput>(record));
      benchmark::DoNotOptimize(last.get());
    }
    seconds += bench::threadSeconds() - t0;
    reads += kReads;
    bench::require(state, last && last->hitEffect && last->hitEffect->xml.get() == kept.get(),
                   "a read did not take the kept definition");
  }
  state.counters["us_per_read"] = reads > 0 ? seconds * 1e6 / static_cast<double>(reads) : 0;
  state.counters["us_first_read"] = firstSeconds * 1e6;

  // A reload forgets the kept definition: the next read parses again.
  mining::world::ObjectInfo::reset();
  rt::Ref<HitEffectEvent> again = HitEffectEvent::read(rt::make<rt::io::BytesInput>(record));
  bench::require(state, again && again->hitEffect && again->hitEffect->xml.get() != kept.get(),
                 "the kept definition outlived the reload");
  attacker->__recycleId();
  mining::world::Element::reset();
  mining::world::ObjectInfo::reset();
}
BENCHMARK(BM_HitEffectEventRead)->Unit(benchmark::kMillisecond);

}  // namespace
