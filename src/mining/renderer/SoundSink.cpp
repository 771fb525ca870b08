/*
 * Resolves sound requests and sends them either to the engine or, while recorded is set, to a list
 * of records. Both play methods turn down unknown sounds before that choice, so a recording run
 * answers null for the same unknown names as a playing one. The returned handle, of whichever
 * kind, goes back into stop.
 */
#include "mining/renderer/SoundSink.hpp"

#include "mining/renderer/RecordedSound.hpp"
#include "orvexfl/adv/sound/LocationSound.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"

namespace mining::renderer {

using orvexfl::adv::sound::Sound;
using orvexfl::adv::sound::SoundManager;

rt::Ref<rt::DynArray> SoundSink::recorded;

rt::Dynamic SoundSink::playSound(const rt::String& id, bool loop, double volume) {
  if (id.isNull()) return rt::Dynamic();
  const rt::String file = Sound::getFile(id);
  if (file.isNull()) return rt::Dynamic();
  // The caller's volume scales the registered one: 0.5 registered with 0.4 asked gives 0.2, and
  // the record stores this product.
  const double vol = Sound::getVolume(id) * volume;
  if (recorded) {
    auto r = rt::make<RecordedSound>();
    r->id = id;
    r->file = file;
    r->loop = loop;
    r->volume = vol;
    recorded->push(rt::Dynamic(r));
    return rt::Dynamic(r);
  }
  rt::Ref<platform::media::SoundChannel> c = SoundManager::playSFX(file, loop, vol);
  return c ? rt::Dynamic(c) : rt::Dynamic();
}

rt::Dynamic SoundSink::playLoc(const rt::String& name, const rt::Ref<platform::display::DisplayObject>& location,
                               bool loop, const rt::Ref<platform::geom::Point>& center, bool stopOnRemoval) {
  if (name.isNull() || !location || Sound::getFile(name).isNull()) return rt::Dynamic();
  if (recorded) {
    auto r = rt::make<RecordedSound>();
    r->id = name;
    r->loop = loop;
    r->volume = Sound::getVolume(name);
    r->location = location;
    // The point is copied, so a caller who changes its own point later does not alter the record.
    if (center) r->center = rt::make<platform::geom::Point>(center->x, center->y);
    r->stopOnRemoval = stopOnRemoval;
    recorded->push(rt::Dynamic(r));
    return rt::Dynamic(r);
  }
  rt::Ref<rt::Object> h = Sound::playLoc(name, location, center, loop, 1, stopOnRemoval);
  return h ? rt::Dynamic(h) : rt::Dynamic();
}

void SoundSink::stop(const rt::Dynamic& handle) {
  // Known handle types are called directly. A SoundChannel from playSound matches neither of them
  // and is stopped through the call by name, as script handles are.
  if (rt::Ref<orvexfl::adv::sound::LocationSound> s = handle.as<orvexfl::adv::sound::LocationSound>())
    s->stop();
  else if (rt::Ref<RecordedSound> r = handle.as<RecordedSound>())
    r->stop();
  else if (!handle.isNull())
    rt::ByName::callScript(handle, rt::Atom("stop"));  // a handle a script made

}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SoundSink, "com.tamsinvoll.mining.renderer.SoundSink", rt::Object)
void mining::renderer::SoundSink::__reflect(rt::ClassBuilder<SoundSink>& b) {
  using S = SoundSink;
  b.staticField("recorded", &S::recorded)
      .staticMethod("playSound", &S::playSound, rt::opt(false), rt::opt(1.0))
      .staticMethod("playLoc", &S::playLoc, rt::opt(false), rt::opt(rt::Dynamic()), rt::opt(true))
      .staticMethod("stop", &S::stop);
}
