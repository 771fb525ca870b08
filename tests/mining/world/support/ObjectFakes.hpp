#pragma once
// Small world-object kinds for the area tests: a plain object of a chosen
// layer and size that may offer an action, its definition (made from XML
// text, registered by id), structure definitions from XML text, and an
// inventory that holds a limited number of items.

#include <string>

#include "mining/item/Inventory.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace objects_test {

// A world object reporting `layer`; it offers `action` (null: none).
class Thing : public mining::world::Object {
 public:
  RT_CLASS(Thing)
  Thing() = default;
  int32_t layer = 0;
  bool player = false;
  rt::Dynamic action;
  int32_t getLayer() override { return layer; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>&) override { return action; }
  bool isPlayer(bool) override { return player; }
};

// Makes Things of its "layer" attribute, 16 x 16 pixels.
class ThingInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(ThingInfo)
  explicit ThingInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit ThingInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // No icon tile.
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
};

// An inventory that takes at most `room` items in all.
class SmallInventory : public mining::item::Inventory {
 public:
  RT_CLASS(SmallInventory)
  SmallInventory() = default;
  int32_t room = 0;
  // Additions beyond the room are cut to what fits.
  bool addItems(const rt::Ref<mining::item::ItemInfo>& item, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override;
};

// Registers a ThingInfo from the XML text (its "id" is the key).
rt::Ref<ThingInfo> thingInfo(const std::string& xml);
// A Thing of `info` with its box at (x, y), w x h pixels, on `layer`.
rt::Ref<Thing> thing(const rt::Ref<mining::world::ObjectInfo>& info, double x, double y, double w = 16,
                     double h = 16, int32_t layer = 0);
// Registers a structure definition from the XML text.
rt::Ref<mining::structure::StructureInfo> structureInfo(const std::string& xml);

}  // namespace objects_test
