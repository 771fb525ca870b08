#include "mining/npc/event/XmlEvent.hpp"

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/SessionEvents.hpp"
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
  if (running_ || !xml || killed_) return;
  rt::Ref<XmlEvent> hold(this);  // the run may kill the trigger, dropping the game's last hold
  // Fired by the replay of a received change for this game's own player: a
  // reaction of this game (a quest the change made completable here), run
  // once the replay is over as this game's own action, so what it changes
  // is told to the others; the replayed change itself is still not sent.
  if (!orvexfl::TouchAdapter::__is_action_key && seam::SessionEvents::handlingReceived() && ownPlayer() &&
      seam::SessionEvents::holdReaction([hold] { hold->execute(); }))
    return;
  if (xml->get(rt::String("once")) == rt::String("true")) kill();
  Running running(running_);
  auto handler = rt::make<NPCEventHandler>(xml->elements(), player, rt::Dynamic(), nullptr, vars,
                                           rt::Dynamic(eventList));
  if (actsForThisGame()) handler->__is_action_key = true;
  NPCEventHandler::runAll(handler);
}

bool XmlEvent::ownPlayer() const { return player && player.get() == Main::getLocalPlayer().get(); }

bool XmlEvent::actsForThisGame() const {
  if (orvexfl::TouchAdapter::__is_action_key) return true;
  // Still inside a received network event (another player's trigger, or
  // one run while no replay span was open to hold it): the change is
  // another game's, which tells its own effects.
  if (seam::SessionEvents::handlingReceived()) return false;
  // Otherwise what fired it happened on this game for its own player (an
  // item picked up, a state change made by a timed or ticking script, or a
  // received change once its replay is over): the trigger's script is that
  // player's own action, so the shared state it changes reaches the other
  // games.
  return ownPlayer();
}

void XmlEvent::kill() {
  killed_ = true;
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
