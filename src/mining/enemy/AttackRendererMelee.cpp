// Reach and contact: range checks and hitting one object.
#include "mining/enemy/AttackRenderer.hpp"

#include "mining/enemy/Attack.hpp"
#include "mining/world/Object.hpp"

namespace mining::enemy {

// Edges that touch count as contact, and the direction is ignored. With own x 10 and width 20, a
// rectangle at x 50 gives 50 - 30 = 20, while one at x 30 gives 0.
double AttackRenderer::getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t) {
  rt::Ref<platform::geom::Rectangle> own = getRectangle();
  if (!own || !r) return 0;
  if (r->x >= own->x + own->width) return r->x - (own->x + own->width);
  if (own->x >= r->x + r->width) return own->x - (r->x + r->width);
  return 0;
}

// The order of the tests matters: a missing attack fails even without a target, while a real
// attack with no target passes whatever `dist` is. The limit is inclusive, so range 48 reaches 48.
bool AttackRenderer::attackInRange(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack, double dist) {
  if (!attack) return false;
  if (!target) return true;
  return dist <= attack->range;
}

int32_t AttackRenderer::attackObject(const rt::Ref<world::Object>&, const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {
  return 0;
}

void AttackRenderer::swingMiss(const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}
void AttackRenderer::checkBeam(const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}
void AttackRenderer::checkOmni(const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}
void AttackRenderer::checkVertical(const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}

}  // namespace mining::enemy
