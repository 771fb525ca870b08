#pragma once
// One action an item offers: its id, the name shown in choice lists (the id
// when none is given) and its element (null for an action without one).
//
// Interim: the record, the availability test and the description; `use`
// records each call in `uses` (when a test has set it); a "build" or
// "place" action puts a tile item on the free cell ahead (`Use::place`) and
// answers whether it did; every other action reports the item as not used up, until the
// item-action dispatcher is built.

#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {

class Use;

class Action : public rt::Object {
 public:
  RT_CLASS(Action)

  Action(rt::String id, rt::String name, rt::Ref<orvexfl::IXml> xml);
  explicit Action(rt::EmptyTag) {}

  rt::String id;
  rt::String name;
  rt::Ref<orvexfl::IXml> xml;

  // True without an element or an "enabled" attribute; otherwise "enabled"
  // run as a script with the variables, read as a Bool (a failing script is
  // reported and counts as false).
  bool conditionMet(const rt::Ref<rt::DynStringMap>& vars);
  // The "item.descriptions" text of the id, or null when there is none.
  rt::Ref<rt::Object> getDescription();

  // Every use run while not null (tests set it).
  static rt::Ref<rt::Array<rt::Ref<Use>>> uses;
  // Runs the prepared use; true when the item was used up.
  static bool use(const rt::Ref<Use>& use);
};

}  // namespace mining::item
