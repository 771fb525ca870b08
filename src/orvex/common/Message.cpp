/*
 * Fills messages from pugixml elements and exposes that by name. load makes a fresh Message and
 * hands it to _load; the by-name versions check and unwrap an rt::Xml argument to its node, then
 * take the same path.
 */
#include "orvex/common/Message.hpp"

#include "orvex/common/Lang.hpp"
#include "orvex/common/Section.hpp"
#include "runtime/Xml.hpp"

namespace orvex::common {

namespace {
rt::String attribute(const pugi::xml_node& e, const char* name) {
  pugi::xml_attribute a = e.attribute(name);
  // pugixml gives "" as the value of a missing attribute, so this test keeps an absent title
  // (null) apart from title="" (empty).
  return a ? rt::String(a.value()) : rt::String();
}
}  // namespace

rt::Ref<Message> Message::load(const pugi::xml_node& xml, const rt::Ref<Lang>& language) {
  auto m = rt::make<Message>();
  m->_load(xml, language);
  return m;
}

void Message::_load(const pugi::xml_node& xml, const rt::Ref<Lang>&) {
  // This step can throw, and because it comes first, a message that is being reloaded then keeps
  // its previous title, text and voice.
  text = Lang::applyParse(Section::content(xml, attribute(xml, "id")));
  title = attribute(xml, "title");
  voice = attribute(xml, "voice");
}

}  // namespace orvex::common

namespace {
using orvex::common::Lang;
using orvex::common::Message;

rt::Dynamic loadByName(rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  return Message::load(e->node(), rt::fromDynamic<rt::Ref<Lang>>(rt::arg(a, 1)));
}
rt::Dynamic loadIntoByName(Message& m, rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  m._load(e->node(), rt::fromDynamic<rt::Ref<Lang>>(rt::arg(a, 1)));
  return rt::Dynamic();
}
}  // namespace

RT_REGISTER(orvex::common::Message, "com.tamsinvoll.orvex.common.Message", rt::Object)
void orvex::common::Message::__reflect(rt::ClassBuilder<Message>& b) {
  b.ctor<>()
      .field("title", &Message::title)
      .field("text", &Message::text)
      .field("voice", &Message::voice)
      .rawStatic("load", &loadByName, 2)
      .rawMethod("_load", &loadIntoByName, 2)
      .method("getText", &Message::getText);
}
