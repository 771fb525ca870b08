/*
 * Steps a setting through three values, kept in a static of Player and stored under the option's
 * name. setOption changes both together, and optionToString gives the text for a value.
 */
#include "mining/ui/AutoCollect.hpp"

#include "mining/Player.hpp"
#include "mining/ui/OptionSettings.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui {

AutoCollect::AutoCollect() : OptionValue(rt::String("auto_collect")) {}

int32_t AutoCollect::getOption() { return Player::AUTO_COLLECT; }

void AutoCollect::setOption(int32_t index) {
  // Overshooting either end lands on the opposite one: 2 becomes -1 and -2 becomes 1. This is no
  // modulo, so 7 also gives -1.
  const int32_t wanted = index < -1 ? 1 : index > 1 ? -1 : index;
  if (wanted == Player::AUTO_COLLECT) return;
  Player::AUTO_COLLECT = wanted;
  option_settings::store("auto_collect", rt::Dynamic(wanted));
}

rt::Ref<orvex::common::mutables::Mutable> AutoCollect::optionToString(int32_t index) {
  using orvex::common::Lang;
  switch (index) {
    case -1: return Lang::getText(rt::String("common"), rt::String("no"));
    case 0: return Lang::getText(rt::String("entry"), rt::String("default"));
    case 1: return Lang::getText(rt::String("common"), rt::String("yes"));
    // No wrapping here: a value outside -1 to 1 has no text.
    default: return nullptr;
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AutoCollect, "com.tamsinvoll.mining.ui.AutoCollect", mining::ui::OptionValue)
void mining::ui::AutoCollect::__reflect(rt::ClassBuilder<AutoCollect>& b) {
  using O = AutoCollect;
  b.ctor<>()
      .method("getOption", &O::getOption)
      .method("setOption", &O::setOption)
      .method("optionToString", &O::optionToString);
}
