#pragma once
// A tree definition ("tree" elements).
// Interim: the definition's id, health and view only; trees come later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::types {

class TreeInfo : public world::ObjectInfo {
 public:
  RT_CLASS(TreeInfo)

  // Built from the definition's view: its "id" and "health".
  explicit TreeInfo(rt::Ref<orvexfl::IXml> xml);
  explicit TreeInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::world::types
