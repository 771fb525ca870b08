#include "mining/world/Projectile.hpp"

RT_REGISTER(mining::world::Projectile, "com.tamsinvoll.mining.world.Projectile", rt::EventDispatcher)
void mining::world::Projectile::__reflect(rt::ClassBuilder<mining::world::Projectile>& b) { b.ctor<>(); }
