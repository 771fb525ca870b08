#pragma once
// What the job base's sources share: event names and attribute names they
// both read, the fade length, the replication-flag scope, the definition's
// attribute and the fade-out that ends in death. Included by the
// DefaultNPCIdle sources only.

#include <cstdint>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::npc::idle_detail {

inline const rt::Atom& showAtom() {
  static const rt::Atom a("show");
  return a;
}
inline const rt::String& falseText() {
  static const rt::String s("false");
  return s;
}

// Fades of the sprite: showing, hiding, waking and dying take 30 frames.
inline constexpr int32_t kFadeFrames = 30;

// Raises the replication flag for a scope and clears it at its end (also
// when the scope ends by an exception).
struct Replicated {
  Replicated() { orvexfl::TouchAdapter::__is_action_key = true; }
  ~Replicated() { orvexfl::TouchAdapter::__is_action_key = false; }
  Replicated(const Replicated&) = delete;
  Replicated& operator=(const Replicated&) = delete;
};

// The definition's attribute, null without a definition or attribute.
inline rt::String attr(const rt::Ref<NPC>& n, const rt::String& name) {
  return n && n->info && n->info->xml ? n->info->xml->get(name) : rt::String();
}

// Fades the sprite's alpha to `alpha` over `frames` frames, then calls the
// job's `then` with the sprite. The keyframe's callback holds the job and the
// sprite weakly.
inline void fadeThen(DefaultNPCIdle& job, const rt::Ref<NPCRenderer>& renderer, double alpha, int32_t frames,
                     void (DefaultNPCIdle::*then)(const rt::Ref<NPCRenderer>&)) {
  const rt::WeakRef<DefaultNPCIdle> weakJob{rt::Ref<DefaultNPCIdle>(&job)};
  rt::WeakRef<NPCRenderer> sprite(renderer);
  renderer->lerp(rt::make<lerps::AlphaKeyframe>(alpha), frames, rt::nativeFunction([weakJob, sprite, then](rt::Args) {
                   rt::Ref<DefaultNPCIdle> j = weakJob.lock();
                   rt::Ref<NPCRenderer> r = sprite.lock();
                   if (j && r) ((*j).*then)(r);
                   return rt::Dynamic();
                 }));
}

// Hides the NPC ("show" 0) and fades its sprite out; the job's `_death`
// follows the fade (at once without a sprite).
inline void fadeOutToDeath(DefaultNPCIdle& job, const rt::Ref<NPC>& n, const rt::Ref<NPCRenderer>& renderer) {
  if (n) n->dispatchEvent(rt::make<orvexfl::events::IntEvent>(showAtom(), 0));
  if (renderer)
    fadeThen(job, renderer, 0, kFadeFrames, &DefaultNPCIdle::_death);
  else
    job._death(renderer);
}

}  // namespace mining::npc::idle_detail
