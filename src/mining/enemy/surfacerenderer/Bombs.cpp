// The surface enemy's attacks on what lies below or around it (bombs, breath
// and vertical attacks, which the ordinary attack choice never picks) and
// the definition's "inRange" script.

#include <cmath>
#include <limits>

#include "mining/Iteration.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Std.hpp"

namespace mining::enemy {

namespace {
// Picks the attacks that need something below, above or near the enemy, and runs the definition's
// "inRange" element as a script. advanceFrame calls checkBombs while the owner's enemy is on a
// run; for a bomb, getBombTarget supplies a signed distance that decides between dropping it and
// running closer. searchFilter calls inRange for a player it meets, and the flags fired_in_range
// and inRangeHeld_ tell later frames not to start the script again and to wait for it.
const rt::String kBomb("bomb");
const rt::String kBreath("breath");
const rt::String kVertical("vertical");
}  // namespace

// Attacks are tried in list order and the first that finds something to do ends the search; true
// means that an attack or a run was started.
bool SurfaceRenderer::checkBombs() {
  if (!allowAttack() || !attacks) return false;
  for (const rt::Ref<Attack>& a : attacks->items()) {
    if (!a || !canUseAttack(a)) continue;
    if (a->type == kBomb) {
      double t = getBombTarget(a);
      if (std::isinf(t) && t > 0) continue;
      // Near enough sideways to drop the bomb now. The callback holds the renderer weakly, as it
      // may run after the renderer is gone, but keeps the attack alive.
      if (std::fabs(t) < BOMB_REACH) {
        rt::WeakRef<SurfaceRenderer> weak(this);
        rt::Ref<Attack> attack = a;
        showAttack(a, rt::nativeFunction(
                          [weak, attack](rt::Args args) -> rt::Dynamic {
                            if (auto self = weak.lock())
                              self->fireProjectile(0, 1, attack,
                                                   args.size() > 0 ? args[0].as<rt::Xml>() : nullptr);
                            return rt::Dynamic();
                          },
                          1));
        return true;
      }
      // A negative distance lies behind: -40 turns the enemy and starts a run of 40 pixels.
      if (t < 0) {
        turn();
        t = -t;
      }
      run(rt::floatToInt(std::floor(t + 0.5)));
      return true;
    }
    if (a->type == kBreath) {
      if (rt::Ref<world::Object> target = getAttackTarget(a)) {
        attackWith(target, a);
        return true;
      }
      continue;
    }
    if (a->type == kVertical) {
      rt::Ref<platform::geom::Rectangle> r = getRectangle();
      rt::Ref<world::Area> area = enemy->getArea();
      if (!r || !area || !area->objects) continue;
      // A negative range reaches upward: y 160, height 16 and range -48 become y 112 and height
      // 64, so the bottom edge stays at 176.
      if (a->range < 0) {
        r->y += a->range;
        r->height -= a->range;
      } else {
        r->height += a->range;
      }
      bool found = false;
      area->objects->getObjects(*r, [&](const rt::Ref<orvex::pack::Boundable>& b,
                                        const rt::Ref<platform::geom::Rectangle>&) {
        auto o = rt::as<world::Object>(b);
        if (o && canAttack(o)) found = true;
        return found;
      });
      if (found) {
        attackWith(nullptr, a);
        return true;
      }
    }
  }
  return false;
}

double SurfaceRenderer::getBombTarget(const rt::Ref<Attack>& attack) {
  const double none = std::numeric_limits<double>::infinity();
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!attack || !area || !area->objects) return none;
  const platform::geom::Rectangle& body = *enemy->getBounds();
  // From half a tile under the enemy down to the attack's reach, widened by
  // the enemy's range on both sides.
  const double left = body.x - range, right = body.x + body.width + range;
  const double top = body.y + body.height + BOMB_REACH, bottom = body.y + body.height + attack->range;
  rt::Ref<platform::geom::Rectangle> boxRef = rt::make<platform::geom::Rectangle>();
  platform::geom::Rectangle& box = *boxRef;
  box.setTo(left, top, right - left, bottom - top);
  double best = none;
  area->objects->getObjects(box, [&](const rt::Ref<orvex::pack::Boundable>& b,
                                     const rt::Ref<platform::geom::Rectangle>&) {
    auto o = rt::as<world::Object>(b);
    if (!o || o.get() == enemy.get() || !o->isBlocking(enemy->info) || !canAttack(o) || !o->renderer) return false;
    // Positive is in front, since the enemy faces left at a positive scaleX: at x 100 with scaleX
    // 1, a target at 68 gives 32 and one at 132 gives -32. The smallest magnitude wins and keeps
    // its sign.
    const double dx = (get_x() - o->renderer->get_x()) * get_scaleX();
    if (std::fabs(best) > std::fabs(dx)) best = dx;
    return false;
  });
  return best;
}

bool SurfaceRenderer::inRange(const rt::Ref<world::Object>& player, int32_t dist) {
  if (!enemy || !enemy->info || !enemy->info->xml) return false;
  rt::Ref<rt::Xml> e;
  Iteration::forEach(enemy->info->xml->elementsNamed(rt::String("inRange")), [&](const rt::Dynamic& el) {
    if (!e) e = el.as<rt::Xml>();
  });
  if (!e) return false;
  if (e->exists(rt::String("range"))) {
    const double tiles = rt::Std::parseFloat(e->get(rt::String("range")));
    // The attribute counts tiles and dist counts pixels: a range of 3 admits 48 and refuses 49.
    if (dist > 16 * tiles) return false;
  }
  fired_in_range = true;
  // Set before the script starts because done may be called while runAll is still working; set
  // afterwards, the flag would stay true and hold the enemy for good.
  inRangeHeld_ = true;
  rt::WeakRef<SurfaceRenderer> weak(this);
  rt::Ref<rt::Function> done = rt::nativeFunction(
      [weak](rt::Args) -> rt::Dynamic {
        if (auto self = weak.lock()) self->inRangeHeld_ = false;
        return rt::Dynamic();
      },
      -1);
  {
    orvexfl::transition::ActionKeyScope act(true);
    auto node = rt::make<orvexfl::ENode>(rt::Dynamic(e->elements()), enemy->info->xml->getPathForAttr(rt::String("id")));
    // The script sees the enemy's own variables, as its other scripts do.
    npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(rt::Dynamic(node), player, rt::Dynamic(enemy), done,
                                                                enemy->vars, rt::Dynamic()));
  }
  // True only while the script is still waiting for its end.
  return inRangeHeld_;
}

}  // namespace mining::enemy
