#pragma once
// The placed-object definition an item makes for itself. Data elements of
// the object kinds replace it without an overwrite line; "itemObject"
// elements add to it (loadAdditional).
// Interim: the additions are kept in order (`additional`); the item that makes
// the definition comes later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemInfo;

class ItemObjectInfo : public world::ObjectInfo {
 public:
  RT_CLASS(ItemObjectInfo)

  // Built from the definition's view: its "id" and "health".
  explicit ItemObjectInfo(rt::Ref<orvexfl::IXml> xml);
  // The definition of an item placed in the world: its id is `id`, or the
  // item's own when null; its objects hold an item with that custom name.
  ItemObjectInfo(rt::Ref<ItemInfo> item, const rt::String& id, rt::String name);
  ~ItemObjectInfo() override;

  rt::Ref<ItemInfo> item;
  rt::String name;

  // Placed item objects come with the placeable-object layer: none yet (null).
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  explicit ItemObjectInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  // The "itemObject" elements added, in data order.
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> additional;
  void loadAdditional(const rt::Ref<rt::Xml>& x);
};

}  // namespace mining::item
