/*
 * Maps sound ids to file paths, volumes and per-role tables, and plays effects from them. The load
 * functions fill three static maps that start out null, are made on first use and are dropped by
 * reset, so readers test them before use. resolve and resolveExtend turn a role such as "hit" into
 * a sound id, getFile turns the id into a path, and play or playLoc passes that path on with the
 * volume stored for the id. The functions at the end unpack arguments for calls by name.
 */
#include "orvexfl/adv/sound/Sound.hpp"

#include <cmath>

#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound {

rt::Ref<rt::StringMap<rt::String>> Sound::sound;
rt::Ref<rt::StringMap<rt::Ref<Sound::RoleMap>>> Sound::sets;
rt::Ref<rt::StringMap<double>> Sound::sound_volume;

namespace {

// Reads an attribute from a raw element, from a data view, or from another object that answers
// "get" by name, so resolve can work with each of these as a definition.
rt::String attribute(const rt::Dynamic& def, const rt::String& name) {
  if (auto x = def.as<rt::Xml>()) return x->get(name);
  if (auto v = def.as<orvexfl::IXml>()) return v->get(name);
  if (def.isNull()) rt::throwNullReference();
  static const rt::Atom getName("get");
  rt::Dynamic key(name);
  return rt::Reflect::callField(def, getName, rt::Args(&key, 1)).toStringOrNull();
}

}  // namespace

void Sound::load(const rt::Xml& xml, const rt::String& folder) {
  if (!sound) sound = rt::make<rt::StringMap<rt::String>>();
  const rt::String id = xml.get("id");
  if (sound->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Sound: ") + id));
  rt::String value;
  const rt::String equals = xml.get("equals");
  if (!equals.isNull()) {
    // An alias copies the path known at this moment, so the sound it names has to be loaded
    // earlier, and overwriting that sound later does not change the alias.
    value = sound->get(equals);
  } else {
    rt::String path = xml.get("path");
    // An element without a path uses its id as one: id "door" asks for the resource "door".
    if (path.isNull()) path = id;
    value = AdvApp::getResource(folder, path, false);
  }
  sound->set(id, value);
}

void Sound::loadSet(const rt::Xml& xml) {
  if (!sets) sets = rt::make<rt::StringMap<rt::Ref<RoleMap>>>();
  const rt::String id = xml.get("id");
  if (sets->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Sound Set: ") + id));
  // The element must already be managed by references, because a Ref is taken from its address.
  // The cast only satisfies Ref's type, as parsing does not modify the element. A set without
  // "sound" children is stored as null, which resolve allows for.
  sets->set(id, parseSoundSet(rt::Dynamic(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&xml)))));
}

void Sound::loadVolume(const rt::Xml& xml, const rt::String&) {
  const rt::String name = xml.get("name");
  const rt::String value = xml.get("value");
  if (name.isNull() || value.isNull()) return;
  double v = rt::parseFloat(value.view());
  if (std::isnan(v)) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: volume of ") + name + " is not a number: " + value));
    // Unreadable text counts as 100, which stores a factor of 1. Numbers are not limited here:
    // "50" gives 0.5 and "150" gives 1.5.
    v = 100;
  }
  if (!sound_volume) sound_volume = rt::make<rt::StringMap<double>>();
  sound_volume->set(name, v / 100);
}

// Builds the table on the first "sound" child, so an element without one gives null rather than an
// empty table. With a repeated id the later value wins.
rt::Ref<Sound::RoleMap> Sound::parseSoundSet(const rt::Dynamic& element) {
  rt::Ref<RoleMap> out;
  auto add = [&out](const rt::Xml& child) {
    if (!out) out = rt::make<RoleMap>();
    out->set(child.get("id"), child.get("value"));
  };
  if (auto x = element.as<rt::Xml>()) {
    for (pugi::xml_node n : x->node().children("sound")) add(*x->wrap(n));
    return out;
  }
  if (element.isNull()) rt::throwNullReference();
  rt::Dynamic children;
  if (auto v = element.as<orvexfl::IXml>()) children = v->elementsNamed(rt::String("sound"));
  else children = rt::Reflect::callField(element, rt::Atom("elementsNamed"), {rt::Dynamic(rt::String("sound"))});
  rt::Dynamic it = rt::Reflect::iterator(children);
  static const rt::Atom hasNext("hasNext"), next("next");
  while (!it.isNull() && rt::Reflect::callField(it, hasNext, rt::Args()).toBool()) {
    const rt::Dynamic child = rt::Reflect::callField(it, next, rt::Args());
    // Children that are not raw elements are skipped.
    if (auto c = child.as<rt::Xml>()) add(*c);
  }
  return out;
}

// Looks from the most specific source to the most general: the local table, the definition's own
// attribute ("hit_sfx" for the role "hit"), the shared set named by "sounds", and last the role
// itself as an id. In the two tables an entry counts by being there, so one with a null value ends
// the search and yields null.
rt::String Sound::resolve(const rt::Ref<RoleMap>& local, const rt::Dynamic& def, const rt::String& role) {
  if (local && local->exists(role)) return local->get(role);
  const rt::String direct = attribute(def, role + "_sfx");
  if (!direct.isNull()) return direct;
  const rt::String set = attribute(def, rt::String("sounds"));
  if (!set.isNull() && sets) {
    rt::Ref<RoleMap> table = sets->get(set);
    if (table && table->exists(role)) return table->get(role);
  }
  return role;
}

// Tries ever shorter roles until one resolves to a loaded sound: "step_grass_wet", then
// "step_grass", then "step", then null. Unlike resolve, it does not return an id that is missing
// from the sound map.
rt::String Sound::resolveExtend(const rt::Dynamic& def, const rt::String& role) {
  rt::String r = role;
  while (!r.isNull()) {
    const rt::String id = resolve(nullptr, def, r);
    if (!id.isNull() && sound && sound->exists(id)) return id;
    const std::string_view text = r.view();
    const size_t cut = text.rfind('_');
    if (cut == std::string_view::npos) return rt::String();
    // Each pass cuts the text at its last underscore, so it gets shorter and the loop ends. A role
    // that starts with an underscore reaches the empty string, which has none left to cut.
    r = rt::String(text.substr(0, cut));
  }
  return rt::String();
}

rt::String Sound::getFile(const rt::String& id) {
  if (!sound || id.isNull()) return rt::String();
  return sound->get(id);
}

rt::String Sound::getMusicFile(const rt::String& id) {
  const rt::String path = getFile(id);
  // A null or empty id stays silent, since it means that no music was asked for.
  if (path.isNull() && !id.isNull() && !id.view().empty()) RT_TRACE(rt::Dynamic(rt::String("No Sound found: ") + id));
  return path;
}

double Sound::getVolume(const rt::String& id) {
  if (!sound_volume || id.isNull()) return 1;
  const double* v = sound_volume->find(id);
  // loadVolume stores no NaN, but the map is also registered as a static field that can be filled
  // elsewhere, so the value is checked again.
  return v && !std::isnan(*v) ? *v : 1;
}

rt::Ref<platform::media::SoundChannel> Sound::play(const rt::String& id) {
  const rt::String path = getFile(id);
  if (path.isNull()) return nullptr;
  // The manager is given the file path, whereas the volume is kept under the id, so both lookups
  // have to happen here.
  return SoundManager::playSFX(path, false, getVolume(id));
}

rt::Ref<rt::Object> Sound::playLoc(const rt::String& name, const rt::Ref<platform::display::DisplayObject>& target,
                                   const rt::Ref<platform::geom::Point>& position, bool loop, double range,
                                   bool stopOnRemoval) {
  if (!target) return nullptr;
  const double peak = getVolume(name);
  const rt::String path = getFile(name);
  if (path.isNull()) return nullptr;
  rt::Ref<platform::geom::Point> at = position ? position : rt::make<platform::geom::Point>(0, 0);
  const rt::ClassInfo* cls = rt::ClassInfo::byName(LOCATION_SOUND_CLASS);
  if (!cls) rt::throwValue(rt::Dynamic(rt::String("Class not found: ") + LOCATION_SOUND_CLASS));
  // The order must match the constructor registered for the class; LocationSound takes peak before
  // the centre point. The arguments are passed by position, so a change there has to be repeated
  // here.
  const rt::Dynamic args[] = {rt::Dynamic(target), rt::Dynamic(path), rt::Dynamic(peak), rt::Dynamic(at),
                              rt::Dynamic(loop), rt::Dynamic(range), rt::Dynamic(stopOnRemoval)};
  // The caller may drop the result, because the sound is held by its listeners on the target.
  return cls->create(rt::Args(args, 7));
}

void Sound::reset() {
  sound = nullptr;
  sets = nullptr;
  sound_volume = nullptr;
}

}  // namespace orvexfl::adv::sound

namespace {

using orvexfl::adv::sound::Sound;

// Throws when no element comes out of the first argument, so the loaders below can dereference the
// result directly.
rt::Ref<rt::Xml> elementArg(rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  return e;
}

rt::Dynamic loadByName(rt::Args a) {
  // toStringOrNull keeps a missing folder as a null string, so load receives null and not a piece
  // of text.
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

rt::Dynamic parseSoundSetByName(rt::Args a) { return rt::Dynamic(Sound::parseSoundSet(rt::arg(a, 0))); }

rt::Dynamic resolveByName(rt::Args a) {
  // The local table may be null, in which case resolve starts with the definition's attributes.
  auto local = rt::fromDynamic<rt::Ref<Sound::RoleMap>>(rt::arg(a, 0));
  return rt::Dynamic(Sound::resolve(local, rt::arg(a, 1), rt::arg(a, 2).toStringOrNull()));
}

rt::Dynamic resolveExtendByName(rt::Args a) {
  return rt::Dynamic(Sound::resolveExtend(rt::arg(a, 0), rt::arg(a, 1).toStringOrNull()));
}

}  // namespace

RT_REGISTER(orvexfl::adv::sound::Sound, "com.tamsinvoll.orvexfl.adv.sound.Sound", rt::Object)
void orvexfl::adv::sound::Sound::__reflect(rt::ClassBuilder<Sound>& b) {
  // The numbers given to rawStatic are argument counts. The optional values of playLoc stand for
  // its last four parameters, so a call by name needs just the sound and the target; a null
  // position then becomes (0, 0).
  b.staticField("sound", &Sound::sound)
      .staticField("sets", &Sound::sets)
      .staticField("sound_volume", &Sound::sound_volume)
      .rawStatic("load", &loadByName, 2)
      .rawStatic("loadSet", &loadSetByName, 1)
      .rawStatic("loadVolume", &loadVolumeByName, 2)
      .rawStatic("parseSoundSet", &parseSoundSetByName, 1)
      .rawStatic("resolve", &resolveByName, 3)
      .rawStatic("resolveExtend", &resolveExtendByName, 2)
      .staticMethod("play", &Sound::play)
      .staticMethod("playLoc", &Sound::playLoc, rt::opt(rt::Dynamic()), rt::opt(false), rt::opt(1.0), rt::opt(true))
      .staticMethod("getFile", &Sound::getFile)
      .staticMethod("getMusicFile", &Sound::getMusicFile)
      .staticMethod("getVolume", &Sound::getVolume)
      .staticMethod("reset", &Sound::reset);
}
