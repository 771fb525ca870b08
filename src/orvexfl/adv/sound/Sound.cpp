#include "orvexfl/adv/sound/Sound.hpp"

#include <cmath>

#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound {

rt::Ref<rt::StringMap<rt::String>> Sound::sound;
rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> Sound::sets;
rt::Ref<rt::StringMap<double>> Sound::sound_volume;

void Sound::load(const rt::Xml& xml, const rt::String& folder) {
  const rt::String id = xml.get("id");
  if (id.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: sound without an id: ") + const_cast<rt::Xml&>(xml).toString()));
    return;
  }
  rt::String file;
  const rt::String equals = xml.get("equals");
  if (!equals.isNull()) {
    if (sound) file = sound->get(equals);
  } else {
    file = AdvApp::getResource(folder, xml.get("path"));
    if (file.isNull()) return;  // refused or missing: nothing to register
  }
  if (!sound) sound = rt::make<rt::StringMap<rt::String>>();
  if (sound->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Sound: ") + id));
  sound->set(id, file);
}

void Sound::loadSet(const rt::Xml& xml) {
  const rt::String id = xml.get("id");
  if (id.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: sound set without an id: ") + const_cast<rt::Xml&>(xml).toString()));
    return;
  }
  if (!sets) sets = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
  if (sets->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Sound Set: ") + id));
  sets->set(id, xml.wrap(xml.node()));
}

void Sound::loadVolume(const rt::Xml& xml, const rt::String&) {
  const rt::String name = xml.get("name");
  if (name.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: sound volume without a name: ") + const_cast<rt::Xml&>(xml).toString()));
    return;
  }
  rt::String text = xml.get("value");
  if (text.isNull()) text = rt::String(xml.node().text().get());
  const double v = text.isNull() ? NAN : rt::parseFloat(text.view());
  if (std::isnan(v)) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: sound volume of ") + name + " is not a number: " + text));
    return;
  }
  if (!sound_volume) sound_volume = rt::make<rt::StringMap<double>>();
  sound_volume->set(name, v);
}

rt::String Sound::getFile(const rt::String& id) {
  if (!sound || id.isNull()) return rt::String();
  return sound->get(id);
}

double Sound::getVolume(const rt::String& id) {
  if (!sound_volume || id.isNull() || !sound_volume->exists(id)) return 1;
  return sound_volume->get(id);
}

void Sound::reset() {
  sound = nullptr;
  sets = nullptr;
  sound_volume = nullptr;
}

}  // namespace orvexfl::adv::sound

namespace {

using orvexfl::adv::sound::Sound;

rt::Ref<rt::Xml> elementArg(rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  return e;
}

rt::Dynamic loadByName(rt::Args a) {
  Sound::load(*elementArg(a), rt::arg(a, 1).toStringOrNull());
  return rt::Dynamic();
}

rt::Dynamic loadSetByName(rt::Args a) {
  Sound::loadSet(*elementArg(a));
  return rt::Dynamic();
}

rt::Dynamic loadVolumeByName(rt::Args a) {
  Sound::loadVolume(*elementArg(a), rt::arg(a, 1).toStringOrNull());
  return rt::Dynamic();
}

}  // namespace

RT_REGISTER(orvexfl::adv::sound::Sound, "com.tamsinvoll.orvexfl.adv.sound.Sound", rt::Object)
void orvexfl::adv::sound::Sound::__reflect(rt::ClassBuilder<Sound>& b) {
  b.staticField("sound", &Sound::sound)
      .staticField("sets", &Sound::sets)
      .staticField("sound_volume", &Sound::sound_volume)
      .rawStatic("load", &loadByName, 2)
      .rawStatic("loadSet", &loadSetByName, 1)
      .rawStatic("loadVolume", &loadVolumeByName, 2)
      .staticMethod("getFile", &Sound::getFile)
      .staticMethod("getVolume", &Sound::getVolume)
      .staticMethod("reset", &Sound::reset);
}
