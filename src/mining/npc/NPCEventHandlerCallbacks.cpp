// The small function values the handler hands to windows, menus, filters
// and commands: each keeps what it captured (traced) and, when called, does
// one short thing (continue, forward a value, remove a sprite, filter).
#include "mining/npc/NPCEventHandler.hpp"

#include <algorithm>

#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

// A filter over one value stored under `name`: the expression run in the
// shared interpreter with the handler's variables in its place (put back
// afterwards, also on error); true only for the boolean true. An error in
// the expression passes on to the caller.
rt::Ref<rt::Function> filterOver(const rt::Ref<NPCEventHandler>& h, const rt::Ref<ember::Expr>& expr,
                                 const char* name) {
  const rt::String key(name);
  return captured({rt::Dynamic(h), rt::Dynamic(expr)}, [key](const rt::DynArray& c, rt::Args a) {
    auto self = c.get(0).as<NPCEventHandler>();
    auto tree = c.get(1).as<ember::Expr>();
    if (!self || !tree) rt::throwNullReference();
    self->vars->set(key, rt::arg(a, 0));
    rt::Ref<ember::Interp> in = handler_detail::sharedInterpreter();
    rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
    rt::RunBudget::Use use(rt::RunBudget::current() ? rt::RunBudget::current() : &own);
    ember::VariablesScope scope(in, self->vars);
    const rt::Dynamic v = in->execute(tree);
    return rt::Dynamic(v.isBool() && v.toBool());
  });
}

}  // namespace

rt::Ref<rt::Function> NPCEventHandler::getAreaFilter(const rt::Ref<ember::Expr>& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "area");
}

rt::Ref<rt::Function> NPCEventHandler::getRecipeFilter(const rt::Ref<ember::Expr>& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "recipe");
}

rt::Ref<rt::Function> NPCEventHandler::removeThenContinue(const rt::Dynamic& sprite) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), sprite}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    if (auto d = c.get(1).as<platform::display::DisplayObject>()) orvexfl::OrvexFL::remove(d);
    self->handleNext();
    return rt::Dynamic();
  });
}

rt::Ref<rt::Function> NPCEventHandler::forwardNode(const rt::Dynamic& node, const rt::Ref<rt::Function>& f) {
  return captured({node, rt::Dynamic(f)}, [](const rt::DynArray& c, rt::Args a) {
    return rt::callFunction(c.get(1), {c.get(0), rt::arg(a, 0), rt::arg(a, 1)});
  });
}

rt::Ref<rt::Function> NPCEventHandler::forwardValue(const rt::Dynamic& value, const rt::Ref<rt::Function>& f) {
  return captured({value, rt::Dynamic(f)},
                  [](const rt::DynArray& c, rt::Args) { return rt::callFunction(c.get(1), {c.get(0)}); });
}

rt::Ref<rt::Function> NPCEventHandler::shopEntry(const rt::Ref<rt::DynArray>& entries) {
  return captured({rt::Dynamic(entries)}, [](const rt::DynArray& c, rt::Args a) {
    auto list = c.get(0).as<rt::DynArray>();
    if (!list) rt::throwNullReference();
    const rt::Dynamic element = rt::arg(a, 0);
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(ElementValue::attr(element, rt::String("id")));
    if (!info) return rt::Dynamic();
    const int32_t count = rt::parseInt(ElementValue::attr(element, rt::String("cost")).view()).value_or(0);
    int32_t value = 0;
    if (ElementValue::exists(element, rt::String("value"))) {
      const rt::String durability = info->xml ? info->xml->get(rt::String("durability")) : rt::String();
      const int64_t full = rt::parseInt(durability.view()).value_or(0);
      const int64_t less = rt::parseInt(ElementValue::attr(element, rt::String("value")).view()).value_or(0);
      // An item value is never below nothing nor above what a value holds.
      value = static_cast<int32_t>(std::clamp<int64_t>(full - less, 0, 65535));
    }
    // The entry's name: the element's own "name" (recipes' naming of
    // elements is not built yet).
    list->push(rt::Dynamic(rt::make<item::ItemValueCt>(info, count, value,
                                                       ElementValue::attr(element, rt::String("name")), true)));
    return rt::Dynamic();
  });
}

namespace {

// Ends whichever modal it is given; nothing for anything else.
void killAny(const rt::Dynamic& modal) {
  if (auto lerp = modal.as<orvexfl::transition::LerpModal>())
    lerp->kill(nullptr);
  else if (auto plain = modal.as<orvexfl::transition::Modal>())
    plain->kill(nullptr);
}

}  // namespace

rt::Ref<rt::Function> NPCEventHandler::killModalThenContinue(const rt::Dynamic& modal) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), modal}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    killAny(c.get(1));
    self->handleNext();
    return rt::Dynamic();
  });
}

rt::Ref<rt::Function> NPCEventHandler::killModal(const rt::Dynamic& modal) {
  return captured({modal}, [](const rt::DynArray& c, rt::Args) {
    killAny(c.get(0));
    return rt::Dynamic();
  });
}

rt::Ref<rt::Function> NPCEventHandler::ignoreArgumentThenCall(const rt::Ref<rt::Function>& f) {
  return captured({rt::Dynamic(f)}, [](const rt::DynArray& c, rt::Args) { return rt::callFunction(c.get(0), {}); });
}

rt::Ref<rt::Function> handler_detail::nextOf(const rt::Ref<NPCEventHandler>& handler) {
  return captured({rt::Dynamic(handler)}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    self->handleNext();
    return rt::Dynamic();
  });
}

}  // namespace mining::npc
