// How players deal with an NPC: its action prompt, hover and selection,
// operating it, stopping to face a player, the definition's script hooks,
// speaking in dialogues and the end of a talk.
#include <string>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/npc/Internal.hpp"
#include "mining/npc/Talking.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::npc {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;

const rt::String kIf("if"), kSection("section"), kId("id"), kNpc("npc"), kStopForPlayer("stopForPlayer"),
    kOperate("operate"), kOver("over"), kOut("out"), kEnter("enter"), kExit("exit"), kTalk("talk"), kListen("listen"),
    kTalkIdle("idle");

// Reports a failed script: "Script Error: ", the error, a line break and the
// script as escaped.
void traceScriptError(const rt::String& script) {
  orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                        rt::currentExceptionValue().toString() + rt::String("\n") +
                                                        Lang::escape(script)));
}

// A script's result counts as yes only when it is the value true.
bool isTrue(const rt::Dynamic& v) { return v.isBool() && v.toBool(); }

rt::Ref<world::BaseObject> body(const rt::Ref<rt::Object>& player) { return rt::as<world::BaseObject>(player); }

}  // namespace

// The variable map is shared by the NPC's scripts and may still name another player, so this has
// to run before a script is evaluated for a player.
void NPC::bindPlayer(const rt::Ref<rt::Object>& player) { NPCEventHandler::setPlayerVariables(vars, player); }

// ---- the action prompt ----

rt::Dynamic NPC::getAction(const rt::Ref<rt::Object>& player) {
  // No prompt while the NPC is busy, matching onOperate, which ignores the player then.
  if (busy()) return rt::Dynamic();
  rt::Ref<world::BaseObject> p = body(player);
  if (p && p->renderer && renderer) {
    const double d = p->renderer->get_x() - renderer->get_x();
    const double s = p->renderer->get_scaleX();
    // The prompt needs the player to be turned towards the NPC. With the NPC at 100 and the player
    // at 80, d is -20: scaleX 1 gives -20 and no prompt, scaleX -1 gives 20 and passes. Equal
    // positions give 0 and pass too.
    if (s * d < 0) return rt::Dynamic();
  }
  rt::Ref<NPCInfo> def = npcInfo();
  if (def && def->tooltip) {
    const rt::Ref<rt::Xml>& t = def->tooltip;
    bindPlayer(player);
    bool holds = true;
    if (t->exists(kIf)) {
      const rt::String script = t->get(kIf);
      try {
        // Only the boolean true counts, so a script that yields 1 or the text "true" does not show
        // the tooltip's prompt.
        holds = isTrue(EventHandler::_execute(script, vars));
      } catch (...) {
        // A failing condition counts as false, reported the first time only.
        holds = false;
        if (def->firstFailure(script)) traceScriptError(script);
      }
    }
    if (holds) {
      const rt::String section = t->exists(kSection) ? t->get(kSection) : kNpc;
      rt::String id = t->get(kId);
      if (id.isNull()) {
        rt::Ref<rt::Xml> first = t->firstChild();
        // Without an id, the prompt comes from a text child only.
        if (!first || first->isElement()) return rt::Dynamic();
        const rt::String script = Lang::escape(first->get_nodeValue());
        try {
          id = EventHandler::_execute(script, vars).toString();
        } catch (...) {
          // Asked for every frame too: reported the first time only.
          if (def->firstFailure(script)) traceScriptError(script);
          id = rt::Dynamic().toString();
        }
      }
      if (Lang::hasText(section, id)) return rt::Dynamic(Lang::getText(section, id));
    }
  }
  const rt::String action = def ? def->action : rt::String();
  if (!action.isNull()) {
    // The action is tried as a title first and then as an id in the "npc" section; if neither is
    // known there is no prompt.
    if (rt::Ref<orvex::common::mutables::Mutable> m = Lang::getTextFromTitle(action)) return rt::Dynamic(m);
    if (Lang::hasText(kNpc, action)) return rt::Dynamic(Lang::getText(kNpc, action));
  }
  return rt::Dynamic();
}

// Without the attribute the NPC stops for everyone. A script that fails counts as no, and it is
// reported on each failure, unlike the prompt's scripts.
bool NPC::stopForPlayer(const rt::Ref<rt::Object>& player) {
  if (!info || !info->xml || !info->xml->exists(kStopForPlayer)) return true;
  const rt::String script = info->xml->get(kStopForPlayer);
  bindPlayer(player);
  try {
    return isTrue(EventHandler::_execute(script, vars));
  } catch (...) {
    traceScriptError(script);
    return false;
  }
}

// ---- script hooks ----

void NPC::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onDone,
                   const rt::String& key, const rt::Dynamic& value) {
  rt::Ref<NPC> hold(this);
  // The extra variable must be in the map before the event is looked up and run. It is not removed
  // afterwards, so later scripts of this NPC can still see it.
  if (!key.isNull()) vars->set(key, value);
  bindPlayer(player);
  auto h = rt::as<NPCEventHandler>(
      Main::getEvent(name, player, info ? info->xml : nullptr, rt::Dynamic(rt::Ref<rt::Object>(this)), onDone, vars));
  if (h) {
    NPCEventHandler::runAll(h);
  } else if (onDone) {
    // With no handler for this event nothing else would call onDone, so it is called here and the
    // caller is not left waiting.
    rt::callFunction(rt::Dynamic(onDone), {});
  }
}

// ---- hover and selection ----

void NPC::onOver(const rt::Ref<rt::Object>& player) {
  if (busy()) return;
  rt::Ref<NPC> hold(this);
  world::TooltipObject::onOver(player);
  runEvent(kOver, player);
  rt::Ref<world::BaseObject> p = body(player);
  if (!tooltip || !renderer || !p || !p->renderer) return;
  // An NPC in the middle of a position tween is not turned or stopped by hovering, which would
  // break off its step.
  if (renderer->tracks && renderer->tracks->tracks &&
      renderer->tracks->tracks->get(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass())))
    return;
  // stopForPlayer comes first, so its script is evaluated even while moveTalkFrames is still above
  // zero. That count keeps repeated hovering from starting the stop again and again.
  if (!stopForPlayer(player) || moveTalkFrames > 0) return;
  moveTalk(player, 0.75);
  moveTalkFrames = MOVE_TALK_FRAMES;
}

void NPC::onOut(const rt::Ref<rt::Object>& player) {
  if (busy()) return;
  rt::Ref<NPC> hold(this);
  world::TooltipObject::onOut(player);
  runEvent(kOut, player);
}

void NPC::onEnter(const rt::Ref<rt::Object>& player) {
  if (busy()) return;
  rt::Ref<NPC> hold(this);
  world::TooltipObject::onEnter(player);
  rt::Ref<world::BaseObject> p = body(player);
  if (renderer && p && p->renderer && stopForPlayer(player)) {
    // Takes the opposite of the player's scale, so that the two face each other: a player at 1
    // gives an NPC at -1. The light is mirrored after it, and the running step is cancelled before
    // the "enter" script starts.
    renderer->set_scaleX(-p->renderer->get_scaleX());
    onFlip();
    onCancel(true);
  }
  runEvent(kEnter, player);
}

// Unlike onOver, onOut and onEnter, the base class hears of the exit even when the NPC is busy;
// only the script is left out.
void NPC::onExit(const rt::Ref<rt::Object>& player) {
  rt::Ref<NPC> hold(this);
  world::TooltipObject::onExit(player);
  if (!busy()) runEvent(kExit, player);
}

// ---- operating ----

void NPC::onOperate(const rt::Ref<rt::Object>& player) {
  if (busy()) return;
  rt::Ref<NPC> hold(this);
  if (rt::Ref<mining::Player> p = rt::as<mining::Player>(player))
    if (p->hidden) p->hidden->set(rt::Dynamic());
  // Stopping to face the player does not depend on a script: it happens even when the definition
  // has no "operate" event and the method returns below.
  if (stopForPlayer(player)) moveTalk(player, 0.75);
  bindPlayer(player);
  auto h = rt::as<NPCEventHandler>(Main::getEvent(kOperate, player, info ? info->xml : nullptr,
                                                  rt::Dynamic(rt::Ref<rt::Object>(this)), nullptr, vars));
  if (!h) return;
  // The talk is marked before the start, because a short script may finish inside start() and
  // endTalk must then clear a mark already set.
  if (seam::Session::current().running()) talking->set(rt::Dynamic(player));
  // Completion and stopping both lead to endTalk, so a script that is broken off also releases the
  // NPC.
  h->onComplete = rt::self(this, &NPC::endTalk);
  h->onStop = rt::self(this, &NPC::endTalk);
  h->start();
}

void NPC::endTalk() {
  rt::Ref<NPC> hold(this);
  if (talking) talking->set(rt::Dynamic());
  updateIndicator();
  rt::Ref<NPCRenderer> r = sprite(*this);
  // Only a looping animation, such as the one beginSpeak starts, is sent back to idle; one that
  // plays once is left to its own completion function.
  if (r && r->loop) r->playIdle();
}

void NPC::updateIndicator() {
  if (rt::Ref<NPCRenderer> r = sprite(*this)) r->update();
}

// ---- speaking ----

void NPC::beginSpeak() {
  playLoop(kTalk);
  rt::Ref<NPCInfo> def = npcInfo();
  // The voice plays only when the definition names one and text is revealed at a speed above zero.
  if (def && !def->talkSfx.isNull() && orvexfl::RevealText::TEXT_SPEED > 0) playSFX(def->talkSfx);
}

void NPC::endSpeak(bool flag) {
  // An NPC without a "listen" animation goes to idle instead. The flag governs only the animation;
  // the sound is stopped either way.
  if (flag) playAnimation(tiles::TileAnimation::find(getAnim(kListen)) ? kListen : kTalkIdle, nullptr, true);
  stopSFX();
}

}  // namespace mining::npc
