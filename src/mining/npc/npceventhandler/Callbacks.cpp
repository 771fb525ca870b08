// The small function values the handler hands to windows, menus, filters
// and commands: each keeps what it captured (traced) and, when called, does
// one short thing (continue, forward a value, remove a sprite, filter).
#include "mining/npc/NPCEventHandler.hpp"

#include <algorithm>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

// A filter over one value stored under `name`: the parsed expression run in
// the shared interpreter with the handler's variables in its place (put back
// afterwards, also on error); true only for the boolean true. A run-time
// error counts as false and is reported the first time this filter meets
// one, so a long list does not repeat the same report per entry.
class FilterFunction : public rt::Function {
 public:
  // The tree was parsed once by filterOver and is what runs on every call. The source text is the
  // wording before escaping, kept to name this filter in reports.
  FilterFunction(const rt::Ref<NPCEventHandler>& handler, const rt::Ref<ember::Expr>& tree, const rt::String& key,
                 const rt::String& source)
      : handler_(handler), tree_(tree), key_(key), source_(source) {}

  // The entry under test is stored in the handler's own variables under key_ before the expression
  // runs, so the expression can name it. Each call overwrites the entry of the call before.
  rt::Dynamic call(rt::Args a) override {
    // Local references keep the handler and the tree alive for the whole run, even if the
    // expression leads to __clearRefs emptying the members.
    rt::Ref<NPCEventHandler> self = handler_;
    rt::Ref<ember::Expr> tree = tree_;
    if (!self || !tree) rt::throwNullReference();
    self->vars->set(key_, rt::arg(a, 0));
    rt::Ref<ember::Interp> in = handler_detail::sharedInterpreter();
    try {
      // The scope lives inside the try block, so on an error it is destroyed before a catch clause
      // runs, and the report is made with the interpreter's former variables back in place.
      ember::VariablesScope scope(in, self->vars);
      // In play a filter that spends its budget is reported by the guard
      // (and, stopped a few times in a row, switched off): it holds for none.
      bool holds = false;
      auto where = [&] { return orvexfl::events::EventHandler::evaluationPlace(source_, self->nodePath()); };
      // The result is written only once execute returns, so a run that is cut short leaves it
      // false. A number such as 1 is no boolean and also gives false.
      ember::PlayBudget::guard(where, [&] {
        const rt::Dynamic v = in->execute(tree);
        holds = v.isBool() && v.toBool();
      });
      return rt::Dynamic(holds);
    } catch (const rt::LimitExceeded&) {
      // This clause must stay ahead of the catch-all, which would turn a spent limit into a plain
      // false and let the surrounding run go on.
      throw;
    } catch (...) {
      // The flag belongs to this object, so a filter built again from the same text reports its
      // first error afresh.
      if (!reported_) {
        reported_ = true;
        orvexfl::events::EventHandler::reportFailure(source_);
      }
      return rt::Dynamic(false);
    }
  }

  void __traverse(rt::Tracer& t) override {
    rt::Function::__traverse(t);
    t.visit(handler_);
    t.visit(tree_);
  }
  // Both members are emptied before the locals release what they held, so code that runs during
  // the release and comes back here finds null, not a half-released reference.
  void __clearRefs() override {
    rt::Function::__clearRefs();
    rt::Ref<NPCEventHandler> h = std::exchange(handler_, nullptr);
    rt::Ref<ember::Expr> e = std::exchange(tree_, nullptr);
  }
  // Only the two traced references count; the strings are not visited by __traverse either.
  bool __holdsRefs() const override { return handler_ || tree_; }

 private:
  rt::Ref<NPCEventHandler> handler_;
  rt::Ref<ember::Expr> tree_;
  rt::String key_;
  rt::String source_;
  bool reported_ = false;
};

// Builds a filter from the expression text: null text or no expression
// gives null; a syntax error is raised to the caller.
rt::Ref<rt::Function> filterOver(const rt::Ref<NPCEventHandler>& h, const rt::String& expr, const char* name) {
  if (expr.isNull()) return nullptr;
  const rt::String source = orvex::common::Lang::escape(expr);
  if (source.empty()) return nullptr;
  rt::Ref<ember::Expr> tree = ember::ScriptRunner::parse(source);
  if (!tree) return nullptr;
  return rt::make<FilterFunction>(h, tree, rt::String(name), expr);
}

}  // namespace

// The expression sees the tested area under the name "area". The result is null when there is no
// expression, so a caller has to treat null as no filter.
rt::Ref<rt::Function> NPCEventHandler::getAreaFilter(const rt::String& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "area");
}

rt::Ref<rt::Function> NPCEventHandler::getRecipeFilter(const rt::String& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "recipe");
}

// Slot 0 holds the handler and slot 1 the sprite. The sprite is removed before handleNext, so the
// next command starts without it; a value that is no display object is skipped and the script
// still continues.
rt::Ref<rt::Function> NPCEventHandler::removeThenContinue(const rt::Dynamic& sprite) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), sprite}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    if (auto d = c.get(1).as<platform::display::DisplayObject>()) orvexfl::OrvexFL::remove(d);
    self->handleNext();
    return rt::Dynamic();
  });
}

// The stored node goes in front of the first two call arguments: called with (a, b), this runs
// f(node, a, b). Further arguments are dropped.
rt::Ref<rt::Function> NPCEventHandler::forwardNode(const rt::Dynamic& node, const rt::Ref<rt::Function>& f) {
  return captured({node, rt::Dynamic(f)}, [](const rt::DynArray& c, rt::Args a) {
    return rt::callFunction(c.get(1), {c.get(0), rt::arg(a, 0), rt::arg(a, 1)});
  });
}

// Unlike forwardNode, this drops the call's own arguments, so f receives the stored value alone.
rt::Ref<rt::Function> NPCEventHandler::forwardValue(const rt::Dynamic& value, const rt::Ref<rt::Function>& f) {
  return captured({value, rt::Dynamic(f)},
                  [](const rt::DynArray& c, rt::Args) { return rt::callFunction(c.get(1), {c.get(0)}); });
}

namespace {

// Ends whichever modal it is given; nothing for anything else.
void killAny(const rt::Dynamic& modal) {
  // The two modal types are tried one after the other, and a value that matches neither falls
  // through both tests.
  if (auto lerp = modal.as<orvexfl::transition::LerpModal>())
    lerp->kill(nullptr);
  else if (auto plain = modal.as<orvexfl::transition::Modal>())
    plain->kill(nullptr);
}

}  // namespace

// The modal has to end before handleNext, because the next command may run at once and open a
// window of its own.
rt::Ref<rt::Function> NPCEventHandler::killModalThenContinue(const rt::Dynamic& modal) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), modal}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    killAny(c.get(1));
    self->handleNext();
    return rt::Dynamic();
  });
}

// Ends the modal without resuming the script; use killModalThenContinue where the script waits on
// it.
rt::Ref<rt::Function> NPCEventHandler::killModal(const rt::Dynamic& modal) {
  return captured({modal}, [](const rt::DynArray& c, rt::Args) {
    killAny(c.get(0));
    return rt::Dynamic();
  });
}

// For callers that pass an argument to a function that takes none: f is called with an empty list.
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

// ---- window answers ----

namespace {

// Slot 1 is checked here as well, so the answer callback can dereference the element without a
// test of its own.
rt::Ref<NPCEventHandler> handlerOf(const rt::DynArray& c) {
  auto h = c.get(0).as<NPCEventHandler>();
  auto x = c.get(1).as<rt::Xml>();
  if (!h || !x) rt::throwNullReference();
  return h;
}

// The answer callback of `body`, bound to the handler and the element.
rt::Ref<rt::Function> answer(NPCEventHandler* h, const rt::Xml& x,
                             void (*body)(NPCEventHandler& h, const rt::Xml& x, rt::Args a)) {
  // Handler and element go into the traced array, while the lambda itself captures only a plain
  // function pointer, which needs no tracing.
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(h)), rt::Dynamic(x.wrap(x.node()))},
                  [body](const rt::DynArray& c, rt::Args a) {
                    rt::Ref<NPCEventHandler> self = handlerOf(c);
                    rt::Ref<rt::Xml> element = c.get(1).as<rt::Xml>();
                    body(*self, *element, a);
                    return rt::Dynamic();
                  });
}

int32_t intArg(rt::Args a, size_t i) { return rt::arg(a, i).toInt(); }

}  // namespace

void NPCEventHandler::acceptInput(const rt::Xml& x, const rt::String& text) {
  // An empty answer is no answer: nothing is set and nothing runs.
  if (text.isNull() || text.empty()) return;
  // Checked after the empty answer is turned away, so cancelling returns quietly even when there
  // are no variables.
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("result"), rt::Dynamic(text));
  run(x);
}

void NPCEventHandler::selectCount(const rt::Xml& x, int32_t value) {
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("value"), rt::Dynamic(value));
  run(x);
}

// A null entry stands for the choice "None": "item" is set to null and the children still run, so
// a script can test for it.
void NPCEventHandler::selectItem(const rt::Xml& x, const rt::Ref<item::ItemParent>& entry) {
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("item"), entry ? rt::Dynamic(entry->item) : rt::Dynamic());
  // "None" keeps the earlier value, name and inventory.
  if (entry) {
    vars->set(rt::String("value"), rt::Dynamic(entry->value));
    vars->set(rt::String("name"), rt::Dynamic(entry->name));
    vars->set(rt::String("inventory"), rt::Dynamic(entry->inventory));
  }
  run(x);
}

void NPCEventHandler::selectRecipe(const rt::Xml& x, const rt::Ref<item::Recipe>& recipe) {
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("recipe"), rt::Dynamic(recipe));
  run(x);
}

// Both variables are set before run, since the element's children may read either of them.
void NPCEventHandler::selectRecipeCt(const rt::Xml& x, const rt::Ref<item::Recipe>& recipe, int32_t count) {
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("recipe"), rt::Dynamic(recipe));
  vars->set(rt::String("count"), rt::Dynamic(count));
  run(x);
}

// Only enters the children and does not call handleNext, unlike selectPlanet; calling it here too
// would advance the script twice.
void NPCEventHandler::portal(const rt::Xml& x, const rt::Ref<world::Area>& destination, int32_t px, int32_t py) {
  if (!vars) rt::throwNullReference();
  vars->set(rt::String("portal_area"), rt::Dynamic(destination));
  vars->set(rt::String("portal_x"), rt::Dynamic(px));
  vars->set(rt::String("portal_y"), rt::Dynamic(py));
  // The children run when the closing window continues the script.
  enterChild(x, rt::String(), nullptr);
}

// The planet itself may be null, but its element may not, because the name lookup below reads
// attributes from it.
void NPCEventHandler::selectPlanet(const rt::Xml& x, const rt::Ref<world::Planet>& planet,
                                   const rt::Dynamic& planetXml) {
  if (!vars || planetXml.isNull()) rt::throwNullReference();
  vars->set(rt::String("planet"), rt::Dynamic(planet));
  vars->set(rt::String("planetXml"), planetXml);
  // The title named by the element's "name" attribute is preferred; without one the general
  // "system.planet" text is looked up with the "id" attribute.
  rt::Ref<orvex::common::mutables::Mutable> text =
      orvex::common::Lang::getTextFromTitle(ElementValue::attr(planetXml, rt::String("name")));
  if (!text)
    text = orvex::common::Lang::getText(rt::String("system.planet"), ElementValue::attr(planetXml, rt::String("id")));
  // The text is read once, now, so "planetName" holds a fixed string, or null when neither lookup
  // found a text.
  vars->set(rt::String("planetName"), text ? rt::Dynamic(text->get().toStringOrNull()) : rt::Dynamic());
  // The answer itself resumes the waiting script.
  enterChild(x, rt::String(), nullptr);
  handleNext();
}

rt::Ref<rt::Function> NPCEventHandler::onInput(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    // A null answer stays null here instead of becoming a string, which lets acceptInput recognise
    // it and do nothing.
    h.acceptInput(e, rt::arg(a, 0).toStringOrNull());
  });
}

rt::Ref<rt::Function> NPCEventHandler::onCount(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) { h.selectCount(e, intArg(a, 0)); });
}

rt::Ref<rt::Function> NPCEventHandler::onItem(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    // An argument that is no ItemParent arrives as null and is handled as the choice "None".
    h.selectItem(e, rt::arg(a, 0).as<item::ItemParent>());
  });
}

rt::Ref<rt::Function> NPCEventHandler::onRecipe(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    h.selectRecipe(e, rt::arg(a, 0).as<item::Recipe>());
  });
}

rt::Ref<rt::Function> NPCEventHandler::onRecipeCt(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    h.selectRecipeCt(e, rt::arg(a, 0).as<item::Recipe>(), intArg(a, 1));
  });
}

rt::Ref<rt::Function> NPCEventHandler::onPortal(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    h.portal(e, rt::arg(a, 0).as<world::Area>(), intArg(a, 1), intArg(a, 2));
  });
}

rt::Ref<rt::Function> NPCEventHandler::onPlanet(const rt::Xml& x) {
  return answer(this, x, [](NPCEventHandler& h, const rt::Xml& e, rt::Args a) {
    h.selectPlanet(e, rt::arg(a, 0).as<world::Planet>(), rt::arg(a, 1));
  });
}

// The attribute's text is the filter expression; null text gives a null filter.
rt::Ref<rt::Function> NPCEventHandler::recipeFilterOf(const rt::Xml& x, const char* name) {
  return getRecipeFilter(x.get(rt::String(name)));
}

rt::Ref<rt::Function> NPCEventHandler::areaFilterOf(const rt::Xml& x, const char* name) {
  return getAreaFilter(x.get(rt::String(name)));
}

// Builds a new array on each call, so a caller may reorder or extend it without touching the
// recipe; the requirements in it are shared. An unknown recipe, or one with no requirements, gives
// an empty array and not null.
rt::Ref<rt::Array<rt::Ref<Requirement>>> NPCEventHandler::getReqs(const rt::String& recipeId) {
  auto out = rt::make<rt::Array<rt::Ref<Requirement>>>();
  const rt::Ref<item::Recipe> recipe = item::Recipe::get(recipeId);
  if (recipe && recipe->requires_)
    for (int32_t i = 0; i < recipe->requires_->length(); ++i) out->push(recipe->requires_->get(i));
  return out;
}

}  // namespace mining::npc
