#pragma once
// The sound registries the data loader fills: sound files by id (`sound`),
// sound sets by id (`sets`) and named volumes (`sound_volume`, a missing
// entry meaning 1). Each is null until its first definition and set back to
// null by reset() (the data reload).
//
// load(xml, folder): one sound under the element's "id": its "path"
// resolved against the folder (AdvApp.getResource; a refused path registers
// nothing), or with "equals" the file registered under that other id (null
// when there is none). A second definition of an id traces
// "Overwrite Sound: " + id and replaces the first.
// loadSet(xml): the element itself under its "id" (the playing side, which
// picks from a set, comes with the sound subsystem); a second definition
// traces "Overwrite Sound Set: " + id.
// loadVolume(xml, folder): the element's "name" with its "value" (a number;
// the element's text when there is no "value"). A value that is not a
// number is reported and stored as nothing.
// Elements without an "id" (a "name" for volumes) are reported and skipped.

#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {

class Sound : public rt::Object {
 public:
  RT_CLASS(Sound)

  static rt::Ref<rt::StringMap<rt::String>> sound;
  static rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> sets;
  static rt::Ref<rt::StringMap<double>> sound_volume;

  static void load(const rt::Xml& xml, const rt::String& folder);
  static void loadSet(const rt::Xml& xml);
  static void loadVolume(const rt::Xml& xml, const rt::String& folder);
  // The file of an id, or null (also while there is no registry).
  static rt::String getFile(const rt::String& id);
  // The volume of an id: 1 when the map or the entry is missing.
  static double getVolume(const rt::String& id);
  static void reset();
};

}  // namespace orvexfl::adv::sound
