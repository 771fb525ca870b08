#pragma once
// An enemy definition ("enemy" elements).
// Interim: the definition's id, health and view only; enemies come later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {

class EnemyInfo : public world::ObjectInfo {
 public:
  RT_CLASS(EnemyInfo)

  // Built from the definition's view: its "id" and "health".
  explicit EnemyInfo(rt::Ref<orvexfl::IXml> xml);
  explicit EnemyInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::enemy
