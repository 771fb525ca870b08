/*
 * Swaps a portrait between an idle and a talking loop and ties one sound channel to the talking.
 * Speaking and scripted animations both go through the base class's playAnimation, so the latest
 * call decides what is shown. The channel field is the one hold on the running sound: playSFX
 * fills it, stopSFX empties it, and leaving the stage stops it as well.
 */
#include "mining/effects/TalkLayer.hpp"

#include "mining/npc/NPCInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/CapturedFunction.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::effects {

TalkLayer::TalkLayer(const rt::String& sec, const rt::String& id, const rt::Ref<rt::Object>& tile,
                     const rt::String& idle, const rt::String& talk, double fps, const rt::String& sfx, double offX,
                     double offY)
    : StaticPlayAnimation(tile, idle, fps, true, nullptr, offX, offY),
      sec(sec),
      id(id),
      _idle(idle),
      _talk(talk),
      offX(offX),
      offY(offY) {
  if (!sfx.isNull()) {
    talkSfx = sfx;
  } else if (!id.isNull()) {
    // An id that names no NPC definition leaves talkSfx null, and the portrait then talks without
    // sound.
    if (auto npc = rt::as<npc::NPCInfo>(world::ObjectInfo::_get(id))) talkSfx = npc->talkSfx;
  }
}

void TalkLayer::init(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::init(event);
  // _x alone marks the first join, as both are set together. A portrait that joined at x 40 and
  // was moved to 90 is put back to 40 when it joins again.
  if (_x.isNull()) {
    _x = rt::Dynamic(get_x());
    _y = rt::Dynamic(get_y());
  } else {
    set_x(_x.toFloat());
    set_y(_y.toFloat());
  }
}

void TalkLayer::destroy(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::destroy(event);
  stopSFX();
  // A direct call with a null event stops the sound but leaves the animation as it is.
  if (event) showIdle();
}

void TalkLayer::showIdle() { playAnimation(_idle, true, nullptr, 0, 0); }

void TalkLayer::beginSpeak() {
  playAnimation(_talk, true, nullptr, 0, 0);
  if (!talkSfx.isNull() && orvexfl::RevealText::TEXT_SPEED > 0) playSFX(talkSfx);
}

void TalkLayer::endSpeak(bool flag) {
  // The comparison keeps a one-shot animation started during the speech from being cut off by the
  // idle. The sound stops whatever the flag says.
  if (flag && animation == _talk) showIdle();
  stopSFX();
}

void TalkLayer::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete) {
  rt::String shown = name;
  if (tiles::TileAnimation::find(sec + name)) shown = sec + name;
  if (!onComplete) {
    playAnimation(shown, true, nullptr, 0, 0);
    return;
  }
  // The portrait holds its callback: the captures are traced, so a callback
  // that leads back here (a script's variables) is a cycle the collector sees.
  auto back = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(rt::Ref<TalkLayer>(this)), rt::Dynamic(onComplete)},
      [](const rt::DynArray& c, rt::Args) {
        // The idle comes first, so that a callback which starts another animation is not overruled
        // by it.
        if (auto self = c.get(0).as<TalkLayer>()) self->showIdle();
        rt::callFunction(c.get(1), {});
        return rt::Dynamic();
      },
      true);
  playAnimation(shown, false, back, offX, offY);
}

void TalkLayer::playSFX(const rt::String& sound) {
  // Stopping before the lookup keeps at most one sound running, and means that a null or unknown
  // sound leaves the portrait silent.
  stopSFX();
  const rt::String file = sound.isNull() ? rt::String() : orvexfl::adv::sound::Sound::getFile(sound);
  if (file.isNull()) return;
  channel = orvexfl::adv::sound::SoundManager::playSFX(file, true, orvexfl::adv::sound::Sound::getVolume(sound));
}

void TalkLayer::stopSFX() {
  // The field is cleared before the stop, so a second call finds null and does nothing.
  if (rt::Ref<platform::media::SoundChannel> c = std::exchange(channel, nullptr)) c->stop();
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::TalkLayer, "com.tamsinvoll.mining.effects._Scene.TalkLayer",
            tiles::render::StaticPlayAnimation)
void mining::effects::TalkLayer::__reflect(rt::ClassBuilder<TalkLayer>& b) {
  using T = TalkLayer;
  b.ctor<rt::String, rt::String, rt::Ref<rt::Object>, rt::String, rt::String, double, rt::String, double, double>()
      .field("sec", &T::sec)
      .field("id", &T::id)
      .field("_idle", &T::_idle)
      .field("_talk", &T::_talk)
      .field("_x", &T::_x)
      .field("_y", &T::_y)
      .field("talkSfx", &T::talkSfx)
      .field("offX", &T::offX)
      .field("offY", &T::offY)
      .field("channel", &T::channel)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("runAnimation", &T::runAnimation)
      .method("getSprite", &T::getSprite)
      .method("playSFX", &T::playSFX)
      .method("stopSFX", &T::stopSFX)
      .implements(mining::world::RunAnimation::__staticClass());
  mining::npc::Speakable::reflectOn(b);
}
