#pragma once
// A trigger ("onMount") that runs when the player mounts or leaves a
// vehicle and then rides a vehicle of the watched definition (`vehicle`;
// null, written "null", stands for riding none). It also tests once when
// made, unless the element's "autorun" is "false", so it runs at once when
// the player already rides as watched.

#include "mining/npc/event/XmlEvent.hpp"

namespace mining::npc::event {

class MountEvent : public XmlEvent {
 public:
  RT_CLASS(MountEvent)

  MountEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::String vehicle, rt::Ref<rt::DynStringMap> vars);
  explicit MountEvent(rt::EmptyTag) : XmlEvent(rt::EmptyTag{}) {}

  rt::String vehicle;

  // The player's "mount" (also called with null): runs when the vehicle the
  // player rides now is of definition `vehicle`.
  void mount(const rt::Ref<rt::Event>& event);
  void kill() override;

 private:
  rt::Subscription mounted_;
};

}  // namespace mining::npc::event
