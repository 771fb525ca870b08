#pragma once
// The object definition an item makes for itself, so that any item can stand
// in the world as an `ItemObject` or one of its kinds. One exists for every
// item definition (under the item's id) and every item alias (under the alias
// id, its item carrying the alias's custom-name text); they live in the
// object-definition registry until the next data reload. Replacing one there
// is silent; an id held by another kind of definition keeps that definition.
//
// Attributes, read from the item element and from "itemObject" elements
// (`loadAdditional`); an absent attribute leaves its field as it was:
//   blocking   "true": the object blocks movers
//   type       which class `create` makes (on the item element the "object"
//              attribute always wins: it is applied last at construction)
//   tile       id of the tile showing the object
//   layer      layer name, as generic objects name them (unknown: 3)
//   animation  the tile animation the renderer plays
//   damage     integer, for kinds that hurt
//   capture    decimal; its sign flipped when captureType="spirit"
//   light      the first "light" child element
//
// `create` picks the class by `type`: "fuelable", "minecart", "powerplant",
// "sign", "smelter", "storehouse", "trap"; anything else a plain ItemObject.
// `place` creates the object and hands it to the caller's completion after
// giving a fuel holder the item's value, or once the player has typed a
// sign's text (a cancelled prompt places nothing).

#include <cstdint>

#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {
class ItemInfo;
class Item;
}  // namespace mining::item

namespace mining::world {

class Object;

class ItemObjectInfo : public ObjectInfo {
 public:
  RT_CLASS(ItemObjectInfo)

  // The definition of `item` under `id` (null: the item's id); its item has
  // value 0 and the custom-name text `name`. A null item throws "Null Object
  // Reference".
  explicit ItemObjectInfo(const rt::Ref<item::ItemInfo>& item, const rt::String& id = rt::String(),
                          const rt::String& name = rt::String());
  explicit ItemObjectInfo(rt::EmptyTag);
  ~ItemObjectInfo() override;

  static constexpr int32_t DEFAULT_LAYER = 2;

  // The item the objects stand for; its custom-name text carries the item's
  // parameters ("t" tile, "m" modifier, "a" alias).
  rt::Ref<item::Item> item;
  bool blocking = false;
  int32_t layer = DEFAULT_LAYER;
  rt::String type;
  rt::String tile;
  rt::String animation;
  int32_t damage = 0;
  // Negative for spirit captures.
  double capture = 0;
  rt::Ref<LightInfo> light;

  // The item definition, or null.
  rt::Ref<item::ItemInfo> itemInfo() const;
  // The item's custom-name text (its parameters), or null.
  rt::String itemName() const;

  // Applies the attribute table of the header.
  void loadXML(const rt::Ref<orvexfl::IXml>& xml);
  // The same, for "itemObject" data elements.
  void loadAdditional(const rt::Ref<orvexfl::IXml>& xml);
  // The same for a plain element (the "itemObject" loader's).
  void loadAdditionalElement(const rt::Ref<rt::Xml>& xml);

  // The new object of the class `type` selects at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The icon tile: the item's "t" parameter, the modifier's "icon", the item's
  // "icon" (each unregistered name logged and skipped); null when none.
  rt::Dynamic createIcon() override;

  // Creates the object at (x, y) and hands it to `onPlaced` (see the header).
  // A null completion throws "Null Function Pointer".
  void place(double x, double y, int32_t value, const rt::Ref<rt::Function>& onPlaced);
  // Gives a sign its text, then calls `onPlaced` with the object.
  static void setMessage(const rt::Ref<world::Object>& object, const rt::Ref<rt::Function>& onPlaced,
                         const rt::String& text);
};

}  // namespace mining::world
