/*
 * Drives a trap from stage entry through each frame. The base construction runs first because the
 * range is read through the enemy it sets up. On the owning machine a frame checks for a missing
 * wall, then for a target, and reaches the base frame only if neither check ended it.
 */
#include "mining/enemy/TrapRenderer.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::enemy {

void TrapRenderer::construct(const rt::Ref<Enemy>& e) {
  EnemyRenderer::construct(e);
  rt::String text = enemy ? enemy->infoAttr("range") : rt::String();
  // A definition of "1.5" gives floor(24 + 0.5) = 24 pixels.
  range = text.isNull() ? 0 : rt::floatToInt(std::floor(16 * rt::parseFloat(text.view()) + 0.5));
}

bool TrapRenderer::onWall() const {
  static const rt::String yes("true");
  return enemy && enemy->infoAttr("onWall") == yes;
}

int32_t TrapRenderer::tileX() const { return enemy ? rt::floatToInt(std::floor(enemy->xPos / 16.0 + 0.5)) : 0; }
// yTile is divided like xPos because it too holds pixels: 40 gives floor(2.5 + 0.5) = row 3, while
// 39 gives row 2.
int32_t TrapRenderer::tileY() const { return enemy ? rt::floatToInt(std::floor(enemy->yTile / 16.0 + 0.5)) : 0; }

void TrapRenderer::init(const rt::Ref<rt::Event>& e) {
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  if (a && onWall()) {
    const double sy = get_scaleY();
    // The size is taken from scaleY, so the result does not depend on the previous scaleX: with
    // scaleY 1, a tile on the left gives -1 and an empty cell (-1) gives 1.
    set_scaleX(a->getTileId(tileX() - 1, tileY(), 0) != -1 ? -sy : sy);
  }
  EnemyRenderer::init(e);
}

void TrapRenderer::advanceFrame(double delta) {
  if (!isOwner()) {
    EnemyRenderer::advanceFrame(delta);
    return;
  }
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  if (a && onWall() && a->getTileId(tileX(), tileY(), 0) == -1) {
    // The wall is gone: the trap goes with it, on every machine. The flag
    // is put back as it was, so a removal inside a local action leaves
    // that action's replication as it found it.
    orvexfl::transition::ActionKeyScope action(true);
    // This local reference keeps the enemy alive until the call returns, even if the removal
    // clears the member.
    rt::Ref<Enemy> self = enemy;
    a->objects->destroyObject(self, nullptr, nullptr);
    return;
  }
  if (a && animation == getAnim(rt::String("idle"))) {
    rt::Ref<world::Blocker> b = getClosestForAttack(rt::Dynamic());
    rt::Ref<world::Object> target = b ? b->object.as<world::Object>() : nullptr;
    if (target) {
      const double dist = std::floor(enemy->getXDistance(b->bounds) + 0.5);
      if (canAttack(target)) {
        const int32_t r = getAttackRange(rt::String());
        // The distance was rounded first, so with a range of 32 a target at 32.4 is attacked and
        // one at 32.5 (rounded to 33) is not. A negative range never attacks.
        if (r >= 0 && dist <= r) doAttack(target, dist);
        return;
      }
    }
  }
  EnemyRenderer::advanceFrame(delta);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::TrapRenderer, "com.tamsinvoll.mining.enemy.TrapRenderer", mining::enemy::EnemyRenderer)
void mining::enemy::TrapRenderer::__reflect(rt::ClassBuilder<TrapRenderer>& b) {
  using R = TrapRenderer;
  b.construct<rt::Ref<Enemy>>()
      .field("range", &R::range)
      .method("init", &R::init)
      .method("advanceFrame", &R::advanceFrame)
      .method("onWall", &R::onWall);
}
