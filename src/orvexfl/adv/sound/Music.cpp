#include "orvexfl/adv/sound/Music.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound {

rt::Ref<rt::StringMap<rt::Ref<Music>>> Music::music;

Music::Music(const rt::String& id, const rt::Ref<rt::Object>& xml) : id(id), xml(xml) {}

void Music::load(const rt::Ref<rt::Object>& view) {
  if (!view) rt::throwNullReference();
  static const rt::Atom getName("get");
  rt::Dynamic key("id");
  const rt::String id = rt::Reflect::callField(rt::Dynamic(view), getName, rt::Args(&key, 1)).toStringOrNull();
  if (id.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: music without an id: ") + view->toString()));
    return;
  }
  if (!music) music = rt::make<rt::StringMap<rt::Ref<Music>>>();
  if (music->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Music: ") + id));
  music->set(id, rt::make<Music>(id, view));
}

rt::Dynamic Music::get(const rt::String& id) {
  rt::Ref<Music> m = music && !id.isNull() ? music->get(id) : nullptr;
  if (!m) {
    RT_TRACE(rt::Dynamic(rt::String("No Music found: ") + id));
    return rt::Dynamic();
  }
  return rt::Dynamic(m);
}

void Music::reset() { music = nullptr; }

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::Music, "com.tamsinvoll.orvexfl.adv.sound.Music", rt::Object)
void orvexfl::adv::sound::Music::__reflect(rt::ClassBuilder<Music>& b) {
  b.ctor<rt::String, rt::Ref<rt::Object>>()
      .field("id", &Music::id)
      .field("xml", &Music::xml)
      .staticField("music", &Music::music)
      .staticMethod("load", &Music::load)
      .staticMethod("get", &Music::get)
      .staticMethod("reset", &Music::reset);
}
