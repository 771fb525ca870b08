#include "mining/Main.hpp"

#include "Version.hpp"
#include "platform/geom/Point.hpp"
// ==== item-helpers ====
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Math.hpp"
// ==== end item-helpers ====

namespace mining {

// ==== start-up ====
Main::Main()
    : AdvApp(KELVANE_TITLE, "data/fonts/font.fnt", 256, 144, rt::make<platform::geom::Point>(16, 16), false, true, 1) {}

void Main::construct() {}
// ==== end start-up ====

// ==== frame-and-hooks ====
int32_t Main::getUILayer() { return UI_LAYER; }

int32_t Main::getTransitionLayer() { return TRANSITION_LAYER; }
// ==== end frame-and-hooks ====

// ==== front-end ====
// ==== end front-end ====

// ==== data-kinds ====
// ==== end data-kinds ====

// ==== named-events ====
// ==== end named-events ====

// ==== save-format ====
// ==== end save-format ====

// ==== slots ====
// ==== end slots ====

// ==== loading ====
// ==== end loading ====

// ==== remote-players ====
// ==== end remote-players ====

// ==== dropped-files ====
// ==== end dropped-files ====

// ==== item-helpers ====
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
  return rt::make<item::ItemMutable>(text, fallback)->get().toStringOrNull();
}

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
  return rt::Math::floor(a + (static_cast<double>(b) - a) * rt::Math::random());
}
// ==== end item-helpers ====

// ==== clock ====
// ==== end clock ====

// ==== input ====
// ==== end input ====

// ==== reload ====
// ==== end reload ====

}  // namespace mining

RT_REGISTER(mining::Main, "com.tamsinvoll.mining.Main", orvexfl::adv::AdvApp)
void mining::Main::__reflect(rt::ClassBuilder<mining::Main>& b) {
  using M = mining::Main;
  b.construct<>();
  // ==== start-up ====
  // ==== end start-up ====
  // ==== frame-and-hooks ====
  b.method("getUILayer", &M::getUILayer).method("getTransitionLayer", &M::getTransitionLayer);
  // ==== end frame-and-hooks ====
  // ==== front-end ====
  // ==== end front-end ====
  // ==== data-kinds ====
  // ==== end data-kinds ====
  // ==== named-events ====
  // ==== end named-events ====
  // ==== save-format ====
  // ==== end save-format ====
  // ==== slots ====
  // ==== end slots ====
  // ==== loading ====
  // ==== end loading ====
  // ==== remote-players ====
  // ==== end remote-players ====
  // ==== dropped-files ====
  // ==== end dropped-files ====
  // ==== item-helpers ====
  b.staticMethod("itemName", &M::itemName, rt::opt(rt::String()))
      .staticMethod("countMap", &M::countMap, rt::opt(rt::Dynamic()))
      .staticMethod("shuffle", &M::shuffle)
      .staticMethod("shuffleN", &M::shuffleN)
      .staticMethod("randInt", &M::randInt);
  // ==== end item-helpers ====
  // ==== clock ====
  // ==== end clock ====
  // ==== input ====
  // ==== end input ====
  // ==== reload ====
  // ==== end reload ====
  (void)sizeof(M);
}
