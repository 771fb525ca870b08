// The functions the game adds to every event script's variables.
#include "mining/Main.hpp"

#include "mining/effects/Scene.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/structure/EnchantRecipe.hpp"
#include "mining/ui/RemotePlayerLocator.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/SolarSystem.hpp"

namespace mining {

void Main::additionalVars(const rt::Ref<rt::DynStringMap>& vars) {
  orvexfl::adv::AdvApp::additionalVars(vars);
  if (!vars) return;
  vars->set(rt::String("learnRecipe"), rt::Dynamic(structure::EnchantRecipe::learnRecipeFunction()));
  // Shots' statics and loot drops (Projectile.spawnLoot, placeLoot, canHurt, the flag bits).
  vars->set(rt::String("Projectile"), rt::Dynamic(world::Projectile::__staticClass().value()));
  // Hides or shows every remote player's tag on the HUD.
  vars->set(rt::String("showRemotePlayers"), rt::Dynamic(rt::fn([](bool show) { ui::RemotePlayerLocator::showAll(show); })));
  // The solar systems by id (SolarSystem.get), for the "nav" window's "system".
  vars->set(rt::String("SolarSystem"), rt::Dynamic(world::SolarSystem::__staticClass().value()));
  // Cutscenes: scripts may look scenes up and show them (Scene.get(id).show(...)).
  vars->set(rt::String("Scene"), rt::Dynamic(effects::Scene::__staticClass().value()));
  // Whether a storm is live (Storm.hasStorm()).
  vars->set(rt::String("Storm"), rt::Dynamic(effects::Storm::__staticClass().value()));
}

}  // namespace mining
