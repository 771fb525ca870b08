#pragma once
// The option "blueprint_place": whether a placed blueprint starts building at once (Player.BLUEPRINT_PLACE).
// getValue reads the static; setValue sets it and writes the setting "blueprint_place".

#include "mining/ui/BoolValue.hpp"

namespace mining::ui {

class BlueprintPlace : public BoolValue {
 public:
  RT_CLASS(BlueprintPlace)

  BlueprintPlace();
  explicit BlueprintPlace(rt::EmptyTag e) : BoolValue(e) {}

  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace mining::ui
