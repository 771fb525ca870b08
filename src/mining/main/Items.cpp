// Item helpers for scripts: item names, list counts, shuffling, random integers.
#include "mining/Main.hpp"

#include "mining/main/Internal.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Math.hpp"

#include <cstdint>

namespace mining {

using rt::Dynamic;
using rt::String;
using main_detail::fn;

// A known item is looked up by its name attribute, first as a title and then under item.names,
// where the id steps in for a missing name. An unknown id is itself tried as a title. No text, or
// an empty one, gives the fallback.
rt::String Main::itemName(const rt::String& id, const rt::String& fallback) {
  using orvex::common::Lang;
  rt::Ref<item::ItemInfo> info = id.isNull() ? nullptr : item::ItemInfo::get(id);
  rt::Ref<orvex::common::mutables::Mutable> text;
  if (info) {
    rt::String name = info->get_attr("name");
    text = Lang::getTextFromTitle(name);
    if (!text) text = Lang::getText("item.names", name.isNull() ? info->id : name);
  } else {
    text = Lang::getTextFromTitle(id);
  }
  if (!text) return fallback;
  rt::String shown = rt::make<item::ItemMutable>(text, rt::String())->get().toStringOrNull();
  return shown.isNull() || shown.empty() ? fallback : shown;
}

// Adds up the lengths of the lists in a map, or takes one list when a key is given. With a holding
// two entries and b one, a null key gives 3 and key a gives 2; values that are not arrays count as
// 0.
int32_t Main::countMap(const rt::Dynamic& map, const rt::Dynamic& key) {
  auto m = map.as<rt::MapBase>();
  if (!m) return 0;
  auto lengthOf = [](const rt::Dynamic& v) {
    auto a = v.as<rt::ArrayBase>();
    return a ? a->length() : 0;
  };
  if (!key.isNull()) return lengthOf(m->getDyn(key));
  int32_t n = 0;
  for (const rt::Dynamic& v : m->valuesDyn()) n += lengthOf(v);
  return n;
}

namespace {
rt::Dynamic standardRandom() {
  return rt::Dynamic(rt::fn([]() -> double { return rt::Math::random(); }));
}
}  // namespace

void Main::shuffle(const rt::Ref<rt::ArrayBase>& arr) { orvex::common::Utils::shuffle(arr, standardRandom()); }

void Main::shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n) {
  orvex::common::Utils::shuffleN(arr, n, standardRandom());
}

int32_t Main::randInt(int32_t a, int32_t b) {
  // The upper bound is left out: randInt(2, 5) gives 2, 3 or 4. Subtracting as double avoids an
  // int32 overflow for bounds far apart.
  return rt::Math::floor(a + (static_cast<double>(b) - a) * rt::Math::random());
}

}  // namespace mining
