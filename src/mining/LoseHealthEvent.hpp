#pragma once
// "lose_health": a player takes a blow that its own game applies. Besides the
// health event's attacker and delta (here the amount of the blow, positive)
// it carries the damage flags, the element, the horizontal direction of the
// blow and whether sounds are to be played, so that the game of that player
// applies the same blow. Never bubbles, never cancelable.

#include <cstdint>

#include "mining/world/Element.hpp"
#include "mining/world/HealthEvent.hpp"

namespace mining {

class LoseHealthEvent : public world::HealthEvent {
 public:
  RT_CLASS(LoseHealthEvent)

  LoseHealthEvent(rt::Atom type, rt::Dynamic attacker, int32_t delta, int32_t flags,
                  rt::Ref<world::Element> element, double scaleX, bool playSFX);
  explicit LoseHealthEvent(rt::EmptyTag) : world::HealthEvent(rt::EmptyTag{}) {}

  int32_t flags = 0;
  rt::Ref<world::Element> element;
  double scaleX = 0;
  bool playSFX = true;
};

}  // namespace mining
