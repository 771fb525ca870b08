// The NPC's animations, sounds, sprite, picture and display label.
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/npc/Internal.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::npc {

namespace {

const rt::String kFalse("false"), kIdle("idle"), kIcon("icon");
const rt::Atom kRemovedFromStage("removedFromStage");

}  // namespace

// A worn tile that differs from the definition's own is tried first: with tile "guard" and name
// "idle" the lookup is for "guard.idle", taken only when such an animation is registered.
// Otherwise the definition names the animation, and an NPC without a definition falls back to
// "npc.idle".
rt::String NPC::getAnim(const rt::String& name) {
  rt::Ref<NPCInfo> def = npcInfo();
  if (!tile.isNull() && (!def || tile != def->tile)) {
    const rt::String worn(tile.std() + "." + name.std());
    if (tiles::TileAnimation::find(worn)) return worn;
  }
  if (def) return def->getAnim(name);
  return rt::String("npc." + name.std());
}

void NPC::playAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete, bool loop) {
  rt::Ref<NPCRenderer> r = sprite(*this);
  if (!r) {
    world::Object::playAnimation(anim, onComplete, loop);
    return;
  }
  // The alpha track goes first, or a running fade would overwrite the full alpha set next. An
  // attribute clearAlpha="false" keeps the fade running.
  if (attr("clearAlpha") != kFalse && r->tracks && r->tracks->tracks)
    r->tracks->tracks->remove(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
  r->set_alpha(1);
  r->setAnimation(getAnim(anim));
  r->loop = loop;
  if (!onComplete) {
    r->onComplete = rt::self(r.get(), &enemy::AttackRenderer::playIdle);
    return;
  }
  // The function is stored on the sprite itself, so strong references to the sprite and the NPC
  // would keep them alive through their own callback.
  rt::WeakRef<enemy::AttackRenderer> weakSprite(r);
  rt::WeakRef<NPC> weakSelf(this);
  rt::Ref<rt::Function> done = onComplete;
  r->onComplete = rt::nativeFunction([weakSprite, weakSelf, done](rt::Args) {
    rt::Ref<enemy::AttackRenderer> s = weakSprite.lock();
    rt::Ref<NPC> self = weakSelf.lock();
    // The return to idle comes before the caller's function, so an animation which that function
    // starts is not replaced by idle. The function is called even when the sprite or the NPC is
    // gone, so a script waiting on it still continues.
    if (s && self) {
      s->setAnimation(self->getAnim(kIdle));
      s->loop = false;
      s->onComplete = rt::self(s.get(), &enemy::AttackRenderer::playIdle);
    }
    rt::callFunction(rt::Dynamic(done), {});
    return rt::Dynamic();
  });
}

// Unlike playAnimation, this leaves alpha and tracks alone, and it drops an earlier completion
// function without calling it.
void NPC::playLoop(const rt::String& anim) {
  rt::Ref<NPCRenderer> r = sprite(*this);
  if (!r) return;
  r->setAnimation(getAnim(anim));
  r->loop = true;
  r->onComplete = nullptr;
}

void NPC::runAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete) {
  world::Object::runAnimation(anim, onComplete);
  if (onComplete) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(PLAY, rt::Dynamic(anim)));
}

// Stopping first keeps at most one sound per NPC. Without a sprite the old sound still ends, but
// no new one starts, as the sound is placed at the sprite.
void NPC::playSFX(const rt::String& name) {
  stopSFX();
  if (!renderer) return;
  sound = rt::as<orvexfl::adv::sound::LocationSound>(
      orvexfl::adv::sound::Sound::playLoc(name, renderer, nullptr, true));
}

void NPC::stopSFX() {
  if (!sound) return;
  // The field is emptied before the kill, so a call that comes back here during it finds nothing
  // left to stop.
  rt::Ref<orvexfl::adv::sound::LocationSound> s = sound;
  sound = nullptr;
  s->kill(nullptr);
}

// The sound is tied to the sprite's place, so it ends when the sprite leaves the stage. The
// listener holds the NPC weakly and does nothing once the NPC is gone.
rt::Ref<lerps::LerpSpriteBase> NPC::createRenderer() {
  rt::Ref<NPCRenderer> r = rt::create<NPCRenderer>(rt::Ref<NPC>(this));
  if (r) stageOff_ = rt::Subscription(r, kRemovedFromStage, rt::nativeFunction([weak = rt::WeakRef<NPC>(this)](rt::Args) {
                                      if (rt::Ref<NPC> self = weak.lock()) self->stopSFX();
                                      return rt::Dynamic();
                                    }));
  return r;
}

rt::Dynamic NPC::getTileIcon() {
  if (!tile.isNull() && tiles::Tile::exists(tile)) return rt::Dynamic(tiles::Tile::_get(tile));
  if (rt::Ref<NPCInfo> def = npcInfo()) return def->createTile(health);
  return world::Object::getTileIcon();
}

rt::Ref<tiles::Frame> NPC::getIconFrame() { return world::Object::getFrame(getAnim(kIdle), 0); }

rt::String NPC::getDisplay(bool bright, const rt::String& name) {
  if (!info) return rt::String();
  rt::String extra;
  // The extra text is given only for an NPC with a tile whose definition has no icon, for example
  // "guard anim=guard.idle".
  if (!(info->xml && info->xml->exists(kIcon)) && !tile.isNull())
    extra = rt::String(tile.std() + " anim=" + getAnim(kIdle).std());
  return info->getDisplay(bright, extra, rt::String(), name);
}

void NPC::setTileId(const rt::String& id) {
  // Setting the same tile again returns early and spares the sprite a needless update.
  if (id == tile) return;
  tile = id;
  updateRenderer();
}

}  // namespace mining::npc
