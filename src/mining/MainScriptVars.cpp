// The functions the game adds to every event script's variables.
#include "mining/Main.hpp"
#include "mining/effects/Storm.hpp"

#include "mining/structure/EnchantRecipe.hpp"
#include "mining/world/Projectile.hpp"

namespace mining {

void Main::additionalVars(const rt::Ref<rt::DynStringMap>& vars) {
  orvexfl::adv::AdvApp::additionalVars(vars);
  if (!vars) return;
  vars->set(rt::String("learnRecipe"), rt::Dynamic(structure::EnchantRecipe::learnRecipeFunction()));
  // Shots' statics and loot drops (Projectile.spawnLoot, placeLoot, canHurt, the flag bits).
  vars->set(rt::String("Projectile"), rt::Dynamic(world::Projectile::__staticClass().value()));
  // Whether a storm is live (Storm.hasStorm()).
  vars->set(rt::String("Storm"), rt::Dynamic(effects::Storm::__staticClass().value()));
}

}  // namespace mining
