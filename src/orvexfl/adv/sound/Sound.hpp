#pragma once
// The registry that turns the sound names of data and code into audio files:
// sound ids to resource paths (`sound`), sound sets (`sets`: set id to a role
// table, role -> sound id, or null for a set without entries) and loudness
// factors (`sound_volume`). Each map is null until the first element of its
// kind is loaded and set back to null by reset() (the data reload). Keys are
// exact, case-sensitive strings. Paths carry no extension (the sound manager
// adds ".ogg").
//
// load(xml, folder) ("sound"): id -> the current path of the "equals" id (null
// when that id is not registered yet), else AdvApp::getResource(folder, path
// or the id itself, no dot test). A refused path stores null. A repeated id
// traces "Overwrite Sound: " + id; the new value wins.
// loadSet(xml) ("soundSet"): id -> parseSoundSet(xml); "Overwrite Sound Set: "
// + id when repeated.
// loadVolume(xml, folder) ("volume"): with both "name" and "value", name ->
// value / 100 (no clamping); without either the element is ignored. A value
// that is not a number counts as 100 (factor 1) after the trace
// "Warning: volume of <name> is not a number: <value>".
// parseSoundSet(element): the "sound" children (id -> value, the last of a
// repeated id wins, a missing value stores null), or null when there are none.
// The element is an rt::Xml or any view answering elementsNamed by name.
//
// resolve(local, def, role), first hit: the local table's entry; the
// definition's attribute role + "_sfx"; the entry of the set the definition's
// "sounds" attribute names; the role itself. `def` answers get(attribute)
// (an rt::Xml, an IXml view, or anything with a get method); it must be set.
// resolveExtend(def, role): the first of resolve(null, def, role),
// resolve(null, def, role less its last "_" part), ... that is a registered
// sound id; null when none is.
//
// play(id): the effect of a registered id, without position: its path through
// SoundManager::playSFX, no loop, at the id's factor (getVolume); nothing
// (null) for an id without a path.
// playLoc(name, target, position, loop, range, stopOnRemoval): a positional
// effect (a LocationSound, made by its class name) for a registered id at a
// point of the target; null for a null target or an id without a path.

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "platform/media/Sound.hpp"  // completes the channel's sound type
#include "platform/media/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {

class Sound : public rt::Object {
 public:
  RT_CLASS(Sound)

  using RoleMap = rt::StringMap<rt::String>;
  static constexpr const char* LOCATION_SOUND_CLASS = "com.tamsinvoll.orvexfl.adv.sound.LocationSound";

  static rt::Ref<rt::StringMap<rt::String>> sound;
  static rt::Ref<rt::StringMap<rt::Ref<RoleMap>>> sets;
  static rt::Ref<rt::StringMap<double>> sound_volume;

  static void load(const rt::Xml& xml, const rt::String& folder);
  static void loadSet(const rt::Xml& xml);
  static void loadVolume(const rt::Xml& xml, const rt::String& folder);
  static rt::Ref<RoleMap> parseSoundSet(const rt::Dynamic& element);

  static rt::String resolve(const rt::Ref<RoleMap>& local, const rt::Dynamic& def, const rt::String& role);
  static rt::String resolveExtend(const rt::Dynamic& def, const rt::String& role);

  static rt::Ref<platform::media::SoundChannel> play(const rt::String& id);
  static rt::Ref<rt::Object> playLoc(const rt::String& name, const rt::Ref<platform::display::DisplayObject>& target,
                                     const rt::Ref<platform::geom::Point>& position = nullptr, bool loop = false,
                                     double range = 1, bool stopOnRemoval = true);

  // The path of an id, or null (also while there is no registry); silent.
  static rt::String getFile(const rt::String& id);
  // The path of an id for music: a non-empty id without a path traces
  // "No Sound found: " + id.
  static rt::String getMusicFile(const rt::String& id);
  // The loudness factor of an id: 1 when the map or the entry is missing
  // (or the stored factor is not a number).
  static double getVolume(const rt::String& id);
  static void reset();
};

}  // namespace orvexfl::adv::sound
