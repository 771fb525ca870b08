// The player position record: written and read on the network thread under
// the player's own lock, shown on the main thread.
#include <cstring>

#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/Main.hpp"
#include "mining/network/AcceptedPlace.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/world/vehicle/BGVehicleRenderer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "runtime/Mutex.hpp"

namespace mining::network {

namespace {

void put32(uint8_t* at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Bytes past the end read as 0.
uint8_t byteAt(const uint8_t* bytes, size_t length, size_t i) { return i < length ? bytes[i] : 0; }

int32_t get32(const uint8_t* bytes, size_t length, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(byteAt(bytes, length, at + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

// Holds the player's own lock, when it has one, without touching its
// reference counts (the network thread must not).
class PlayerLock {
 public:
  explicit PlayerLock(const Player* p) : m_(p->mutex.get()) {
    if (m_) m_->acquire();
  }
  ~PlayerLock() {
    if (m_) m_->release();
  }
  PlayerLock(const PlayerLock&) = delete;
  PlayerLock& operator=(const PlayerLock&) = delete;

 private:
  rt::Mutex* m_;
};

}  // namespace

void Server::createPos(uint8_t* bytes, const Player* player) {
  int32_t x, y, flags, fx, fy, fflags;
  {
    PlayerLock lock(player);
    x = player->__x;
    y = player->__y;
    flags = player->__flags;
    fx = player->__familiar_x;
    fy = player->__familiar_y;
    fflags = player->__familiar_flags;
  }
  put32(bytes, x);
  put32(bytes + 4, y);
  // Bits 4 and 5: the area moves this game told of its player (modulo 4).
  flags = (flags & ~(3 << AcceptedPlace::kMovesShift)) | (AcceptedPlace::movesTold(player) << AcceptedPlace::kMovesShift);
  bytes[8] = static_cast<uint8_t>(flags);
  put32(bytes + 9, fx);
  put32(bytes + 13, fy);
  bytes[17] = static_cast<uint8_t>(fflags);
}

void Server::setPos(const uint8_t* bytes, size_t length, size_t pos, Player* player, bool alive) {
  if (!player || !alive) return;
  const int32_t x = get32(bytes, length, pos), y = get32(bytes, length, pos + 4);
  const int32_t flags = byteAt(bytes, length, pos + 8);
  const int32_t fx = get32(bytes, length, pos + 9), fy = get32(bytes, length, pos + 13);
  const int32_t fflags = byteAt(bytes, length, pos + 17);
  PlayerLock lock(player);
  player->__x = x;
  player->__y = y;
  player->__flags = flags;
  player->__familiar_x = fx;
  player->__familiar_y = fy;
  player->__familiar_flags = fflags;
}

void Server::displayPos(const rt::Ref<Player>& player, double time) {
  if (!player || player->health <= 0) return;
  int32_t x = 0, y = 0, flags = 0, fx = 0, fy = 0, fflags = 0;
  {
    rt::Ref<rt::Mutex> m = player->mutex;
    if (m) m->acquire();
    x = player->__x;
    y = player->__y;
    flags = player->__flags;
    fx = player->__familiar_x;
    fy = player->__familiar_y;
    fflags = player->__familiar_flags;
    if (m) m->release();
  }
  const bool riding = static_cast<bool>(player->vehicle);
  if (((flags & 2) != 0) != riding) return;
  // The host takes a joined player's place only where its game could have
  // put it; a refused one is not shown (the published fields are put back).
  if (instance)
    if (rt::Ref<Main> app = Main::running(); app && app->remotePlayers)
      for (const rt::String& user : app->remotePlayers->keys())
        if (app->remotePlayers->get(user).as<Player>() == player) {
          if (!AcceptedPlace::takePosition(user, player, x, y, (flags >> AcceptedPlace::kMovesShift) & 3)) return;
          break;
        }
  // The familiar follows what its game reported: shown while bit 2 is set
  // and the player's area is on screen, else taken away.
  if (rt::Ref<familiar::FamiliarHandler> h = player->familiar) {
    rt::Ref<world::Area> at = familiar::FamiliarHandler::areaOf(player);
    if ((fflags & 2) != 0 && at && at->renderer) {
      if (rt::Ref<familiar::Familiar> f = h->__getFamiliar()) f->setPos(fx, fy, (fflags & 1) ? 1 : -1, fflags, time);
    } else {
      h->hide();
    }
  }
  const int32_t scale = (flags & 1) ? 1 : -1;
  if (riding) {
    // A ridden vehicle walks there through its controller, else through the
    // backdrop of its interior, else it is moved at once.
    rt::Ref<world::vehicle::Vehicle> v = player->vehicle;
    if (!v->getArea()) return;
    if (auto r = rt::as<world::vehicle::VehicleRenderer>(v->renderer))
      r->setPos(x, y, scale, time);
    else if (auto back = rt::as<world::vehicle::BGVehicleRenderer>(v->bg))
      back->setPos(x, y, time);
    else
      v->setPosition(x, y, true);
    return;
  }
  auto sprite = rt::as<renderer::RemotePlayerRenderer>(player->renderer);
  if (player->area.lock() && sprite)
    sprite->setPos(x, y, scale, time);
  else
    player->setPosition(x, y);
}

}  // namespace mining::network
