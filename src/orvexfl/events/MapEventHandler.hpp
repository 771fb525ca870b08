#pragma once
// The interpreter of data files: an element whose name is in the action map
// is handed to that action (element, folder of the current node) and never
// makes the run wait; every other element is a base command. Action names
// are tested first, so an action named like a base command replaces it.
// Conditions and transitions apply before actions, as for every element.

#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace orvexfl::events {

class MapEventHandler : public EventHandler {
 public:
  // Runs over the view's elements; vars null: a new map from createVariables.
  // The caller calls start.
  MapEventHandler(const rt::Ref<IXml>& xml, rt::Ref<rt::DynStringMap> actionMap, rt::Ref<rt::DynStringMap> vars);
  explicit MapEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}  // blank instances

  // Element name -> function (rt::Xml element, rt::String folder).
  rt::Ref<rt::DynStringMap> action_map;

  bool handleNode(const rt::Xml& x) override;

  RT_CLASS(MapEventHandler)
};

}  // namespace orvexfl::events
