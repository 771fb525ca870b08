// The presentation commands of the game's event scripts: scripted
// animations, the incoming-call box, the HUD clock, closing windows, the
// credits, dialogue, facing and fading out a sprite.
#include "mining/npc/NPCEventHandler.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/ClockRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/BaseObject.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using handler_detail::captured;

// Runs the script commands that change what the player sees, each taking its settings from an XML
// element, the variables in `vars` or the handler itself. The bool a command returns decides the
// flow: false lets the script go straight on, true makes it wait until a callback moves it to the
// next step. A call's windows are kept in `vars` under their "id", and the commands that end a
// call or hide a sprite find their object there by the same key. An object that cannot be found
// usually turns the command into a no-op, but the clock and facing commands throw.
rt::String NPCEventHandler::animationClass("com.tamsinvoll.mining.renderer.Animation");

// A display object stands for itself, while a structure or world object is replaced by its
// renderer. Anything else gives null, which the caller must test.
rt::Ref<platform::display::DisplayObject> NPCEventHandler::animationTarget(const rt::Dynamic& target) {
  if (auto d = target.as<platform::display::DisplayObject>()) return d;
  if (auto s = target.as<structure::Structure>()) return s->renderer;
  if (auto o = target.as<world::BaseObject>()) return o->renderer;
  return nullptr;
}

bool NPCEventHandler::_cmdAddAnimation(const rt::Xml& x) {
  const rt::Dynamic target = command_b::evaluated(command_b::attr(x, "to"), vars);
  // The animation is added as a child, so a target whose sprite is no container ends the command
  // here, and the script goes on even when "modal" was asked for.
  auto onto = rt::as<platform::display::DisplayObjectContainer>(animationTarget(target));
  if (!onto) return false;
  const bool modal = command_b::flag(x, "modal");
  const rt::ClassInfo* kind = rt::ClassInfo::byName(animationClass);
  if (!kind) {
    RT_TRACE(rt::Dynamic(rt::String("Event command \"addAnimation\" is not available yet: no ") + animationClass));
    return false;
  }
  // (data path, element, target, modal: runs while paused, variables)
  const rt::Dynamic args[] = {rt::Dynamic(nodePath()), rt::Dynamic(x.wrap(x.node())), target, rt::Dynamic(modal),
                              rt::Dynamic(vars)};
  // The order of the five arguments is a contract with the class found by name; nothing checks it
  // at compile time.
  const rt::Dynamic animation(kind->create(rt::Args(args, 5)));
  // The animation's class is named in the data, so its members are too.
  static const rt::Atom kSprite("sprite"), kRemove("remove");
  auto sprite = rt::ByName::reflectField(animation, kSprite).as<platform::display::DisplayObject>();
  if (!sprite) return false;
  onto->addChild(sprite);
  // Without "modal" nothing here takes the sprite off again; its removal is left to the animation.
  if (!modal) return false;
  rt::Ref<NPCEventHandler> self(this);
  rt::make<orvexfl::transition::Modal>(
      sprite, captured({rt::Dynamic(self), animation}, [](const rt::DynArray& c, rt::Args) {
        auto h = c.get(0).as<NPCEventHandler>();
        if (!h) rt::throwNullReference();
        // The animation is removed before the script moves on, so the next command already finds
        // the stage without it.
        rt::ByName::callReflected(c.get(1), kRemove);
        h->handleNext();
        return rt::Dynamic();
      }),
      true);
  return true;
}

bool NPCEventHandler::_cmdCall(const rt::Xml& x) {
  const rt::String id = command_b::attr(x, "id");
  if (command_b::flag(x, "end")) {
    rt::Ref<rt::Object> box = id.isNull() ? nullptr : vars->get(id).as<rt::Object>();
    // Ending needs the box that an earlier call stored under this id. With no id, or a variable
    // holding something else, there is no box to call back, so the script must not wait.
    if (!seam::WindowOpener::is("callerBox", box)) return false;
    rt::ByName::callWindow(rt::Dynamic(box), rt::Atom("end"),
                           {rt::Dynamic(handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)))});
    return true;
  }
  const bool incoming = command_b::flag(x, "incoming");
  renderer::SoundSink::playSound(rt::String(incoming ? "com_device_in" : "com_device"));
  auto callers = rt::make<rt::DynArray>();
  for (const pugi::xml_node& child : x.node().children("caller")) {
    rt::Ref<rt::Xml> c = x.wrap(child);
    const rt::String callerId = c->get(rt::String("id"));
    // A caller without "npc" uses its "id" for both purposes: id="bob" alone opens the window for
    // "bob" and stores it as "bob".
    const rt::String npc = c->exists(rt::String("npc")) ? c->get(rt::String("npc")) : callerId;
    rt::Ref<platform::display::DisplayObject> caller = seam::WindowOpener::open("caller", {rt::Dynamic(npc)});
    callers->push(rt::Dynamic(caller));
    if (!callerId.isNull()) vars->set(callerId, rt::Dynamic(caller));
  }
  const rt::String npc = x.exists(rt::String("npc")) ? command_b::attr(x, "npc") : id;
  // The script goes on once the box has rung and faded in.
  rt::Ref<platform::display::DisplayObject> box = seam::WindowOpener::open(
      "callerBox", {rt::Dynamic(npc), rt::Dynamic(callers), rt::Dynamic(incoming),
                    rt::Dynamic(handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)))});
  // Stored so that a later element with the same id and "end" set can find the box; a call without
  // an id cannot be ended that way.
  if (!id.isNull()) vars->set(id, rt::Dynamic(box));
  return true;
}

// With "remove" set, `clock` stays null and that null is what the HUD receives.
bool NPCEventHandler::_cmdClock(const rt::Xml& x) {
  auto p = rt::as<Player>(player);
  auto hud = p ? p->getGUI() : nullptr;
  if (!hud) rt::throwNullReference();
  rt::Ref<rt::Object> clock;
  if (!command_b::flag(x, "remove")) {
    // A whole turn in the given number of steps; without a count (or with
    // one that is not above 0) the hand steps a degree at a time.
    const int32_t rotations = command_b::intAttr(x, "rotations", 0);
    // The floating-point division keeps the fraction: 60 rotations give 6 degrees a step, 7 give
    // about 51.43 rather than 51.
    const double step = rotations > 0 ? 360.0 / rotations : 1;
    clock = rt::make<renderer::ClockRenderer>(command_b::attr(x, "back"), command_b::attr(x, "hand"),
                                              command_b::attr(x, "top"), step);
  }
  hud->setClock(clock);
  return false;
}

bool NPCEventHandler::_cmdCloseWindows(const rt::Xml& x) {
  const bool modal = command_b::flag(x, "modal");
  // The callback is passed exactly when the command returns true. Waiting without it would leave
  // the script with nothing to wake it.
  Main::closeWindows(modal ? handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)) : nullptr);
  return modal;
}

bool NPCEventHandler::_cmdCredits(const rt::Xml&) {
  rt::Ref<rt::Object> who = player;
  rt::Ref<rt::Function> then = handler_detail::nextOf(rt::Ref<NPCEventHandler>(this));
  // The credits start from the completion of the window closing, not beside it. Player and
  // continuation are captured now, so a later change of the handler's `player` does not alter
  // whose credits are shown.
  Main::closeWindows(captured({rt::Dynamic(who), rt::Dynamic(then)}, [](const rt::DynArray& c, rt::Args) {
    Main::showCredits(c.get(0).as<rt::Object>(), c.get(1));
    return rt::Dynamic();
  }));
  return true;
}

// The script waits exactly when showDialogue gives back something that is not null.
bool NPCEventHandler::_cmdDialogue(const rt::Xml& x) { return static_cast<bool>(showDialogue(x)); }

bool NPCEventHandler::_cmdFacing(const rt::Xml& x) {
  const rt::Dynamic value = command_b::evaluated(command_b::attr(x, "object"), vars);
  auto object = value.as<world::BaseObject>();
  if (!object) rt::throwNullReference();
  rt::Ref<lerps::LerpSpriteBase> r = object->renderer;
  if (!r) return false;
  const rt::String dir = evalString(command_b::attr(x, "dir"), vars);
  const double sy = r->get_scaleY();
  // The width is taken from the vertical scale, not from the current horizontal one, so repeating
  // the command never flips the sprite back. With a vertical scale of 2, "right" gives -2 and
  // every other direction gives 2.
  r->set_scaleX(dir == rt::String("right") ? -sy : sy);
  return false;
}

// The script does not wait for the fade, and the variable keeps its reference to the sprite
// afterwards.
bool NPCEventHandler::_cmdHide(const rt::Xml& x) {
  const rt::String id = command_b::attr(x, "id");
  auto sprite = id.isNull() ? nullptr : vars->get(id).as<lerps::LerpSpriteBase>();
  if (!sprite) return false;
  const double frames = parseFrames(rt::Dynamic(x.wrap(x.node())));
  // A positive length fades to alpha 0 and takes the sprite off on completion; zero or less takes
  // it off at once.
  if (frames > 0) {
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(0), command_b::nearestFrames(frames),
                 captured({rt::Dynamic(sprite)}, [](const rt::DynArray& c, rt::Args) {
                   orvexfl::OrvexFL::remove(c.get(0).as<platform::display::DisplayObject>());
                   return rt::Dynamic();
                 }));
  } else {
    orvexfl::OrvexFL::remove(sprite);
  }
  return false;
}

}  // namespace mining::npc
