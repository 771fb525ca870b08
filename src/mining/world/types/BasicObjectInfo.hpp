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

  // The object layer a layer name stands for: "back" 0, "bush" and "tree" 1,
  // "item" 2, "enemy" 4, "trap" 5, "player" 6, "top" 7. Any other name (or
  // none) is the NPC layer 3; with `anyLayer` only "npc" is 3 and the rest
  // give -1, which tests take as "an object of any layer".
  static int32_t parseLayer(const rt::String& name, bool anyLayer = false);
};

}  // namespace mining::world::types
