/*
 * Turns an object's health into a bar length and into a critical state with sound and quieter
 * music. Health events and refresh both lead to update, which recomputes the fraction and then
 * enters or leaves that state. The channel and the music flag carry the state between calls, so
 * sound and music change only on crossing the limit, and destroy leaves it the same way.
 */
#include "mining/ui/HealthBar.hpp"

#include <cmath>

#include "mining/world/Object.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"

namespace mining::ui {

double HealthBar::share(double value, double max) {
  // Written as a negation so that a maximum that is not a number also gives 0. The result is not
  // clamped: 5 of 20 gives 0.25, 30 of 20 gives 1.5.
  if (!(max > 0) || std::isnan(value)) return 0;
  return value / max;
}

HealthBar::HealthBar(const rt::Ref<world::Object>& o)
    : MyBar("health", 50, 3, 0x990000, o ? share(o->health, o->getMaxHealth()) : 0), object(o) {
  set_x(12);
  watch(o, world::Object::CHANGE_HEALTH);
}

double HealthBar::fraction() const {
  rt::Ref<world::Object> o = object.lock();
  // Once the object is gone the fraction is 0, which ends the critical state instead of starting
  // it.
  return o ? share(o->health, o->getMaxHealth()) : 0;
}

void HealthBar::refresh() { update(); }

void HealthBar::update(const rt::Ref<rt::Event>&) {
  const double f = fraction();
  setProgress(f, 5);
  // Critical but alive: health pushed below 0 counts as dead like 0 does.
  if (f < CRITICAL && f > 0) {
    // Either marker means the state was already entered, so a drop from 0.08 to 0.05 starts no
    // second loop.
    if (musicLowered || channel) return;
    const rt::String file = orvexfl::adv::sound::Sound::getFile(rt::String(LOW_SOUND));
    const double volume = orvexfl::adv::sound::Sound::getVolume(rt::String(LOW_SOUND));
    if (!file.isNull()) channel = orvexfl::adv::sound::SoundManager::playSFX(file, true, volume);
    orvexfl::adv::sound::SoundManager::setBGMPeak(0.5);
    musicLowered = true;
  } else {
    leaveCritical();
  }
}

// Each half checks its own marker, so a repeated call does nothing.
void HealthBar::leaveCritical() {
  if (channel) {
    rt::Ref<platform::media::SoundChannel> c = channel;
    // The field is cleared before stopping, so a call that came back here during stop() would find
    // no channel.
    channel = nullptr;
    c->stop();
  }
  if (musicLowered) {
    musicLowered = false;
    orvexfl::adv::sound::SoundManager::setBGMPeak(1);
  }
}

void HealthBar::destroy(const rt::Ref<rt::Event>& event) {
  MyBar::destroy(event);
  leaveCritical();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::HealthBar, "com.tamsinvoll.mining.ui.HealthBar", mining::ui::MyBar)
void mining::ui::HealthBar::__reflect(rt::ClassBuilder<HealthBar>& b) {
  using T = HealthBar;
  b.ctor<rt::Ref<mining::world::Object>>()
      .property("object", &T::get_object, nullptr)
      .field("channel", &T::channel)
      .field("musicLowered", &T::musicLowered)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction)
      .staticMethod("share", &T::share);
}
