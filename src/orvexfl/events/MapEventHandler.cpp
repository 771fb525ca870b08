/*
 * Gives a run over the elements of a view, where a node's name decides between a caller's function
 * and the base interpreter. The constructor hands the view's elements to EventHandler, which keeps
 * the run's state; handleNode then takes one node at a time.
 */
#include "orvexfl/events/MapEventHandler.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::events {

namespace {

// Called in the base class initializer, so a null view throws before EventHandler is built.
rt::Dynamic elementsOf(const rt::Ref<IXml>& xml) {
  if (!xml) rt::throwNullReference();
  return xml->elements();
}

}  // namespace

MapEventHandler::MapEventHandler(const rt::Ref<IXml>& xml, rt::Ref<rt::DynStringMap> actionMap,
                                 rt::Ref<rt::DynStringMap> vars)
    : EventHandler(elementsOf(xml), nullptr, std::move(vars)), action_map(std::move(actionMap)) {}

bool MapEventHandler::handleNode(const rt::Xml& x) {
  // The type is tested before the action map, so a text node throws even when there is no map.
  if (!x.isElement())
    rt::throwString(rt::String(std::string("Bad node type, expected Element but found ") + rt::Xml::typeName(x.nodeType())));
  if (action_map) {
    const rt::String name = x.get_nodeName();
    if (const rt::Dynamic* action = action_map->find(name)) {
      rt::callFunction(*action, {rt::Dynamic(const_cast<rt::Xml*>(&x)), rt::Dynamic(nodePath())});
      return false;
    }
  }
  return EventHandler::handleNode(x);
}

RT_REGISTER(MapEventHandler, "com.tamsinvoll.orvexfl.events.MapEventHandler", EventHandler)
void MapEventHandler::__reflect(rt::ClassBuilder<MapEventHandler>& b) {
  b.ctor<rt::Ref<IXml>, rt::Ref<rt::DynStringMap>, rt::Ref<rt::DynStringMap>>()
      .field("action_map", &MapEventHandler::action_map)
      .rawMethod(
          "handleNode",
          [](MapEventHandler& h, rt::Args a) {
            rt::Ref<rt::Xml> x = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
            // handleNode takes a reference, so a null argument from a script has to be stopped
            // here.
            if (!x) rt::throwNullReference();
            return rt::Dynamic(h.handleNode(*x));
          },
          1);
}

}  // namespace orvexfl::events
