/*
 * Reads an "object" data element once, in the constructor, and afterwards serves as the shared
 * source for the objects made from it. `create` hands the definition itself to each new
 * BasicObject, so those objects refer to one set of loot tables and one light instead of copies.
 * An absent tile, action or animation stays null, and the code that uses the field has to test for
 * it.
 */
#include "mining/world/BasicObjectInfo.hpp"

#include "mining/world/BasicObject.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

namespace {

// Whether an iterator of elements yields at least one.
bool hasAny(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  // Only looks ahead. The caller asks for a fresh iterator when it builds the table.
  rt::Dynamic it = xml->elementsNamed(name);
  return !it.isNull() && orvex::common::iteratorHasNext(it);
}

}  // namespace

BasicObjectInfo::BasicObjectInfo(rt::Ref<orvexfl::IXml> x) : world::ObjectInfo(x) {
  static const rt::String kTile("tile"), kAnimation("animation"), kAction("action"), kLayer("layer"),
      kBlocking("blocking"), kLight("light"), kLoot("loot"), kLootSet("lootSet"), kTrue("true");
  tile = xml->get(kTile);
  animation = xml->get(kAnimation);
  action = xml->get(kAction);
  // Passing false turns a missing or unknown name into 3, so `layer` holds a value from 0 to 7 and
  // not the -1 meant for tests.
  layer = parseLayer(xml->get(kLayer), false);
  blocking = xml->get(kBlocking) == kTrue;
  if (rt::Ref<rt::Xml> l = firstChild(xml, kLight)) light = rt::make<LightInfo>(rt::Ref<rt::Object>(l));
  loot = rt::make<rt::Array<rt::Ref<LootHandler>>>();
  // Without this test an object with no plain loot would get an empty first table. Two "loot"
  // children and one "lootSet" of three give two tables, with two and three entries.
  if (hasAny(xml, kLoot)) loot->push(rt::make<LootHandler>(xml->elementsNamed(kLoot)));
  rt::Dynamic sets = xml->elementsNamed(kLootSet);
  if (!sets.isNull()) {
    while (orvex::common::iteratorHasNext(sets)) {
      rt::Ref<rt::Xml> set = orvex::common::iteratorNext(sets).as<rt::Xml>();
      if (!set) continue;
      loot->push(rt::make<LootHandler>(rt::Dynamic(set->elementsNamed(kLoot))));
    }
  }
}

rt::Ref<world::Object> BasicObjectInfo::create(rt::Dynamic x, rt::Dynamic y) {
  return rt::create<BasicObject>(rt::Ref<BasicObjectInfo>(this), x.toInt(), y.toInt());
}

rt::Dynamic BasicObjectInfo::createIcon() {
  if (tile.isNull()) return rt::Dynamic();
  return rt::Dynamic(tiles::Tile::get(tile));
}

rt::Dynamic BasicObjectInfo::getLoot(const rt::Ref<world::Element>& element) {
  (void)element;
  return rt::Dynamic();
}

int32_t BasicObjectInfo::parseLayer(const rt::String& name, bool anyLayer) {
  struct Named {
    const char* name;
    int32_t layer;
  };
  static constexpr Named kLayers[] = {{"back", 0}, {"bush", 1},   {"enemy", 4}, {"item", 2},
                                      {"player", 6}, {"top", 7}, {"trap", 5},   {"tree", 1}};
  if (!name.isNull()) {
    for (const Named& n : kLayers)
      if (name == rt::String(n.name)) return n.layer;
    if (name == rt::String("npc")) return 3;
  }
  return anyLayer ? -1 : 3;
}

}  // namespace mining::world

RT_REGISTER(mining::world::BasicObjectInfo, "com.tamsinvoll.mining.world.BasicObjectInfo", mining::world::ObjectInfo)
void mining::world::BasicObjectInfo::__reflect(rt::ClassBuilder<BasicObjectInfo>& b) {
  using I = BasicObjectInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("tile", &I::tile)
      .field("action", &I::action)
      .field("animation", &I::animation)
      .field("loot", &I::loot)
      .field("layer", &I::layer)
      .field("blocking", &I::blocking)
      .field("light", &I::light)
      .method("getLoot", &I::getLoot)
      .staticMethod("parseLayer", &I::parseLayer, rt::opt(rt::Dynamic(false)));
}
