// The authority's rate bounds that follow from what play makes: the cells
// a second of digging breaks with the loaded tools, and the drops and
// pickups those cells make.
#include "mining/network/EventAuthority.hpp"

#include <algorithm>
#include <cstdint>

#include "mining/Iteration.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::network {

namespace {

// The count of the elements an iterator hands out.
int32_t countOf(const rt::Dynamic& it) {
  int32_t n = 0;
  if (it.isNull()) return 0;
  while (Iteration::hasNext(it)) {
    Iteration::next(it);
    ++n;
  }
  return n;
}

// The "dig" children of the first child named `name` (the sideways or the
// upward and downward strokes' extra cells).
int32_t digsOfFirst(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  static const rt::String kDig("dig");
  const rt::Dynamic it = xml->elementsNamed(rt::String(name));
  if (it.isNull() || !Iteration::hasNext(it)) return 0;
  const rt::Dynamic first = Iteration::next(it);
  if (rt::Ref<rt::Xml> x = first.as<rt::Xml>()) return countOf(rt::Dynamic(x->elementsNamed(kDig)));
  if (rt::Ref<orvexfl::IXml> ix = first.as<orvexfl::IXml>()) return countOf(ix->elementsNamed(kDig));
  return 0;
}

}  // namespace

int32_t EventAuthority::mostCellsPerStroke() {
  // A stroke mines its target, every "dig" child of the tool, and the
  // children of its first "horiz" (a sideways stroke) or "vert" (up or
  // down) element.
  int32_t most = 1;
  if (!item::ItemInfo::items) return most;
  for (const rt::Ref<item::ItemInfo>& info : item::ItemInfo::items->values()) {
    const rt::Ref<item::Equipment> tool = rt::as<item::Equipment>(info);
    if (!tool || !tool->xml) continue;
    const int32_t extra = countOf(tool->xml->elementsNamed(rt::String("dig")));
    const int32_t cells = 1 + extra + std::max(digsOfFirst(tool->xml, "horiz"), digsOfFirst(tool->xml, "vert"));
    most = std::max(most, cells);
  }
  return most;
}

int32_t EventAuthority::dugCellsPerSecond() {
  // Read again when the item registry changes (a reload of the data).
  static const void* readFor = nullptr;
  static int32_t readCount = -1;
  static int32_t cells = kStrokesPerSecond;
  const void* registry = item::ItemInfo::items.get();
  const int32_t count = item::ItemInfo::items ? item::ItemInfo::items->size() : 0;
  if (registry != readFor || count != readCount) {
    cells = kStrokesPerSecond * mostCellsPerStroke();
    readFor = registry;
    readCount = count;
  }
  return cells;
}

int32_t EventAuthority::dropsPerSecond() { return dugCellsPerSecond(); }

int32_t EventAuthority::pickupsPerSecond() { return dugCellsPerSecond() + kPlacementsPerSecond; }

}  // namespace mining::network
