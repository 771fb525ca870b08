/*
 * Connects a yes/no option to a static flag of Player. The flag is the value itself and the object
 * holds no copy, so several instances agree.
 */
#include "mining/ui/BlueprintPlace.hpp"

#include "mining/Player.hpp"
#include "mining/ui/OptionSettings.hpp"

namespace mining::ui {

// The id also picks the label text in section "options".
BlueprintPlace::BlueprintPlace() : BoolValue(rt::String("blueprint_place")) {}

bool BlueprintPlace::getValue() { return Player::BLUEPRINT_PLACE; }

void BlueprintPlace::setValue(bool value) {
  Player::BLUEPRINT_PLACE = value;
  option_settings::store("blueprint_place", rt::Dynamic(value));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BlueprintPlace, "com.tamsinvoll.mining.ui.BlueprintPlace", mining::ui::BoolValue)
void mining::ui::BlueprintPlace::__reflect(rt::ClassBuilder<BlueprintPlace>& b) {
  b.ctor<>().method("getValue", &BlueprintPlace::getValue).method("setValue", &BlueprintPlace::setValue);
}
