#pragma once
// The option "auto_collect": whether loot is collected automatically
// (Player.AUTO_COLLECT): -1 never ("no" of section "common"), 0 only within
// the carrying capacity ("default" of section "entry"), 1 always ("yes").
// setOption wraps its index first (below -1 gives 1, above 1 gives -1) and
// writes the static and the setting only when that differs from the static;
// any other stored value is named by nothing until it is stepped.

#include "mining/ui/OptionValue.hpp"

namespace mining::ui {

class AutoCollect : public OptionValue {
 public:
  RT_CLASS(AutoCollect)

  AutoCollect();
  explicit AutoCollect(rt::EmptyTag e) : OptionValue(e) {}

  int32_t getOption() override;
  void setOption(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> optionToString(int32_t index) override;
};

}  // namespace mining::ui
