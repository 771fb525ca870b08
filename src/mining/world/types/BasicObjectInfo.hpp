#pragma once
// The definition of a plain placeable object ("object" elements).
// Interim: the definition's id, health and view only; placing comes later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::types {

class BasicObjectInfo : public world::ObjectInfo {
 public:
  RT_CLASS(BasicObjectInfo)

  // Built from the definition's view: its "id" and "health".
  explicit BasicObjectInfo(rt::Ref<orvexfl::IXml> xml);
  explicit BasicObjectInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::world::types
