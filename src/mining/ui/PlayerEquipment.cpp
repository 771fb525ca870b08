#include "mining/ui/PlayerEquipment.hpp"

namespace mining::ui {

rt::Ref<rt::DynArray> PlayerEquipment::opened;
rt::Ref<rt::DynArray> PlayerEquipment::skillCalls;

PlayerEquipment::PlayerEquipment(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>&) : player(player) {
  if (opened) opened->push(rt::Dynamic(rt::Ref<PlayerEquipment>(this)));
}

void PlayerEquipment::allocateSkill(const rt::Ref<rt::Object>& player) {
  if (skillCalls) skillCalls->push(rt::Dynamic(player));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerEquipment, "com.tamsinvoll.mining.ui.PlayerEquipment", orvexfl::InitSprite)
void mining::ui::PlayerEquipment::__reflect(rt::ClassBuilder<PlayerEquipment>& b) {
  using C = PlayerEquipment;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .staticField("opened", &C::opened)
      .staticField("skillCalls", &C::skillCalls)
      .staticMethod("allocateSkill", &C::allocateSkill);
}
