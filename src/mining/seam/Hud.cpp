#include "mining/seam/Hud.hpp"

#include "runtime/Throw.hpp"

namespace mining::seam {

rt::Ref<Hud> Hud::current() { return calls_.current ? calls_.current() : nullptr; }

rt::Ref<Hud> Hud::makeVehicleHud(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle) {
  if (!calls_.vehicleHud) throw rt::Throw(rt::Dynamic("No HUD maker"));
  return calls_.vehicleHud(player, vehicle);
}

}  // namespace mining::seam
