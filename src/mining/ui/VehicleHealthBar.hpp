#pragma once
// The health bar of a vehicle (any world object): the definition's
// "health_icon" (else "vehicle_health") beside a 50 x 3 fill in its
// "health_color" (hexadecimal text, else 0x0066FF; text that does not parse
// is black). Follows the object's "change_health" while on the stage, the
// fill sliding over 5 frames. An object without a positive maximum health
// has nothing to show: the bar hides.

#include "mining/ui/MyBar.hpp"
#include "mining/world/Object.hpp"

namespace mining::ui {

class VehicleHealthBar : public MyBar {
 public:
  RT_CLASS(VehicleHealthBar)

  static constexpr int32_t DEFAULT_COLOR = 0x0066FF;

  explicit VehicleHealthBar(const rt::Ref<world::Object>& object);
  explicit VehicleHealthBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // The object shown (weak: the vehicle owns its HUD).
  rt::WeakRef<world::Object> object;
  rt::Ref<world::Object> get_object() const { return object.lock(); }

  void update(const rt::Ref<rt::Event>& event = nullptr);

  // The icon and colour a definition asks for.
  static rt::String iconOf(const rt::Ref<world::Object>& object);
  static int32_t colorOf(const rt::Ref<world::Object>& object);
  // health / maximum health in doubles; NaN without a positive maximum.
  static double fractionOf(const rt::Ref<world::Object>& object);

 protected:
  void refresh() override;
};

}  // namespace mining::ui
