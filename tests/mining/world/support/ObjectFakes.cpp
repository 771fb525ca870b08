/*
 * Builds simple world objects, their definitions and a limited inventory for tests. An XML text
 * becomes a registered definition, whose create reads the layer and passes on to thing, which
 * fills in the object's fields directly. The objects are returned without being put in an area.
 */
#include "mining/world/support/ObjectFakes.hpp"

#include <algorithm>

#include "mining/item/ItemData.hpp"
#include "mining/support/ModelFixture.hpp"

namespace objects_test {

// A missing layer attribute, or a definition without XML, gives layer 0; a layer that is not a
// number makes std::stoi throw.
rt::Ref<mining::world::Object> ThingInfo::create(rt::Dynamic x, rt::Dynamic y) {
  rt::String layer = xml ? xml->get(rt::String("layer")) : rt::String();
  return thing(rt::Ref<ThingInfo>(this), x.toFloat(), y.toFloat(), 16, 16, layer.isNull() ? 0 : std::stoi(layer.std()));
}

bool SmallInventory::addItems(const rt::Ref<mining::item::ItemInfo>& item, int32_t count, int32_t value,
                              const rt::String& name) {
  // Zero and negative counts skip the room check and go to the base class unchanged.
  if (count <= 0) return Inventory::addItems(item, count, value, name);
  int32_t held = 0;
  for (const rt::Ref<mining::item::ItemData>& s : items->values()) held += s ? s->count : 0;
  // With room 10 and 7 held, adding 5 passes on min(5, 3) = 3; with 12 held the negative space
  // becomes 0 and the call answers false without adding.
  const int32_t fits = std::max(0, std::min(count, room - held));
  return fits > 0 && Inventory::addItems(item, fits, value, name);
}

rt::Ref<ThingInfo> thingInfo(const std::string& xml) {
  auto info = rt::make<ThingInfo>(model_test::view(xml));
  mining::world::ObjectInfo::loadInfo(info);
  return info;
}

// Fractions are cut toward zero, so x 33.9 becomes 33. With y 48 and h 32, yTile is 48 + 32 - 16 =
// 64; at height 16 it equals y.
rt::Ref<Thing> thing(const rt::Ref<mining::world::ObjectInfo>& info, double x, double y, double w, double h,
                     int32_t layer) {
  auto t = rt::make<Thing>();
  t->info = info;
  t->xPos = static_cast<int32_t>(x);
  t->_width = static_cast<int32_t>(w);
  t->_height = static_cast<int32_t>(h);
  // (x, y) is the box's top-left corner; the base row lies below it.
  t->yTile = static_cast<int32_t>(y) + t->_height - 16;
  t->layer = layer;
  return t;
}

rt::Ref<mining::structure::StructureInfo> structureInfo(const std::string& xml) {
  auto info = rt::make<mining::structure::StructureInfo>(model_test::view(xml));
  mining::structure::StructureInfo::set(info->id, info);
  return info;
}

}  // namespace objects_test

RT_REGISTER(objects_test::Thing, "tests.objects.Thing", mining::world::Object)
void objects_test::Thing::__reflect(rt::ClassBuilder<objects_test::Thing>& b) {
  b.ctor<>().field("layer", &objects_test::Thing::layer);
}
RT_REGISTER(objects_test::ThingInfo, "tests.objects.ThingInfo", mining::world::ObjectInfo)
void objects_test::ThingInfo::__reflect(rt::ClassBuilder<objects_test::ThingInfo>&) {}
RT_REGISTER(objects_test::SmallInventory, "tests.objects.SmallInventory", mining::item::Inventory)
void objects_test::SmallInventory::__reflect(rt::ClassBuilder<objects_test::SmallInventory>& b) { b.ctor<>(); }
