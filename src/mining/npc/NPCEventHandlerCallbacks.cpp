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

// The variable name shared by handleChoice, which saves its value, and selectChoice, which
// restores it; both must use the same key.
const rt::String& valueName() {
  static const rt::String name("value");
  return name;
}

// A filter over one value stored under `name`: the expression run in the
// shared interpreter with the handler's variables in its place (put back
// afterwards, also on error); true only for the boolean true. An error in
// the expression passes on to the caller.
rt::Ref<rt::Function> filterOver(const rt::Ref<NPCEventHandler>& h, const rt::Ref<ember::Expr>& expr,
                                 const char* name) {
  // The key is copied into the lambda as a string, while the handler and the expression go into
  // the captured list, where they are traced.
  const rt::String key(name);
  return captured({rt::Dynamic(h), rt::Dynamic(expr)}, [key](const rt::DynArray& c, rt::Args a) {
    auto self = c.get(0).as<NPCEventHandler>();
    auto tree = c.get(1).as<ember::Expr>();
    if (!self || !tree) rt::throwNullReference();
    // The candidate is written into the handler's own variables before the scope opens, so the
    // expression can read it by name. Whatever stood under that key before is overwritten on each
    // call.
    self->vars->set(key, rt::arg(a, 0));
    rt::Ref<ember::Interp> in = handler_detail::sharedInterpreter();
    rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
    // A filter called while a script is already running counts against that script's budget; only
    // a call from outside any run gets the fresh limits of `own`. `own` is declared first so that
    // it outlives `use`.
    rt::RunBudget::Use use(rt::RunBudget::current() ? rt::RunBudget::current() : &own);
    ember::VariablesScope scope(in, self->vars);
    const rt::Dynamic v = in->execute(tree);
    // A number or string does not count as a match: an expression that yields 1 gives false.
    return rt::Dynamic(v.isBool() && v.toBool());
  });
}

}  // namespace

// Adds one menu entry, as a label and a callback at the same index. An option whose "if" fails
// adds to neither list, which keeps them aligned: with three options and the second refused, index
// 1 is the third option in both.
void NPCEventHandler::handleChoice(const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks,
                                   const rt::Dynamic& value, const rt::Dynamic& option) {
  if (!labels || !callbacks) rt::throwNullReference();
  static const rt::String kIf("if"), kId("id");
  if (ElementValue::exists(option, kIf) && !test(ElementValue::attr(option, kIf), vars)) return;
  labels->push(rt::Dynamic(evalString(ElementValue::attr(option, kId), vars, rt::String(""), true)));
  // What "value" held when the menu was built goes back when one is chosen.
  const rt::Dynamic saved = vars->get(valueName());
  callbacks->push(rt::Dynamic(captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), value, option, saved},
                                       [](const rt::DynArray& c, rt::Args) {
                                         auto self = c.get(0).as<NPCEventHandler>();
                                         if (!self) rt::throwNullReference();
                                         self->selectChoice(c.get(1), c.get(2), c.get(3));
                                         return rt::Dynamic();
                                       })));
}

// Anything written to "value" after the menu was built is undone: if it held 3 then and holds 5
// now, choosing makes it 3 again.
void NPCEventHandler::selectChoice(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic& saved) {
  vars->set(valueName(), saved);
}

// The expression sees the candidate as the variable "area".
rt::Ref<rt::Function> NPCEventHandler::getAreaFilter(const rt::Ref<ember::Expr>& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "area");
}

// Same as getAreaFilter, with the candidate under "recipe".
rt::Ref<rt::Function> NPCEventHandler::getRecipeFilter(const rt::Ref<ember::Expr>& expr) {
  return filterOver(rt::Ref<NPCEventHandler>(this), expr, "recipe");
}

// The sprite goes before handleNext, so the following command already runs without it. A value
// that is not a DisplayObject is skipped, and the script continues all the same.
rt::Ref<rt::Function> NPCEventHandler::removeThenContinue(const rt::Dynamic& sprite) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), sprite}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    if (auto d = c.get(1).as<platform::display::DisplayObject>()) orvexfl::OrvexFL::remove(d);
    self->handleNext();
    return rt::Dynamic();
  });
}

// Puts the node in front of the caller's first two arguments: a call with (a, b) becomes f(node,
// a, b), and the result of f is returned.
rt::Ref<rt::Function> NPCEventHandler::forwardNode(const rt::Dynamic& node, const rt::Ref<rt::Function>& f) {
  return captured({node, rt::Dynamic(f)}, [](const rt::DynArray& c, rt::Args a) {
    return rt::callFunction(c.get(1), {c.get(0), rt::arg(a, 0), rt::arg(a, 1)});
  });
}

// Unlike forwardNode, it drops the caller's arguments: f receives the stored value alone.
rt::Ref<rt::Function> NPCEventHandler::forwardValue(const rt::Dynamic& value, const rt::Ref<rt::Function>& f) {
  return captured({value, rt::Dynamic(f)},
                  [](const rt::DynArray& c, rt::Args) { return rt::callFunction(c.get(1), {c.get(0)}); });
}

namespace {

// Ends whichever modal it is given; nothing for anything else.
void killAny(const rt::Dynamic& modal) {
  if (auto lerp = modal.as<orvexfl::transition::LerpModal>())
    lerp->kill(nullptr);
  else if (auto plain = modal.as<orvexfl::transition::Modal>())
    plain->kill(nullptr);
}

// One half of an endless tween: the keyframe `make` builds from the sprite
// now, over 30 frames, then `next` on the same sprite.
void tweenHalf(const rt::Ref<rt::Object>& sprite, rt::Ref<lerps::Keyframe> (*make)(lerps::LerpSpriteBase&),
               void (*next)(const rt::Ref<rt::Object>&)) {
  // `make` runs when the half starts, not when the loop was set up, so a keyframe relative to the
  // sprite uses its position at that moment. A target that is not a LerpSpriteBase throws.
  auto s = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!s) rt::throwNullReference();
  // The sprite's track holds the callback and the callback the sprite: a
  // cycle the collector sees, broken when the tracks are removed.
  s->lerp(make(*s), 30, captured({rt::Dynamic(sprite)}, [next](const rt::DynArray& c, rt::Args) {
            next(c.get(0).as<rt::Object>());
            return rt::Dynamic();
          }));
}

// The lowest alpha of the pulse; alphaPulse2 brings it back to 1.0.
constexpr double kPulseLow = 0.3;
// In pixels. bob1 subtracts it and bob2 adds it, so the sprite does not drift: from y 100 it goes
// to 96, then to 100 again.
constexpr double kBobHeight = 4;

}  // namespace

// Used where the tween itself carries the script on, as in _cmdLerp and doPan. The modal is ended
// first, so the next command does not start with the old one still up.
rt::Ref<rt::Function> NPCEventHandler::killModalThenContinue(const rt::Dynamic& modal) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), modal}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    killAny(c.get(1));
    self->handleNext();
    return rt::Dynamic();
  });
}

// Leaves the script where it is. _cmdPlay uses it because handleNext was already handed to the
// PlayModal.
rt::Ref<rt::Function> NPCEventHandler::killModal(const rt::Dynamic& modal) {
  return captured({modal}, [](const rt::DynArray& c, rt::Args) {
    killAny(c.get(0));
    return rt::Dynamic();
  });
}

// Adapts a callback for a caller that passes arguments, such as the onComplete set in _cmdPlay: f
// is called with none.
rt::Ref<rt::Function> NPCEventHandler::ignoreArgumentThenCall(const rt::Ref<rt::Function>& f) {
  return captured({rt::Dynamic(f)}, [](const rt::DynArray& c, rt::Args) { return rt::callFunction(c.get(0), {}); });
}

rt::Ref<rt::Function> NPCEventHandler::lerpBackAndForth(const rt::Ref<rt::Object>& target, int32_t frames,
                                                        const rt::Dynamic& from, const rt::Dynamic& to) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), rt::Dynamic(target), rt::Dynamic(frames), from, to},
                  [](const rt::DynArray& c, rt::Args) {
                    auto self = c.get(0).as<NPCEventHandler>();
                    if (!self) rt::throwNullReference();
                    self->lerpFromTo(c.get(1).as<rt::Object>(), c.get(2).toInt(), c.get(4), c.get(3));
                    return rt::Dynamic();
                  });
}

// Call this to start the pulse: 30 frames down to the low alpha, then alphaPulse2 for 30 frames
// up, and so on, 60 frames a round. Both ends are absolute, so the alpha the sprite starts with
// matters only in the first half.
void NPCEventHandler::alphaPulse1(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite, [](lerps::LerpSpriteBase&) -> rt::Ref<lerps::Keyframe> { return rt::make<lerps::AlphaKeyframe>(kPulseLow); },
      &NPCEventHandler::alphaPulse2);
}

void NPCEventHandler::alphaPulse2(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite, [](lerps::LerpSpriteBase&) -> rt::Ref<lerps::Keyframe> { return rt::make<lerps::AlphaKeyframe>(1.0); },
      &NPCEventHandler::alphaPulse1);
}

// Starts the bobbing, upwards first. Its goal is relative to the current y, so a sprite moved
// between two halves goes on bobbing around its new place.
void NPCEventHandler::bob1(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite,
      [](lerps::LerpSpriteBase& s) -> rt::Ref<lerps::Keyframe> {
        return rt::make<lerps::YKeyframe>(s.get_y() - kBobHeight);
      },
      &NPCEventHandler::bob2);
}

// The way down, which must follow bob1; started first, it would shift the whole movement down by
// the bob height.
void NPCEventHandler::bob2(const rt::Ref<rt::Object>& sprite) {
  tweenHalf(
      sprite,
      [](lerps::LerpSpriteBase& s) -> rt::Ref<lerps::Keyframe> {
        return rt::make<lerps::YKeyframe>(s.get_y() + kBobHeight);
      },
      &NPCEventHandler::bob1);
}

// Gives helpers outside the class a callback that continues the script. A null handler is not
// noticed here but throws when the callback is called.
rt::Ref<rt::Function> handler_detail::nextOf(const rt::Ref<NPCEventHandler>& handler) {
  return captured({rt::Dynamic(handler)}, [](const rt::DynArray& c, rt::Args) {
    auto self = c.get(0).as<NPCEventHandler>();
    if (!self) rt::throwNullReference();
    self->handleNext();
    return rt::Dynamic();
  });
}

}  // namespace mining::npc
