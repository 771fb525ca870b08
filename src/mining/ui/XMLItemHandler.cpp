/*
 * Lets an XML element drive a list of items: a value evaluated once at construction decides per
 * item whether its row is enabled, and selecting or hovering a row runs an event on the element.
 * Both handlers pass the item through the one shared vars map.
 */
#include "mining/ui/XMLItemHandler.hpp"

#include "mining/Main.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"

namespace mining::ui {

namespace {
const rt::String kItem("item"), kEnabled("enabled");
}  // namespace

XMLItemHandler::XMLItemHandler(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars)
    : xml(xml), vars(vars ? vars : rt::make<rt::DynStringMap>()) {
  // A failing script is reported and leaves every row enabled.
  if (xml && xml->exists(kEnabled)) enabled = orvexfl::events::EventHandler::eval(this->vars, xml->get(kEnabled));
}

bool XMLItemHandler::isEnabled(const rt::Dynamic& item) {
  if (enabled.isNull()) return true;
  rt::Dynamic r;
  try {
    r = rt::callFunction(enabled, {item});
  } catch (const rt::LimitExceeded&) {
    // Rethrown so that the catch-all below cannot turn an exceeded run limit into a merely
    // disabled row.
    throw;
  } catch (...) {
    // A value that cannot be called with the item: reported, and the row
    // counts as disabled.
    orvexfl::events::EventHandler::reportFailure(xml ? xml->get(kEnabled) : rt::String());
    return false;
  }
  // Numbers count as flags, so 2 enables and 0 disables; a null or text result disables the row.
  return r.isBool() ? r.toBool() : (r.isNumber() && r.toFloat() != 0);
}

void XMLItemHandler::onSelect(const rt::Dynamic& item) {
  // A disabled row still fires the event, and its script can tell by this variable.
  vars->set(kEnabled, rt::Dynamic(isEnabled(item)));
  vars->set(kItem, item);
  Main::runEvent(rt::String("onSelect"), Main::getLocalPlayer(), xml, rt::Dynamic(), nullptr, vars, nullptr);
  // The flag is dropped after the event, while the item stays until the next select or hover
  // overwrites it.
  vars->remove(kEnabled);
}

void XMLItemHandler::onHover(const rt::Dynamic& item) {
  vars->set(kItem, item);
  Main::runEvent(rt::String("onHover"), Main::getLocalPlayer(), xml, rt::Dynamic(), nullptr, vars, nullptr);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XMLItemHandler, "com.tamsinvoll.mining.ui.XMLItemHandler", rt::Object)
void mining::ui::XMLItemHandler::__reflect(rt::ClassBuilder<XMLItemHandler>& b) {
  using H = XMLItemHandler;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<rt::DynStringMap>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("xml", &H::xml)
      .field("vars", &H::vars)
      .field("enabled", &H::enabled)
      .method("onSelect", &H::onSelect)
      .method("onHover", &H::onHover)
      .method("isEnabled", &H::isEnabled);
}
