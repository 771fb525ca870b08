#pragma once
// A message of the language tables: a text with a title and a voice. A
// message with all three null stands for a missing one.

#include <pugixml.hpp>

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

class Lang;

class Message : public rt::Object {
 public:
  RT_CLASS(Message)

  Message() = default;

  rt::String title;
  rt::String text;
  rt::String voice;

  // A new message read from a "message" element (see _load).
  static rt::Ref<Message> load(const pugi::xml_node& xml, const rt::Ref<Lang>& language);
  // Fills the message from a "message" element: `text` is Lang::parse applied
  // to the value of the element's first child node (character data or
  // CDATA); `title` and `voice` are the attributes as written, null when
  // absent. An element without content, or whose first child is an element,
  // throws. The language is not used.
  void _load(const pugi::xml_node& xml, const rt::Ref<Lang>& language);
  rt::String getText() const { return text; }
};

}  // namespace orvex::common
