#pragma once
// One named section of a language: plain texts, messages and template
// elements, each by id. Each table stays null until the section's first entry
// of its kind.

#include <pugixml.hpp>

#include "orvex/common/Message.hpp"
#include "runtime/Xml.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common {

class Lang;

class Section : public rt::Object {
 public:
  RT_CLASS(Section)

  explicit Section(rt::String id);

  rt::String id;
  rt::Ref<rt::StringMap<rt::String>> text;
  rt::Ref<rt::StringMap<rt::Ref<Message>>> messages;
  rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> templates;

  // Reads a "section" element in three passes: every "text" child, then every
  // "message" child, then every "template" child, each in document order;
  // children of other names and entries without "id" are skipped. A "text"
  // with "equals" copies the value this section holds at that moment under
  // the named id (null when none); otherwise the text is Lang::parse of the
  // element's content. A template is stored as the element itself (shared, not copied). An id
  // stored again traces "Overwrite Text: " / "Overwrite Message: " /
  // "Overwrite Template: " + section id + "." + entry id, and the new entry
  // wins. A text or message without content throws; entries read before it stay.
  void load(const rt::Xml& xml, const rt::Ref<Lang>& language);

  // The content of a "text" or "message" element as written: the value of its
  // first child node. No child, or an element there, throws.
  static rt::String content(const pugi::xml_node& element, const rt::String& where);
};

}  // namespace orvex::common
