#include "mining/item/Action.hpp"

#include "mining/item/Use.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<Use>>> Action::uses;

Action::Action(rt::String id_, rt::String name_, rt::Ref<orvexfl::IXml> xml_)
    : id(std::move(id_)), name(name_.isNull() ? id : std::move(name_)), xml(std::move(xml_)) {}

bool Action::conditionMet(const rt::Ref<rt::DynStringMap>& vars) {
  if (!xml || !xml->exists(rt::String("enabled"))) return true;
  return orvexfl::events::EventHandler::eval(vars, xml->get(rt::String("enabled"))).toBool();
}

rt::Ref<rt::Object> Action::getDescription() {
  static const rt::String kSection("item.descriptions");
  if (id.isNull() || !orvex::common::Lang::hasText(kSection, id)) return nullptr;
  return orvex::common::Lang::getText(kSection, id);
}

bool Action::use(const rt::Ref<Use>& u) {
  if (uses && u) uses->push(u);
  // Blocks are built on the free cell ahead of the player until the build
  // and object placement with their reach and support checks exist; an item
  // that is no tile is refused there.
  if (u && u->action && (u->action->id == rt::String("build") || u->action->id == rt::String("place")))
    return u->place();
  return false;
}

}  // namespace mining::item

RT_REGISTER(mining::item::Action, "com.tamsinvoll.mining.item.Action", rt::Object)
void mining::item::Action::__reflect(rt::ClassBuilder<Action>& b) {
  b.ctor<rt::String, rt::String, rt::Ref<orvexfl::IXml>>()
      .field("id", &Action::id)
      .field("name", &Action::name)
      .field("xml", &Action::xml)
      .method("conditionMet", &Action::conditionMet)
      .method("getDescription", &Action::getDescription)
      .staticField("uses", &Action::uses)
      .staticMethod("use", &Action::use);
}
