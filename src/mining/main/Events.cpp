// Named events and procedures of definitions, and the on-load scripts.
#include "mining/Main.hpp"

#include "mining/Iteration.hpp"
#include "mining/main/Internal.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/CompoundIterator.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

#include <cstdint>

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;
using main_detail::fn;

namespace {

enum class ChildMatch { None, Maybe };

// Whether the view plainly has no child element of that name, answered by
// walking the parsed nodes without building iterators: the common case of
// an event a definition does not define (a worn item's "handleSecond" on
// every tick) then costs no allocation. Only the game's own view classes
// are looked through (exactly those classes, so a subclass's walk is never
// bypassed); anything else, and a missing layer or element (which throws
// on the full walk), answers Maybe and takes the full walk. Element
// children cannot be added or removed after parsing, but views are walked
// afresh on every call, so a reloaded or swapped definition is always seen.
ChildMatch childNamed(orvexfl::IXml* xml, const String& name) {
  if (!xml) return ChildMatch::Maybe;
  const rt::ClassInfo* cls = xml->__class();
  if (cls == &orvexfl::XmlPath::__staticClass()) {
    const rt::Ref<rt::Xml>& element = static_cast<orvexfl::XmlPath*>(xml)->xml;
    if (!element || !(element->isElement() || element->nodeType() == rt::Xml::Document))
      return ChildMatch::Maybe;
    const std::string_view wanted = name.view();
    for (pugi::xml_node c = element->node().first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && wanted == c.name()) return ChildMatch::Maybe;
    return ChildMatch::None;
  }
  if (cls == &orvexfl::XmlDual::__staticClass() || cls == &orvexfl::XmlDualReverse::__staticClass()) {
    auto* dual = static_cast<orvexfl::XmlDual*>(xml);
    if (childNamed(dual->first.get(), name) == ChildMatch::Maybe) return ChildMatch::Maybe;
    return childNamed(dual->second.get(), name);
  }
  if (cls == &orvexfl::EmptyXml::__staticClass()) return ChildMatch::None;
  return ChildMatch::Maybe;
}

}  // namespace

bool Main::mayHaveEvent(const rt::Ref<orvexfl::IXml>& xml, const String& name) {
  return xml && childNamed(xml.get(), name) != ChildMatch::None;
}

rt::Ref<rt::Object> Main::getEvent(const String& name, const rt::Ref<rt::Object>& player,
                                  const rt::Ref<orvexfl::IXml>& xml, const Dynamic& self,
                                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Object> local = getLocalPlayer();
  if (!player && !local) return nullptr;
  if (player && player != local) return nullptr;
  if (!xml) return nullptr;
  if (childNamed(xml.get(), name) == ChildMatch::None) return nullptr;
  // Each match's children, as a node iterator that keeps the match's path.
  const Dynamic matches = xml->elementPathsNamed(name);
  auto nodes = rt::make<rt::DynArray>();
  // Any view class (scripts' included) gives its own iterator, walked as a script walks it.
  while (Iteration::hasNext(matches)) {
    auto match = Iteration::next(matches).as<orvexfl::IXml>();
    if (match) nodes->push(match->elements());
  }
  if (nodes->length() == 0) return nullptr;
  auto iterator = rt::make<orvex::common::CompoundIterator>(rt::Reflect::iterator(Dynamic(nodes)));
  return rt::make<npc::NPCEventHandler>(Dynamic(iterator), player, self, onComplete, vars, Dynamic());
}

Dynamic Main::runEvent(const String& name, const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                       const Dynamic& self, const rt::Ref<rt::Function>& onComplete,
                       const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Function>& onStop) {
  auto handler = rt::as<npc::NPCEventHandler>(getEvent(name, player, xml, self, onComplete, vars));
  if (handler) {
    handler->onStop = onStop;
    return npc::NPCEventHandler::runAll(handler);
  }
  if (onComplete) return onComplete->call(rt::Args());
  return Dynamic();
}

Dynamic Main::runProcedure(const rt::Ref<rt::DynStringMap>& vars, const String& name,
                           const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Object>& player) {
  if (!vars) return Dynamic(false);
  auto proc = vars->get(name).as<orvexfl::IXml>();
  rt::Ref<rt::Object> who = player;
  if (!who) {
    const Dynamic p = vars->get(String("player"));
    if (rt::Ref<Player> asPlayer = p.as<Player>()) who = asPlayer;
  }
  if (!proc) return Dynamic(false);
  auto copy = rt::make<rt::DynStringMap>();
  ModHandler::copyVars(vars, copy);
  auto handler = rt::make<npc::NPCEventHandler>(proc->elements(), who, Dynamic(), onComplete, copy, Dynamic());
  return npc::NPCEventHandler::runAll(handler);
}

rt::Ref<rt::Function> Main::getProcedure(const rt::Ref<rt::DynStringMap>& vars, const String& name) {
  return fn([vars, name](rt::Args) {
    rt::Ref<world::Area> area = vars ? vars->get(String("area")).as<world::Area>() : nullptr;
    if (!area || !area->isActivePlayer()) return Dynamic(false);
    orvexfl::transition::ActionKeyScope actionKey(true);
    return runProcedure(vars, name, nullptr, nullptr);
  }, 0);
}

void Main::runNext(const rt::Ref<rt::Object>& player, const rt::Ref<rt::DynStringMap>& vars, int32_t index) {
  if (index < 0 || !ModHandler::onLoad || index >= ModHandler::onLoad->length()) return;
  rt::Ref<orvexfl::XmlPath> entry = ModHandler::onLoad->get(index);
  if (!entry) return;
  auto nodes = rt::make<orvexfl::ENode>(Dynamic(entry->xml ? entry->xml->elements() : nullptr), entry->path);
  auto next = fn([player, vars, index](rt::Args) {
    runNext(player, vars, index - 1);
    return Dynamic();
  }, 0);
  auto handler = rt::make<npc::NPCEventHandler>(Dynamic(nodes), player, Dynamic(), next, vars, Dynamic());
  handler->__is_action_key = true;
  npc::NPCEventHandler::runAll(handler);
}

}  // namespace mining
