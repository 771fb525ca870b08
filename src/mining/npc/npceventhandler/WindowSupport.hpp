#pragma once
// What the builders of the script windows share (station, prompt and trading
// windows): the element as a data view, the current text of an observable,
// and the accept callback that makes the element's children the script's
// next elements. Included by those sources only.

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc::window_detail {

// The element with the data path of the handler's current element, as the
// windows that read their definition from it take it.
inline rt::Ref<orvexfl::XmlPath> elementPath(NPCEventHandler& h, const rt::Xml& x) {
  return rt::make<orvexfl::XmlPath>(x.wrap(x.node()), h.nodePath());
}

// Whether the element has at least one child element.
inline bool hasChildElements(const rt::Xml& x) {
  for (const pugi::xml_node& child : x.node().children())
    if (child.type() == pugi::node_element) return true;
  return false;
}

// The text an observable holds now (null for none).
inline rt::String textOf(const rt::Ref<orvex::common::mutables::Mutable>& m) {
  return m ? m->get().toStringOrNull() : rt::String();
}

// A callback, whatever it is called with, that enters the element's children
// in the handler: they become the next elements of the waiting script and
// run when the closing window continues it, before the elements after the
// window element.
inline rt::Ref<rt::Function> enterChildren(NPCEventHandler& h, const rt::Xml& x) {
  return handler_detail::captured({rt::Dynamic(rt::Ref<NPCEventHandler>(&h)), rt::Dynamic(x.wrap(x.node()))},
                                  [](const rt::DynArray& c, rt::Args) {
                                    auto handler = c.get(0).as<NPCEventHandler>();
                                    auto element = c.get(1).as<rt::Xml>();
                                    if (!handler || !element) rt::throwNullReference();
                                    handler->enterChild(*element, rt::String(), nullptr);
                                    return rt::Dynamic();
                                  });
}

// The build ("build") or dismantle prompt of the element.
rt::Ref<rt::Object> buildPrompt(NPCEventHandler& h, const rt::Xml& x, NPCEventHandler::WindowArgs& args,
                                bool dismantle);

}  // namespace mining::npc::window_detail
