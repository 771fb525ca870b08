#pragma once
// A vehicle ability that a worn item grants: read from an "ability"
// element, with its hotkey (the "hotkey" attribute minus one; -1 without
// one) and the item definition that grants it.
//
// Interim: the record only; using abilities comes with the vehicles.

#include <cstdint>

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::world {

class Ability : public rt::Object {
 public:
  RT_CLASS(Ability)

  Ability(rt::Ref<orvexfl::IXml> xml, rt::Ref<rt::Object> item);
  explicit Ability(rt::EmptyTag) {}

  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<rt::Object> item;
  int32_t hotkey = -1;
};

}  // namespace mining::world
