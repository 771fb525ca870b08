/*
 * Splits a requested save in two: `execute` only queues `doSave`, which later checks the state of
 * the game and then saves through the replaceable `save` function or `Main::save`.
 */
#include "mining/network/event/RequestSave.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "runtime/Function.hpp"

namespace mining::network::event {

std::function<void(const rt::Dynamic&)> RequestSave::save;

void RequestSave::execute(IConnection*) {
  Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(rt::nativeFunction([](rt::Args) {
                                                         doSave();
                                                         return rt::Dynamic();
                                                       }),
                                                       0.0));
}

void RequestSave::doSave() {
  rt::Ref<Main> app = Main::running();
  rt::Ref<mining::Player> player = app ? rt::as<mining::Player>(app->player) : nullptr;
  // Checked when the queued call runs, not when the request arrives, as the player or the server
  // may have gone in between.
  if (!player || !Server::instance) return;
  rt::Ref<world::Area> area = player->vehicle ? player->vehicle->getArea() : player->getArea();
  if (!area) {
    if (player->location.isNull()) return;
    area = world::Area::getById(player->__location_id);
    if (!area) return;
  }
  // A negative id means no number has been given: -1 stops the save here, while 0 passes.
  if (area->__id < 0) return;
  // An interior depends on the object that carries it, so that object needs a number as well.
  if (area->vehicle && area->vehicle->__id < 0) return;
  if (player->vehicle) return;
  if (save)
    save(rt::Dynamic(player));
  else
    Main::save(rt::Dynamic(player));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RequestSave, "com.tamsinvoll.mining.network.event.RequestSave",
            mining::network::event::NetworkEvent)
void mining::network::event::RequestSave::__reflect(rt::ClassBuilder<RequestSave>& b) {
  b.ctor<>().staticMethod("doSave", &RequestSave::doSave);
}
