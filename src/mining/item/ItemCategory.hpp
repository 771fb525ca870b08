#pragma once
// An item category ("itemType" data), keyed by id in a static registry.
//
// Interim: the registry and its loader only.

#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemCategory : public rt::Object {
 public:
  RT_CLASS(ItemCategory)

  ItemCategory() = default;
  explicit ItemCategory(const rt::Ref<rt::Xml>& xml);

  rt::String id;
  rt::Ref<rt::Xml> xml;

  static rt::Ref<rt::StringMap<rt::Ref<ItemCategory>>> types;
  // The category of "type" "none", and the one declared as the default.
  static rt::Ref<ItemCategory> none;
  static rt::Ref<ItemCategory> default_type;

  // Registers a category ("Overwrite Item Type: " + id when the id is taken).
  static rt::Ref<ItemCategory> load(const rt::Ref<rt::Xml>& xml);
  // The category of that id, or null.
  static rt::Ref<ItemCategory> get(const rt::String& id);
  static void reset();
};

}  // namespace mining::item
