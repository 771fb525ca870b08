#pragma once
// A shot was fired into an area (code 77). Body: the area's number (u16,
// 0xFFFF for none), the spawner's object id (u24, 0xFFFFFF for none), then
// the projectile's record (`Projectile.write`). A spawner id that names no
// live object is not read on (the projectile stays null); a short form for a
// spawner with no remembered full record reads as null too. Either makes the
// event invalid. The replay adds the shot to its area, but only where this
// game shows that area; the watchers send nothing on meanwhile.

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"

namespace mining::network::event {

class SpawnProjectile : public NetworkEvent {
 public:
  RT_CLASS(SpawnProjectile)
  static constexpr int32_t CODE = 77;
  // The save format version the record is read under.
  static constexpr int32_t RECORD_VERSION = 81;

  SpawnProjectile() = default;
  SpawnProjectile(rt::Ref<world::Area> area, rt::Ref<world::Projectile> projectile)
      : area(std::move(area)), projectile(std::move(projectile)) {}

  rt::Ref<world::Area> area;
  rt::Ref<world::Projectile> projectile;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return area != nullptr && projectile != nullptr; }
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
