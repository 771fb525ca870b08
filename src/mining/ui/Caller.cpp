/*
 * Turns an NPC id into a tile, an animation and a frame rate, then plays them as a portrait that
 * can talk. `Look` does the lookup once, up front, because the base class needs all three values
 * at construction. Speaking works through the box: the portrait makes itself the shown one and
 * puts its sound in the box's slot, which `endSpeak` empties.
 */
#include "mining/ui/Caller.hpp"

#include <cmath>

#include "mining/npc/NPCInfo.hpp"
#include "mining/ui/CallerBox.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "tiles/EmptyTile.hpp"

namespace mining::ui {

// What the portrait plays: made before the animation player is built.
struct Caller::Look {
  // Stays null for an empty or unknown id; copied to `caller`, where null makes `playLoop` do
  // nothing.
  rt::Ref<npc::NPCInfo> info;
  rt::Ref<rt::Object> tile;
  rt::String animation;
  double fps = DEFAULT_FPS;

  explicit Look(const rt::String& id) {
    // An empty id names nothing (no report); an unknown one is reported.
    if (!id.empty()) info = rt::as<npc::NPCInfo>(world::ObjectInfo::get(id));
    if (!info) {
      tile = tiles::EmptyTile::get();
      animation = rt::String("single");
      return;
    }
    tile = info->createTile(0).as<rt::Object>();
    animation = info->getAnim(rt::String("idle"));
    static const rt::String FPS("fps");
    if (info->xml && info->xml->exists(FPS)) {
      // A rate that is no number keeps the default (a NaN rate would stop
      // the portrait on a frame that is no frame).
      const double v = rt::parseFloat(info->xml->get(FPS).std());
      // An "fps" of 24 gives 24; one that parses to NaN or infinity leaves 10.
      if (std::isfinite(v)) fps = v;
    }
  }
};

Caller::Caller(const rt::String& npc) : Caller(Look(npc)) {}

Caller::Caller(const Look& look)
    : StaticPlayAnimation(look.tile, look.animation, look.fps, true, nullptr), caller(look.info) {}

Caller::Caller(rt::EmptyTag) : StaticPlayAnimation(nullptr, rt::String(), 0, true, nullptr) {}

rt::Ref<CallerBox> Caller::get_box() const { return box_.lock(); }
void Caller::set_box(const rt::Ref<CallerBox>& b) { box_ = b; }

void Caller::playLoop(const rt::String& name) {
  if (!caller) return;
  setAnimation(caller->getAnim(name), 0, 0);
  loop = true;
  onComplete = nullptr;
}

void Caller::beginSpeak() {
  rt::Ref<Caller> hold(this);
  rt::Ref<CallerBox> b = box_.lock();
  if (b) b->show(hold);
  playLoop(rt::String("talk"));
  // With a reveal speed of 0 or less the portrait still loops "talk", but silently.
  if (!caller || caller->talkSfx.isNull() || !(orvexfl::RevealText::TEXT_SPEED > 0)) return;
  if (!b) return;
  // Stop the old loop before refilling the slot, or its channel would be overwritten and
  // `stopSound` could no longer reach it.
  b->stopSound();
  using orvexfl::adv::sound::Sound;
  const rt::String id = caller->talkSfx;
  const rt::String file = id.empty() ? rt::String() : Sound::getFile(id);
  if (!file.isNull()) b->sound = orvexfl::adv::sound::SoundManager::playSFX(file, true, Sound::getVolume(id));
}

void Caller::endSpeak(bool idle) {
  // Without `idle` the "talk" animation keeps running; the sound stops either way.
  if (idle) playLoop(rt::String("idle"));
  if (rt::Ref<CallerBox> b = box_.lock()) b->stopSound();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Caller, "com.tamsinvoll.mining.ui.Caller", tiles::render::StaticPlayAnimation)
void mining::ui::Caller::__reflect(rt::ClassBuilder<Caller>& b) {
  using C = Caller;
  b.ctor<rt::String>()
      .field("caller", &C::caller)
      .property("box", &C::get_box, &C::set_box)
      .method("playLoop", &C::playLoop);
  mining::npc::Speakable::reflectOn(b);
}
