/*
 * Reads and writes one static flag of InventoryList and mirrors a change into the application's
 * settings, so no state is held in the option object itself.
 */
#include "mining/ui/BlueprintAll.hpp"

#include "mining/ui/InventoryList.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"

namespace mining::ui::_UIOptions {

bool BlueprintAll::getValue() { return InventoryList::BLUEPRINT_ALL; }

void BlueprintAll::setValue(bool value) {
  InventoryList::BLUEPRINT_ALL = value;
  // The flag above changes even when there is no settings object or it has no data; then nothing
  // is stored.
  if (const rt::Ref<platform::SharedObject>& settings = orvexfl::adv::AdvApp::settings; settings && settings->data)
    settings->data->set(rt::Atom("blueprint_all"), rt::Dynamic(value));
}

}  // namespace mining::ui::_UIOptions

RT_REGISTER(mining::ui::_UIOptions::BlueprintAll, "com.tamsinvoll.mining.ui._UIOptions.BlueprintAll", rt::Object)
void mining::ui::_UIOptions::BlueprintAll::__reflect(rt::ClassBuilder<BlueprintAll>& b) {
  using O = BlueprintAll;
  b.ctor<>().method("getValue", &O::getValue).method("setValue", &O::setValue);
}
