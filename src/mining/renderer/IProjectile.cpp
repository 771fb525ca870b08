/*
 * Registers the projectile interface by name, with no members reflected.
 */
#include "mining/renderer/IProjectile.hpp"

RT_REGISTER(mining::renderer::IProjectile, "com.tamsinvoll.mining.renderer.IProjectile", rt::Object)
void mining::renderer::IProjectile::__reflect(rt::ClassBuilder<IProjectile>&) {}
