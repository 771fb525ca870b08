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

class ItemObjectInfo : public world::ObjectInfo {
 public:
  RT_CLASS(ItemObjectInfo)

  // Built from the definition's view: its "id" and "health".
  explicit ItemObjectInfo(rt::Ref<orvexfl::IXml> xml);
  explicit ItemObjectInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  // The "itemObject" elements added, in data order.
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> additional;
  void loadAdditional(const rt::Ref<rt::Xml>& x);
};

}  // namespace mining::item
