/*
 * Each call forwards to its own function pointer in the shared `calls_` table, which `install`
 * replaces as a whole. The pointers are tested one by one, so a table may be partly filled. Only
 * `makeVehicleHud` throws for a null pointer; the others do nothing or give null or false.
 */
#include "mining/seam/Hud.hpp"

#include "runtime/Throw.hpp"

namespace mining::seam {

rt::Ref<Hud> Hud::current() { return calls_.current ? calls_.current() : nullptr; }

rt::Ref<Hud> Hud::makeVehicleHud(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle) {
  if (!calls_.vehicleHud) throw rt::Throw(rt::Dynamic("No HUD maker"));
  return calls_.vehicleHud(player, vehicle);
}

// With no call installed, `id` is left untouched, so read it only after a true result.
bool Hud::radarShown(rt::String* id) { return calls_.radarShown && calls_.radarShown(id); }

void Hud::hideRadar() {
  if (calls_.hideRadar) calls_.hideRadar();
}

void Hud::showRadar(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars, const rt::String& folder) {
  if (calls_.showRadar) calls_.showRadar(element, vars, folder);
}

void Hud::locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle) {
  if (calls_.locate) calls_.locate(player, id, toggle);
}

void Hud::unlocate(const rt::Ref<rt::Object>& player, const rt::String& id) {
  if (calls_.unlocate) calls_.unlocate(player, id);
}

}  // namespace mining::seam
