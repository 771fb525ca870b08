/*
 * Reads one product definition into an item id, a count range, a growth time and a night flag,
 * then answers how many to yield and how long to grow. The count is scaled from draw, which uses
 * the shared random function when one is set. The time goes through modifiedTime, a static step
 * that FarmItem also calls with the stored time, so both get the same rounding and limits.
 */
#include "mining/item/FarmInfo.hpp"

#include <cmath>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

rt::Ref<rt::Function> FarmInfo::random;

namespace {

// An integer attribute: 1 when absent, 0 when it does not read as a number.
int32_t countAttr(const rt::Ref<rt::Xml>& e, const rt::String& name) {
  if (!e->exists(name)) return 1;
  const rt::String text = e->get(name);
  // An unreadable number gives 0, which the constructor then raises to 1 for the time but leaves
  // as 0 for min and max.
  if (text.isNull()) return 0;
  return rt::parseInt(text.view()).value_or(0);
}

std::string textOf(const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); }

}  // namespace

FarmInfo::FarmInfo(const rt::Ref<rt::Xml>& element, bool isAnimal, const rt::String& owner) {
  if (!element) rt::throwString(rt::kNullObjectReference);
  static const rt::String kItem("item"), kNight("night"), kMin("min"), kMax("max"), kTime("time");
  item = element->exists(kItem) ? element->get(kItem) : rt::String();
  night = element->exists(kNight) ? element->get(kNight) == rt::String("true") : isAnimal;
  min = countAttr(element, kMin);
  max = countAttr(element, kMax);
  time = countAttr(element, kTime);
  // A slot stores time x 200 in 16 bits, and a time below 1 would make the
  // product ready at once and its progress undefined.
  if (time > MAX_TIME || time < 1) {
    // A time of 328 would need 65,600, above the 65,535 that 16 bits hold.
    const int32_t kept = time > MAX_TIME ? MAX_TIME : 1;
    RT_TRACE(rt::Dynamic(rt::String("Warning: crop " + textOf(owner) + ", product " + textOf(item) + ": time " +
                                    std::to_string(time) + " is outside 1.." + std::to_string(MAX_TIME) +
                                    " (Max farm time is 327); it grows in " + std::to_string(kept))));
    time = kept;
  }
}

double FarmInfo::draw() {
  double r = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(r >= 0)) return 0;  // NaN and negatives
  // Stays just below 1, so that floor(draw x span) stops at span - 1.
  if (r >= 1) return 0.9999999999999999;
  return r;
}

int32_t FarmInfo::getCount() {
  if (max <= min) return min;
  // Doubles keep max - min + 1 from overflowing int32. With min 1 and max 2 the span is 2: a draw
  // of 0.4 gives 1 and a draw of 0.5 gives 2.
  const double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  const double n = static_cast<double>(min) + std::floor(draw() * span);
  return static_cast<int32_t>(std::fmin(n, static_cast<double>(max)));
}

int32_t FarmInfo::getTime(const rt::String& params) { return modifiedTime(time, params); }

int32_t FarmInfo::modifiedTime(int32_t time, const rt::String& params) {
  // For a time of 30, an efficiency of 4 gives ceil(7.5) = 8 and one of 0.5 gives 60.
  double t = time;
  if (!params.isNull()) {
    static const rt::String kEfficiency("efficiency");
    if (rt::Ref<orvexfl::IXml> mod = ItemInfo::getMod(params)) {
      if (mod->exists(kEfficiency)) {
        const rt::String text = mod->get(kEfficiency);
        const double efficiency = text.isNull() ? NAN : rt::parseFloat(text.view());
        // An efficiency that is not a number above 0 has no meaning as a
        // divisor: the product keeps its own time.
        if (efficiency > 0 && std::isfinite(efficiency)) t = std::ceil(t / efficiency);
      }
    }
  }
  if (!(t >= 1)) return 1;
  // Tested on the double before the cast, because a tiny efficiency gives a quotient beyond int32.
  if (t > MAX_TIME) return MAX_TIME;
  return static_cast<int32_t>(t);
}

}  // namespace mining::item

RT_REGISTER(mining::item::FarmInfo, "com.tamsinvoll.mining.item.FarmInfo", rt::Object)
void mining::item::FarmInfo::__reflect(rt::ClassBuilder<FarmInfo>& b) {
  using F = FarmInfo;
  b.ctor<rt::Ref<rt::Xml>, bool, rt::String>(rt::opt(rt::Dynamic()))
      .field("item", &F::item)
      .field("time", &F::time)
      .field("min", &F::min)
      .field("max", &F::max)
      .field("night", &F::night)
      .method("getCount", &F::getCount)
      .method("getTime", &F::getTime)
      .staticMethod("modifiedTime", &F::modifiedTime)
      .staticField("random", &F::random);
}
