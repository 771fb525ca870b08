#include "mining/network/event/SetPlayer.hpp"

#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {

using world::Object;
using IdMap = rt::IntMap<rt::Ref<Object>>;

// Reading a record on the host: when it ends, however it ends, every id the
// record's objects took is taken back from them and each object they
// displaced holds its id again; what they took is noted for `execute`.
class IdsHeldBack {
 public:
  explicit IdsHeldBack(std::vector<std::pair<rt::Ref<Object>, int32_t>>& held)
      : held_(held), before_(Object::__objects ? Object::__objects->copy() : rt::make<IdMap>()) {}
  ~IdsHeldBack() {
    try {
      restore();
    } catch (...) {
      // A listener of the id registry failing leaves the rest as it is.
    }
  }
  IdsHeldBack(const IdsHeldBack&) = delete;
  IdsHeldBack& operator=(const IdsHeldBack&) = delete;

 private:
  void restore() {
    if (!Object::__objects) return;
    std::vector<std::pair<rt::Ref<Object>, int32_t>> taken;
    for (const auto& entry : *Object::__objects) {
      const rt::Ref<Object>* was = before_->find(entry.key);
      if (entry.value && (!was || was->get() != entry.value.get())) taken.emplace_back(entry.value, entry.key);
    }
    for (auto& [object, id] : taken) {
      object->__recycleId();
      if (const rt::Ref<Object>* was = before_->find(id); was && *was) (*was)->__loadId(id);
      held_.emplace_back(std::move(object), id);
    }
  }
  std::vector<std::pair<rt::Ref<Object>, int32_t>>& held_;
  rt::Ref<IdMap> before_;
};

}  // namespace

SetPlayer::SetPlayer(rt::String user, rt::Ref<mining::Player> player)
    : PlayerNetworkEvent(std::move(user)), player(std::move(player)) {}

void SetPlayer::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  // The record carries the object ids; the session's writer sets and
  // restores the flag for that however the write ends.
  Server::savePlayer(player, out);
}

void SetPlayer::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  player = nullptr;
  heldIds_.clear();
  PlayerNetworkEvent::read(in, users);
  // A joined game takes the host's numbering as it comes.
  if (!Server::instance) {
    player = Server::loadPlayer(in, true);
    return;
  }
  IdsHeldBack ids(heldIds_);
  player = Server::loadPlayer(in, true);
}

void SetPlayer::takeHeldIds() {
  auto held = std::exchange(heldIds_, {});
  rt::Ref<Main> app = Main::running();
  rt::Ref<mining::Player> copy =
      app && app->remotePlayers && !user.isNull() ? app->remotePlayers->get(user).as<mining::Player>() : nullptr;
  const world::Object* ridden = copy ? copy->vehicle.get() : nullptr;
  for (auto& [object, id] : held) {
    rt::Ref<world::Object> holder = world::Object::getById(id);
    if (!holder || holder.get() == copy.get() || holder.get() == ridden) {
      object->__loadId(id);
      continue;
    }
    RT_TRACE(rt::Dynamic(rt::String("Warning: SetPlayer: the record of " + user.std() + " names the id " +
                                    std::to_string(id) + " of another object; it is not taken")));
  }
  // On the host a new copy without its own id takes the previous copy's,
  // which would otherwise stay registered to the copy taken out of the game.
  if (Server::instance && player && player->__id < 0 && copy && copy.get() != player.get() && copy->__id >= 0)
    player->__loadId(copy->__id);
}

void SetPlayer::execute(IConnection* connection) {
  takeHeldIds();
  if (connection)
    connection->connectUser(user, player, true);
  else if (Client::instance)
    Client::instance->connectUser(user, player, true);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetPlayer, "com.tamsinvoll.mining.network.event.SetPlayer",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::SetPlayer::__reflect(rt::ClassBuilder<SetPlayer>& b) {
  using E = SetPlayer;
  b.ctor<rt::String, rt::Ref<mining::Player>>().field("player", &E::player).staticValue("CODE", E::CODE);
}
