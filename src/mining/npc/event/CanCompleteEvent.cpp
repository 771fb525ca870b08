/*
 * Runs an XML action whenever the player's state reports that the named quest can be completed.
 * The constructor subscribes update to four sources that can change the answer and then calls it
 * once itself; update asks the state afresh each time and keeps no result between calls. kill
 * drops the subscriptions before the base's own clean-up.
 */
#include "mining/npc/event/CanCompleteEvent.hpp"

#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Storage.hpp"

namespace mining::npc::event {

CanCompleteEvent::CanCompleteEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars)
    : XmlEvent(std::move(xml), std::move(player), std::move(vars)) {
  if (!listening()) return;
  // The parameter was moved into the base, so the player is read from the member.
  Player& p = *this->player;
  items_ = rt::Subscription(p.storehouseInventory, item::ItemEvent::ITEM_ADDED, rt::bind(this, &CanCompleteEvent::update));
  added_ = rt::Subscription(p.state, rt::Atom(State::ADD_QUEST), rt::bind(this, &CanCompleteEvent::update));
  changed_ = rt::Subscription(p.state, rt::Atom(State::STATE_CHANGED), rt::bind(this, &CanCompleteEvent::update));
  coins_ = rt::Subscription(p.getStorage(rt::String("coins")), rt::Atom(item::Storage::UPDATED),
                            rt::bind(this, &CanCompleteEvent::update));
  // The first test comes last, when all four subscriptions exist, so a kill during execute finds
  // each of them to clear.
  update(nullptr);
}

void CanCompleteEvent::update(const rt::Ref<rt::Event>&) {
  if (player && player->state &&
      player->state->canCompleteQuest(player, xml->get(rt::String("canComplete")), nullptr))
    execute();
}

void CanCompleteEvent::kill() {
  items_.clear();
  added_.clear();
  changed_.clear();
  coins_.clear();
  XmlEvent::kill();
}

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::CanCompleteEvent, "com.tamsinvoll.mining.npc.event.CanCompleteEvent",
            mining::npc::event::XmlEvent)
void mining::npc::event::CanCompleteEvent::__reflect(rt::ClassBuilder<CanCompleteEvent>& b) {
  using E = CanCompleteEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::Ref<rt::DynStringMap>>()
      .method("update", &E::update)
      .method("kill", &E::kill);
}
