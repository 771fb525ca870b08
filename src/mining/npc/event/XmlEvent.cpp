#include "mining/npc/event/XmlEvent.hpp"

#include "mining/Main.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc::event {

namespace {

// Sets a flag for the length of a scope and clears it however the scope ends.
class Running {
 public:
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};

}  // namespace

XmlEvent::XmlEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars)
    : xml(std::move(xml)), player(std::move(player)), vars(std::move(vars)) {
  if (this->player) area = this->player->vehicle ? this->player->vehicle->getArea() : this->player->getArea();
  if (!area) {
    RT_TRACE(rt::Dynamic(rt::String("Event trigger of a player in no area: it never runs")));
    return;
  }
  unload_ = rt::Subscription(area, rt::Atom(world::Area::UNLOAD), rt::bind(this, &XmlEvent::unload));
}

void XmlEvent::execute() {
  if (running_ || !xml) return;
  rt::Ref<XmlEvent> hold(this);  // the run may kill the trigger, dropping the game's last hold
  if (xml->get(rt::String("once")) == rt::String("true")) kill();
  Running running(running_);
  auto handler = rt::make<NPCEventHandler>(xml->elements(), player, rt::Dynamic(), nullptr, vars,
                                           rt::Dynamic(eventList));
  if (actsForThisGame()) handler->__is_action_key = true;
  NPCEventHandler::runAll(handler);
}

bool XmlEvent::actsForThisGame() const {
  if (orvexfl::TouchAdapter::__is_action_key) return true;
  // Fired while a received network event is carried out: the change that
  // fired it came from another game, which runs its own reaction and tells
  // it; sending this one too would echo it.
  if (network::event::NetworkEvent::handling) return false;
  // Otherwise what fired it happened on this game for its own player (an
  // item picked up, a state change made by a timed or ticking script): the
  // trigger's script is that player's own action, so the shared state it
  // changes reaches the other games.
  return player && player.get() == Main::getLocalPlayer().get();
}

void XmlEvent::kill() {
  unload_.clear();
  if (eventList) eventList->remove(rt::Ref<XmlEvent>(this));
}

void XmlEvent::unload(const rt::Ref<rt::Event>&) { kill(); }

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::XmlEvent, "com.tamsinvoll.mining.npc.event.XmlEvent", rt::Object)
void mining::npc::event::XmlEvent::__reflect(rt::ClassBuilder<XmlEvent>& b) {
  using E = XmlEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::Ref<rt::DynStringMap>>()
      .field("xml", &E::xml)
      .field("player", &E::player)
      .field("area", &E::area)
      .field("vars", &E::vars)
      .field("eventList", &E::eventList)
      .method("execute", &E::execute)
      .method("kill", &E::kill)
      .method("unload", &E::unload);
}
