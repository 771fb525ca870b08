/*
 * Carries a fired shot to another game and adds it to the area there. The spawner's id travels
 * ahead of the projectile record because the reader needs the resolved spawner before it can read
 * that record.
 */
#include "mining/network/event/SpawnProjectile.hpp"

#include "mining/world/Object.hpp"

namespace mining::network::event {

void SpawnProjectile::execute(IConnection*) {
  // An area without a renderer is not on show here, so the shot is dropped.
  if (!area || !projectile || !area->renderer) return;
  area->addProjectile(projectile);
}

void SpawnProjectile::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  AreaNetworkEvent::write(out, users);
  rt::Ref<world::Object> spawner = projectile ? projectile->get_spawner() : nullptr;
  if (spawner)
    spawner->writeId(out);
  else
    out->writeUInt24(world::Object::NO_ID);
  if (projectile) projectile->write(out);
}

void SpawnProjectile::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  // Cleared first, so the early return below leaves an event that isValid rejects.
  projectile = nullptr;
  const int32_t spawnerId = in->readUInt24();
  rt::Ref<world::Object> spawner;
  // NO_ID means a shot without a spawner, and its record is still read with a null spawner.
  if (spawnerId != world::Object::NO_ID) {
    spawner = world::Object::getById(spawnerId);
    if (!spawner) return;  // the firer is gone here: the record is not read
  }
  projectile = world::Projectile::read(spawner, in, RECORD_VERSION);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SpawnProjectile, "com.tamsinvoll.mining.network.event.SpawnProjectile",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::SpawnProjectile::__reflect(rt::ClassBuilder<SpawnProjectile>& b) {
  using E = SpawnProjectile;
  b.ctor<>().field("projectile", &E::projectile).staticValue("CODE", E::CODE);
}
