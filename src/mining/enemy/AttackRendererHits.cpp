// What one hit does to its target.
#include "mining/enemy/AttackRenderer.hpp"

#include "mining/enemy/Attack.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace mining::enemy {

// While this is null, handleAttack leaves no trace; whoever wants the calls recorded must first
// put an array here.
rt::Ref<rt::DynArray> AttackRenderer::handled;

int32_t AttackRenderer::_handleAttack(const rt::Ref<world::Area>&, const rt::Ref<rt::Object>&,
                                      const rt::Ref<world::Object>&, double, const rt::Ref<world::Object>&,
                                      const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&, const rt::Dynamic&) {
  return 0;
}

// Deals no damage and returns 0 on both paths. Each call adds one record to `handled`, in the
// order area, element, attacker, direction, target, xml; the attack and the miss callback are left
// out, so a reader must index the entries by that order.
int32_t AttackRenderer::handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                     const rt::Ref<world::Object>& attacker, double direction,
                                     const rt::Ref<world::Object>& target, const rt::Ref<Attack>&,
                                     const rt::Ref<rt::Xml>& xml, const rt::Dynamic&) {
  if (!handled) return 0;
  auto entry = rt::make<rt::DynArray>();
  entry->push(rt::Dynamic(area));
  entry->push(rt::Dynamic(element));
  entry->push(rt::Dynamic(attacker));
  entry->push(rt::Dynamic(direction));
  entry->push(rt::Dynamic(target));
  entry->push(rt::Dynamic(xml));
  handled->push(rt::Dynamic(entry));
  return 0;
}

}  // namespace mining::enemy
