#pragma once
// A bush definition ("bush" elements).
// Interim: the definition's id, health and view only; bushes come later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::types {

class BushInfo : public world::ObjectInfo {
 public:
  RT_CLASS(BushInfo)

  // Built from the definition's view: its "id" and "health".
  explicit BushInfo(rt::Ref<orvexfl::IXml> xml);
  explicit BushInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::world::types
