/*
 * Runs one event action for an area definition and then for the definitions it appends. run finds
 * the definition, adds up the offsets and, if there is something to append, puts a RunNext cursor
 * in place of the caller's callback. That cursor calls run again on this same RunAction for each
 * child, so the action, player, version and area are shared by the whole tree, while the offsets
 * travel as arguments and the enclosing ids through __chain.
 */
#include "mining/world/RunAction.hpp"

#include <algorithm>

#include "mining/ElementValue.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RunNext.hpp"
#include "orvex/common/CompoundIterator.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

namespace {

// An attribute of a view or plain element; any other value (a script's
// record) answers its "get" by name. Null when absent.
rt::String attribute(const rt::Dynamic& xml, const char* name) {
  return ElementValue::attr(xml, rt::String(name));
}

int32_t addOffset(int32_t offset, const rt::Dynamic& xml, const char* name) {
  if (xml.isNull()) return offset;
  const rt::String text = attribute(xml, name);
  if (text.isNull()) return offset;
  // Text that is no integer counts as 0: an offset of 10 becomes 6 with "-4" and stays 10 with
  // "abc".
  return offset + rt::parseInt(text.view()).value_or(0);
}

// The player-bound script names, from the game's event handler when it has them.
void bindPlayer(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Object>& player) {
  npc::NPCEventHandler::setPlayerVariables(vars, player);
}

// The elements named `name` of the definition run for no player: no local-player gate.
void runUngated(const rt::String& name, const rt::Ref<orvexfl::IXml>& def, const rt::Dynamic& self,
                const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::Dynamic matches = def->elementPathsNamed(name);
  // The children of all matching elements are gathered first, so that several elements of one name
  // run as a single script with one completion.
  auto nodes = rt::make<rt::DynArray>();
  while (!matches.isNull() && orvex::common::iteratorHasNext(matches)) {
    auto match = orvex::common::iteratorNext(matches).as<orvexfl::IXml>();
    if (match) nodes->push(match->elements());
  }
  if (nodes->length() == 0) {
    // Completing matters even with nothing to run: the callback may be the cursor that goes on to
    // the appended definitions.
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  auto iterator = rt::make<orvex::common::CompoundIterator>(rt::Reflect::iterator(rt::Dynamic(nodes)));
  npc::NPCEventHandler::runAll(
      rt::make<npc::NPCEventHandler>(rt::Dynamic(iterator), nullptr, self, onComplete, vars, rt::Dynamic()));
}

}  // namespace

RunAction::RunAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                     const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area)
    : action(action), renderer(renderer), player(player), version(version), area(area) {
  if (!this->area) {
    if (!renderer) rt::throwNullReference();
    // `this->` is needed, since the bare name means the parameter, which is null here.
    this->area = renderer->area;
  }
}

void RunAction::run(const rt::Dynamic& xml, const rt::Ref<rt::Function>& onComplete, int32_t offsetX,
                    int32_t offsetY) {
  // Taken and emptied at once, because nested runs set the same field; a later run from outside
  // then starts with no enclosing ids.
  std::vector<rt::String> chain = std::move(__chain);
  __chain.clear();
  rt::Ref<RunAction> hold(this);
  rt::String id = xml.isNull() ? rt::String() : attribute(xml, "id");
  if (id.isNull() && area) id = area->id;
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  // An unknown id completes at once, so the siblings after it still get their turn.
  if (!def) {
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  // Offsets build up on the way down: a definition at 10 that appends one with "5" puts it at 15,
  // and a child of that one with "3" lands at 18.
  offsetX = addOffset(offsetX, xml, "offsetX");
  offsetY = addOffset(offsetY, xml, "offsetY");

  rt::Ref<rt::Function> complete = onComplete;
  const rt::Dynamic appended = def->elementsNamed(rt::String("appendArea"));
  if (!appended.isNull() && orvex::common::iteratorHasNext(appended)) {
    auto next = rt::make<RunNext>(hold, appended, onComplete, offsetX, offsetY);
    next->__chain = std::move(chain);
    // When A appends B, the cursor over B's elements holds A and B, so an element in B that names
    // A is skipped.
    next->__chain.push_back(id);
    complete = rt::bind(next, &RunNext::runNext);
  }

  // A definition without the action (most areas have no "onRead") only
  // completes: no variables are made for it, as none would be read.
  if (!Main::mayHaveEvent(def, action)) {
    // May be the cursor, so appended definitions run even if this one lacks the action.
    if (complete) complete->call(rt::Args());
    return;
  }
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) bindPlayer(vars, player);
  // Set after the player's variables, so these four win where names coincide.
  vars->set(rt::String("version"), rt::Dynamic(version));
  vars->set(rt::String("offsetX"), rt::Dynamic(offsetX));
  vars->set(rt::String("offsetY"), rt::Dynamic(offsetY));
  vars->set(rt::String("area"), rt::Dynamic(area));
  const rt::Dynamic target = renderer ? rt::Dynamic(renderer) : rt::Dynamic(area);
  if (player)
    Main::runEvent(action, player, def, target, complete, vars, nullptr);
  else
    runUngated(action, def, target, complete, vars);
}

}  // namespace mining::world

RT_REGISTER(mining::world::RunAction, "com.tamsinvoll.mining.world.RunAction", rt::Object)
void mining::world::RunAction::__reflect(rt::ClassBuilder<RunAction>& b) {
  using C = RunAction;
  b.ctor<rt::String, rt::Ref<mining::renderer::AreaRenderer>, rt::Ref<rt::Object>, int32_t, rt::Ref<Area>>(
       rt::opt(rt::Dynamic()))
      .field("action", &C::action)
      .field("renderer", &C::renderer)
      .field("player", &C::player)
      .field("version", &C::version)
      .field("area", &C::area)
      .method("run", &C::run, rt::opt(rt::Dynamic(0)), rt::opt(rt::Dynamic(0)));
}
