#include "mining/network/event/SpawnProjectile.hpp"

#include "mining/world/Object.hpp"

namespace mining::network::event {

namespace {
constexpr int32_t kNoArea = 0xFFFF;
}  // namespace

void SpawnProjectile::execute(IConnection* connection) {
  if (!area || !projectile || !area->renderer) return;
  area->addProjectile(projectile);
}

void SpawnProjectile::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  out->writeUInt16(area && area->__id >= 0 && area->__id <= world::Area::MAX_AREA_ID ? area->__id : kNoArea);
  rt::Ref<world::Object> spawner = projectile ? projectile->get_spawner() : nullptr;
  if (spawner)
    spawner->writeId(out);
  else
    out->writeUInt24(world::Object::NO_ID);
  if (projectile) projectile->write(out);
}

void SpawnProjectile::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  const int32_t number = in->readUInt16();
  area = number == kNoArea ? nullptr : world::Area::getById(number);
  projectile = nullptr;
  const int32_t spawnerId = in->readUInt24();
  rt::Ref<world::Object> spawner;
  if (spawnerId != world::Object::NO_ID) {
    spawner = world::Object::getById(spawnerId);
    if (!spawner) return;  // the firer is gone here: the record is not read
  }
  projectile = world::Projectile::read(spawner, in, RECORD_VERSION);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SpawnProjectile, "com.tamsinvoll.mining.network.event.SpawnProjectile",
            mining::network::event::NetworkEvent)
void mining::network::event::SpawnProjectile::__reflect(rt::ClassBuilder<SpawnProjectile>& b) {
  using E = SpawnProjectile;
  b.ctor<>().field("area", &E::area).field("projectile", &E::projectile);
}
