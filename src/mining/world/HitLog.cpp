/*
 * Packs one blow's five values into a new record under fixed string keys and pushes it last, so
 * the list keeps blows in call order.
 */
#include "mining/world/HitLog.hpp"

namespace mining::world {

void HitLog::blow(const List& list, int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                  const rt::Ref<Element>& element, double direction) {
  if (!list) return;
  auto rec = rt::make<rt::Anon>();
  rec->set("amount", rt::Dynamic(amount));
  rec->set("flags", rt::Dynamic(flags));
  rec->set("attacker", attacker);
  rec->set("element", rt::Dynamic(element));
  rec->set("direction", rt::Dynamic(direction));
  list->push(rec);
}

}  // namespace mining::world
