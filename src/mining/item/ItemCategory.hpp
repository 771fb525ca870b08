#pragma once
// An item category ("itemtype" data): its place in the display order, the
// tile of its inventory tab, the action its items get first, and the
// defaults of its items' "canStore", "showCount" and "syncPlayers".
//
// Statics: the registry by id (`types`), the display order (`type_array`),
// the default category, and two built-in categories that are in neither:
// `none` (items of type "none") and `VEHICLE` (the vehicle tab).

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemCategory : public rt::Object {
 public:
  RT_CLASS(ItemCategory)

  ItemCategory(int32_t index, rt::String id, rt::String icon, rt::String action, bool canStore = true,
               bool showCount = true, bool syncPlayers = false);
  explicit ItemCategory(rt::EmptyTag) {}

  int32_t index = 0;
  rt::String id;
  bool syncPlayers = false;
  rt::String icon;
  rt::String action;
  bool canStore = true;
  bool showCount = true;

  static rt::Ref<ItemCategory> none;
  static rt::Ref<ItemCategory> VEHICLE;
  static rt::Ref<rt::StringMap<rt::Ref<ItemCategory>>> types;
  static rt::Ref<rt::Array<rt::Ref<ItemCategory>>> type_array;
  static rt::Ref<ItemCategory> default_type;

  // Registers a category, or updates the one of that id in place
  // ("Overwrite Item Type: " + id); "before" places a new one in front of a
  // registered category, "default"="true" makes it the default.
  static void load(const rt::Ref<rt::Xml>& xml);
  // Forgets the registry, the order and the default (the built-ins stay).
  static void reset();
};

}  // namespace mining::item
