#pragma once
// One music definition and the registry of them (`music`, null until the
// first definition and after reset()).
//
// load(view): a definition under the view's "id" (the view is any XML view
// answering get(name) by name: an rt::Xml element or an IXml view); a second
// definition traces "Overwrite Music: " + id and replaces the first.
// get(id): the definition, or null after the trace "No Music found: " + id.
// The field `xml` holds the definition's view; choosing and playing tracks
// come with the sound subsystem.

#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::adv::sound {

class Music : public rt::Object {
 public:
  RT_CLASS(Music)

  Music(const rt::String& id, const rt::Ref<rt::Object>& xml);
  explicit Music(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<rt::Object> xml;

  static rt::Ref<rt::StringMap<rt::Ref<Music>>> music;

  static void load(const rt::Ref<rt::Object>& view);
  static rt::Dynamic get(const rt::String& id);
  static void reset();
};

}  // namespace orvexfl::adv::sound
