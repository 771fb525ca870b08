#pragma once
// A shot was fired into an area (code 77). Body: the area header (u16), the
// spawner's object id (u24, 0xFFFFFF for none), then the projectile's record
// (`Projectile.write`: the full form, or the short form when the spawner's
// last full record had the same definition). A spawner id that names no
// live object is not read on (the projectile stays null); a short form for a
// spawner with no remembered full record reads as null too. Either makes the
// event invalid. A shot read here is written again in full when the host
// passes it on: the other games' memories need not hold what this game's
// holds. Deflated, as one datagram. The replay adds the shot to its area,
// but only where this game shows that area.

#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"

namespace mining::network::event {

class SpawnProjectile : public AreaNetworkEvent {
 public:
  RT_CLASS(SpawnProjectile)
  static constexpr int32_t CODE = 77;
  // The save format version the record is read under.
  static constexpr int32_t RECORD_VERSION = 81;

  SpawnProjectile() = default;
  SpawnProjectile(rt::Ref<world::Area> area, rt::Ref<world::Projectile> projectile)
      : AreaNetworkEvent(std::move(area)), projectile(std::move(projectile)) {}

  rt::Ref<world::Projectile> projectile;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return area != nullptr && projectile != nullptr; }
  bool compress() const override { return true; }
  int32_t getChannel(const rt::String&, const Users&) override { return -1; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
