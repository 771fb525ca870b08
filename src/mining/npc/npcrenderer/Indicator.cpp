// The NPC sprite's quest indicator: whether talking to the NPC now would
// offer or complete a quest (its "operate" script's first runnable "quest"
// or "complete" element), the fades in and out and the endless pulse.

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/Tracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/npcrenderer/Internal.hpp"

namespace mining::npc {

using namespace renderer_detail;

namespace {

const rt::String OPERATE("operate");

const rt::Ref<rt::Array<rt::String>>& questElements() {
  static const rt::Ref<rt::Array<rt::String>> names = [] {
    auto a = rt::make<rt::Array<rt::String>>();
    a->push(rt::String("quest"));
    a->push(rt::String("complete"));
    return a;
  }();
  return names;
}

}  // namespace

void NPCRenderer::update(const rt::Ref<rt::Event>&) {
  if (!npc || !quest_indicator) return;
  rt::Ref<NPCRenderer> hold(this);
  bool show = false;
  rt::Ref<Player> p = localPlayer();
  if (p && npc->info && npc->info->xml) {
    NPCEventHandler::setPlayerVariables(npc->vars, p);
    // Prepared, not started: only its first runnable quest element is asked for.
    auto h = rt::as<NPCEventHandler>(
        Main::getEvent(OPERATE, p, npc->info->xml, rt::Dynamic(npc), nullptr, npc->vars));
    show = h && h->getFirst(questElements());
  }
  const bool shown = quest_indicator->get_visible();
  if (quest_indicator->tracks) {
    const rt::Ref<lerps::LerpTrack>* found =
        quest_indicator->tracks->tracks->find(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
    rt::Ref<lerps::LerpTrack> fade = found ? *found : nullptr;
    if (fade && fade->from && fade->to) {
      auto target = rt::as<lerps::AlphaKeyframe>(fade->to);
      const bool fadingIn = target && target->alpha == 1;
      // A fade against the new answer stops at once (the pulse with it).
      if (fadingIn != show) {
        quest_indicator->tracks = nullptr;
        quest_indicator->set_alpha(1);
        quest_indicator->set_visible(show);
      }
      return;
    }
  }
  if (show == shown) return;
  if (!fadeIn_) fadeIn_ = rt::make<lerps::AlphaKeyframe>(1);
  if (!fadeOut_) fadeOut_ = rt::make<lerps::AlphaKeyframe>(0);
  if (show) {
    quest_indicator->set_visible(true);
    quest_indicator->set_alpha(0);
    quest_indicator->lerp(fadeIn_, INDICATOR_FADE);
  } else {
    quest_indicator->lerp(fadeOut_, INDICATOR_FADE, hideFn_);
  }
}

void NPCRenderer::hide() {
  if (quest_indicator) quest_indicator->set_visible(false);
}

void NPCRenderer::brighten() {
  if (!quest_indicator) return;
  if (!bright_) bright_ = rt::make<lerps::DarkenKeyframe>(1.0);
  quest_indicator->lerp(bright_, INDICATOR_PULSE, darkenFn_);
}

void NPCRenderer::darken() {
  if (!quest_indicator) return;
  if (!dim_) dim_ = rt::make<lerps::DarkenKeyframe>(INDICATOR_DIM);
  quest_indicator->lerp(dim_, INDICATOR_PULSE, brightenFn_);
}

}  // namespace mining::npc
