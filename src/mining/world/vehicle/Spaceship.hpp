#pragma once
// The spaceship: a flying vehicle that gives its rider air unless its
// definition names "hasO2", may fly in every area whose definition does not
// say canFly="false", may jump unless it says canJump="false", lets its rider
// leave wherever leaving is allowed at all, and operates the objects and
// structures whose definitions say spaceship="true" (standing above ground,
// only those and the items lying there that cannot be placed). Its hint is
// "spaceship" and follows it as it moves, turns or takes a rider.

#include "mining/world/vehicle/Flying.hpp"

namespace mining::world::vehicle {

class Spaceship : public Flying {
 public:
  Spaceship(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Spaceship(rt::EmptyTag) : Flying(rt::EmptyTag{}) {}

  bool canDismount() override;
  bool canFly() override;
  bool canJump() override;
  rt::Ref<orvex::common::MutableString> getDefaultTooltip() override;
  bool canInteract(const rt::Ref<rt::Object>& object, int32_t layer) override;
  bool canInteractStructure(const rt::Ref<rt::Object>& s) override;
  void onFlip() override;
  void onMount() override;
  void onPositionChanged() override;

  RT_CLASS(Spaceship)

 private:
  void refreshHint();
};

}  // namespace mining::world::vehicle
