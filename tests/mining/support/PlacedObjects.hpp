#pragma once
// Placed item objects for tests: an item defined from XML text, its item
// object definition (of a given kind) and objects of it made as the
// definition's `create` makes them, without needing the data files.

#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "runtime/ClassInfo.hpp"

namespace placed_objects {

// The item definition of `xml` (loaded as item data) and an item object
// definition of it whose `type` is `kind`.
inline rt::Ref<mining::world::ItemObjectInfo> definition(const std::string& xml, const char* kind = nullptr) {
  rt::Ref<mining::item::ItemInfo> item = playertest::defineItem(xml);
  auto info = rt::make<mining::world::ItemObjectInfo>(item);
  if (kind) info->type = rt::String(kind);
  return info;
}

// An object of class T of the definition at (x, y) pixels, in no area.
template <class T>
rt::Ref<T> make(const rt::Ref<mining::world::ItemObjectInfo>& info, double x = 0, double y = 0) {
  return rt::create<T>(rt::Ref<mining::world::ObjectInfo>(info), x, y);
}

}  // namespace placed_objects
