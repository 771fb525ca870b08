// The attacks that hit at once: the melee strike on one target (with its
// turn and its slide), the swing at nothing, and the area kinds "beam",
// "omni" and "vertical", which hit every qualifying object of a shape
// through one sweep. Also the reach tests the engine and the behaviours use.
//
// In an area that wraps, an object seen across the seam lies a loop width
// away in plain coordinates; every facing, direction and distance here is
// taken to the nearest copy.

#include <algorithm>
#include <cmath>
#include <vector>

#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

namespace {

using platform::geom::Rectangle;

const rt::String kMeleeFalse("false");
const rt::String kMeleeTrue("true");

// Zero and NaN both give 0. In checkMulti that means a target centred exactly on the fighter is
// hit with direction 0, which resolveHit turns into no knockback.
double meleeSignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

double centreX(const rt::Ref<Rectangle>& r) { return r->x + r->width * 0.5; }
double centreY(const rt::Ref<Rectangle>& r) { return r->y + r->height * 0.5; }

// The loop width of the area in pixels; 0 when it does not wrap.
double loopPixels(const rt::Ref<world::Area>& area) {
  if (!area) return 0;
  // getLoop counts in units of 16 pixels, so a loop of 100 wraps at 1600. An area that is null or
  // does not wrap yields 0, which the callers read as "no seam".
  const int32_t loop = area->getLoop();
  return loop >= 1 ? loop * 16.0 : 0;
}

// dx brought to the nearest copy across the seam of a loop `width` pixels wide.
double nearestDx(double dx, double width) {
  // A single wrap is applied, so dx must already lie within one and a half loop widths. With a
  // width of 1600, 1500 becomes -100 and -900 becomes 700, while exactly 800 stays as it is.
  if (width <= 0) return dx;
  if (dx > width * 0.5) return dx - width;
  if (dx < -width * 0.5) return dx + width;
  return dx;
}

// The vertical test of a melee reach: the overlap is at least a quarter of the smaller height.
bool levelWith(const Rectangle& r, const Rectangle& t) {
  // The overlap is negative when the two are apart vertically, which fails the test. For heights
  // of 32 and 16 at least 4 pixels must be shared.
  const double overlap = std::min(r.y + r.height, t.y + t.height) - std::max(r.y, t.y);
  return overlap >= 0.25 * std::min(r.height, t.height);
}

}  // namespace

// Reshapes the given rectangle in place. A new height keeps the bottom edge, so the reach grows or
// shrinks at the top; boundsY then shifts the result. From y 100 and height 40, a height of 60
// gives y 80, and a boundsY of -10 then gives y 70. A height that does not parse counts as 0.
void AttackRenderer::adjustReach(const rt::Ref<Attack>& attack, const rt::Ref<Rectangle>& r) {
  static const rt::String kHeight("height"), kBoundsY("boundsY");
  if (!attack || !attack->xml || !r) return;
  if (attack->xml->exists(kHeight)) {
    const rt::Dynamic h = rt::Std::parseInt(attack->xml->get(kHeight));
    const double height = h.isNull() ? 0 : h.toInt();
    const double bottom = r->y + r->height;
    r->y = bottom - height;
    r->height = height;
  }
  if (attack->xml->exists(kBoundsY)) {
    const double dy = rt::parseFloat(attack->xml->get(kBoundsY).view());
    if (std::isfinite(dy)) r->y += dy;
  }
}

void AttackRenderer::startAttackAnimation(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kAnimation("animation");
  // The phase's own animation wins over the attack's. With neither, a null name goes on to
  // getAnim.
  const rt::String name = xml && xml->exists(kAnimation) ? xml->get(kAnimation) : (attack ? attack->animation : rt::String());
  playAttackAnimation(attack, name);
}

void AttackRenderer::playAttackAnimation(const rt::Ref<Attack>& attack, const rt::String& name) {
  rt::WeakRef<AttackRenderer> weak(this);
  rt::Ref<Attack> a = attack;
  setFrame(0);
  loop = false;
  setAnimation(getAnim(name), 0, 0);
  loop = false;
  // The sprite owns this callback, so it is held weakly here; a strong reference would form a
  // cycle and keep the sprite alive. The attack is held strongly, since afterAttack needs it once
  // the animation ends.
  onComplete = rt::nativeFunction([weak, a](rt::Args args) {
    if (rt::Ref<AttackRenderer> self = weak.lock()) self->afterAttack(a, rt::arg(args, 0));
    return rt::Dynamic();
  });
}

// Turns, starts the animation, tests the reach, begins the slide and then resolves the hit, in
// that order. A strike out of reach therefore still turns and swings before it reports a miss.
// Returns what _handleAttack returns, or 0 when nothing was struck.
int32_t AttackRenderer::attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                     const rt::Ref<rt::Xml>& xml) {
  static const rt::String kCanFlip("canFlip"), kSlide("slide");
  rt::Ref<AttackRenderer> hold(this);
  rt::Ref<world::Area> area = getArea();
  if (!area || !target) return 0;

  // Turn toward the target (the short way across a wrapping area's seam).
  const double loopW = loopPixels(area);
  {
    rt::Ref<Rectangle> tb = target->getBounds();
    const double tx = centreX(tb);
    rt::Ref<Rectangle> own = bodyRectangle();
    double dx = tx - centreX(own);
    const bool canFlip = !(attack && attack->xml && attack->xml->get(kCanFlip) == kMeleeFalse);
    // A positive scaleX faces left, so a target to the right needs the negative one. Across the
    // seam the short way is the opposite way, and since nothing but the sign is used, negating dx
    // is enough: in a loop of 1600 a dx of 1500 means 100 to the left. The size comes from scaleY,
    // and a dx of 0 keeps the present facing.
    if (dx != 0 && canFlip) {
      if (loopW > 0 && std::fabs(dx) > loopW * 0.5) dx = -dx;
      const double sy = get_scaleY();
      set_scaleX(dx > 0 ? -sy : sy);
      onFlip();
    }
  }

  startAttackAnimation(attack, xml);

  // A target that has left its area cannot be struck, but the swing has already been started.
  if (!target->getArea()) {
    onMiss(nullptr);
    return 0;
  }
  // Fetched after the turn, as is the distance below: getXDistance measures on the side the
  // fighter faces, so turning must come first.
  rt::Ref<Rectangle> r = bodyRectangle();
  adjustReach(attack, r);
  rt::Ref<Rectangle> tb = target->getBounds();
  // Copied by value, so the slide below aims at the same bounds the reach test used.
  const Rectangle t(tb->x, tb->y, tb->width, tb->height);
  // adjustReach affects the vertical test alone; getXDistance works from getRectangle. The range
  // is inclusive, so an attack of range 0 still lands on a target that touches or overlaps the
  // fighter.
  if (!levelWith(*r, t) || getXDistance(tb) > (attack ? attack->range : 0)) {
    onMiss(nullptr);
    return 0;
  }

  // The slide: out to the target and back, half the time each way.
  const rt::String slide = get(attack, xml, kSlide);
  // "true" spreads the slide over the length of the current animation; other text is read as a
  // number. Both are divided by deltaFrame, so a slide of 10 at a step of 0.5 lasts 20 frames, 10
  // each way.
  if (!slide.isNull() && slide != kMeleeFalse) {
    double frames = 1;
    if (slide == kMeleeTrue) {
      if (anim && deltaFrame != 0) frames = anim->totalLength() / deltaFrame;
    } else {
      const rt::Dynamic n = rt::Std::parseInt(slide);
      frames = deltaFrame != 0 ? (n.isNull() ? 0 : n.toInt()) / deltaFrame : 0;
    }
    // A frame step of 0 or an absurd length must not become an undefined cast.
    if (!std::isfinite(frames)) frames = 0;
    // Negative lengths become 0, and the upper bound keeps half at 500000 or less, well inside
    // int32_t.
    frames = std::clamp(frames, 0.0, 1.0e6);
    const int32_t half = static_cast<int32_t>(std::floor(frames * 0.5 + 0.5));
    // The start is remembered for the way back, and the height stays fixed. The goal lies 8 pixels
    // short of the target's centre on the fighter's side: facing left from x 200 at a centre of
    // 100, it stops at 108.
    const double homeX = get_x(), homeY = get_y();
    // Glide to the target's copy nearest the fighter, not across the whole loop.
    const double toX = homeX + nearestDx(t.x + t.width * 0.5 - homeX, loopW) + meleeSignOf(get_scaleX()) * 8;
    rt::WeakRef<AttackRenderer> weak(this);
    // The return is started by the completion of the way out. The hit below does not wait for
    // either; it is resolved at once.
    lerp(rt::make<lerps::PositionKeyframe>(toX, homeY), half, rt::nativeFunction([weak, homeX, homeY, half](rt::Args) {
           if (rt::Ref<AttackRenderer> self = weak.lock())
             self->lerp(rt::make<lerps::PositionKeyframe>(homeX, homeY), half);
           return rt::Dynamic();
         }));
  }

  rt::Ref<world::Object> attacker = getAttacker();
  if (!attacker) return 0;
  // scaleX serves as the direction: positive means a blow to the left, and resolveHit negates its
  // sign for the knockback, pushing the target away. Passing onMiss is what lets the target dodge.
  return _handleAttack(area, getElement(), attacker, get_scaleX(), target, attack, xml,
                       rt::Dynamic(rt::self(this, &AttackRenderer::onMiss)));
}

void AttackRenderer::swingMiss(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  startAttackAnimation(attack, xml);
}

// Tests without turning or attacking; the caller supplies the distance. Breath and vertical
// attacks, and calls without a target, skip the height test, while the others need the same level
// overlap as attackObject.
bool AttackRenderer::attackInRange(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack, double dist) {
  static const rt::String kBreath("breath"), kVertical("vertical");
  if (!attack) return false;
  if (!target || attack->type == kBreath || attack->type == kVertical) return dist <= attack->range;
  rt::Ref<Rectangle> r = bodyRectangle();
  if (!r) return false;
  adjustReach(attack, r);
  rt::Ref<Rectangle> tb = target->getBounds();
  if (!tb) return false;
  const Rectangle t(tb->x, tb->y, tb->width, tb->height);
  return levelWith(*r, t) && dist <= attack->range;
}

// Measures the horizontal gap on the side faced; a dir of -1 looks at the other side. Overlap
// along that side gives 0, never a negative gap.
double AttackRenderer::getXDistance(const rt::Ref<Rectangle>& rect, int32_t dir) {
  if (!rect) return 0;
  const double s = get_scaleX() * dir;
  double l = rect->x, rr = rect->x + rect->width;
  rt::Ref<Rectangle> me = getRectangle();
  if (!me) return 0;
  const double w = loopPixels(getArea());
  if (w > 0) {
    // Left edges are compared to choose the copy, and both edges move together so the width is
    // kept. In a loop of 1600 with the fighter at x 50, a rectangle from 1580 to 1596 becomes -20
    // to -4, a gap of 54 when facing left.
    if (l > me->x + w / 2) {
      l -= w;
      rr -= w;
    } else if (l < me->x - w / 2) {
      l += w;
      rr += w;
    }
  }
  const double gap = s < 0 ? l - (me->x + me->width) : me->x - rr;
  return gap < 0 ? 0 : gap;
}

// The common sweep of beam, omni and vertical: collects the objects that qualify, then hits them
// one by one through _handleAttack. The animation starts before the checks, so it plays even when
// nothing can be hit.
void AttackRenderer::checkMulti(const rt::Ref<Rectangle>& rect, const rt::Ref<Attack>& attack,
                                const rt::Ref<rt::Xml>& xml, const rt::Dynamic& filter) {
  static const rt::String kOverlap("overlap"), kDamage("damage"), kCut("cut"), kSpirit("spirit");
  rt::Ref<AttackRenderer> hold(this);
  startAttackAnimation(attack, xml);
  rt::Ref<world::Object> attacker = getAttacker();
  rt::Ref<rt::Object> element = getElement();
  rt::Ref<world::Area> area = getArea();
  if (!area || !attacker || !rect || !area->objects) return;

  rt::Ref<world::Element> e = namedElement(attack, xml, element);
  const rt::String overlapText = get(attack, xml, kOverlap);
  double overlap = overlapText.isNull() ? 0.5 : rt::parseFloat(overlapText.view());
  if (!std::isfinite(overlap)) overlap = 0.5;
  int32_t damage = attack ? attack->damage : 0;
  // The same precedence as in resolveHit: a damage on the phase replaces the attack's. Both places
  // must agree, or the sweep would select objects by another strength than the one applied.
  if (xml && xml->exists(kDamage)) damage = getInt(nullptr, xml, kDamage, 0);
  const int32_t cut = getInt(attack, xml, kCut, 0), spirit = getInt(attack, xml, kSpirit, 0);
  const rt::Dynamic de(e), isPlayer(attacker->isPlayer());

  std::vector<rt::Ref<world::Object>> hit;
  const platform::geom::Rectangle query(rect->x, rect->y, rect->width, rect->height);
  // The callback gathers into hit and returns false throughout. Hits wait until the query is over,
  // because scripts and kills may change the area's objects while they are being walked.
  area->objects->getObjects(
      query,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const auto&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o || !o->renderer || o.get() == attacker.get()) return false;
        if (o->attackPower(rt::Dynamic(damage), rt::Dynamic(cut), rt::Dynamic(spirit), de, isPlayer) < 1) return false;
        if (!attacker->projectileCanHurt(rt::Dynamic(o))) return false;
        if (!filter.isNull() && !rt::callFunction(filter, {rt::Dynamic(o)}).toBool()) return false;
        // Compared by identity, so an object reported twice takes one hit.
        for (const auto& seen : hit)
          if (seen.get() == o.get()) return false;
        hit.push_back(o);
        return false;
      },
      nullptr, overlap);

  const double loopW = loopPixels(area);
  const double sx = get_x();
  for (const rt::Ref<world::Object>& o : hit) {
    rt::Ref<Rectangle> ob = o->getBounds();
    // Positive when the object lies to the left, matching the sign of scaleX. With the fighter at
    // 100 and a centre at 150 it is -1, and the knockback pushes right. The null onMiss in the
    // next call means that swept objects cannot dodge.
    const double dir = meleeSignOf(nearestDx(sx - centreX(ob), loopW));
    _handleAttack(area, element, attacker, dir, o, attack, xml, rt::Dynamic());
  }
}

void AttackRenderer::checkBeam(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  static const rt::String kTop("top"), kBottom("bottom"), kLeft("left"), kRight("right");
  rt::Ref<Rectangle> src = bodyRectangle();
  if (!src) return;
  auto r = rt::make<Rectangle>(src->x, src->y, src->width, src->height);
  const double range = attack ? attack->range : 0;
  double left = r->x, right = r->x + r->width, top = r->y, bottom = r->y + r->height;
  // The range extends the side faced, and "left" and "right" mean ahead and behind. For a body
  // from 100 to 120, range 50, left 10 and right 5, the beam covers 40 to 125 facing left and 95
  // to 180 facing right.
  const bool facingLeft = get_scaleX() > 0;
  if (facingLeft)
    left -= range;
  else
    right += range;
  top -= getFloat(attack, xml, kTop, 0);
  bottom += getFloat(attack, xml, kBottom, 0);
  const double ahead = getFloat(attack, xml, kLeft, 0), behind = getFloat(attack, xml, kRight, 0);
  if (facingLeft) {
    left -= ahead;
    right += behind;
  } else {
    right += ahead;
    left -= behind;
  }
  r->setTo(left, top, right - left, bottom - top);
  checkMulti(r, attack, xml);
}

void AttackRenderer::checkOmni(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  rt::Ref<Rectangle> src = bodyRectangle();
  if (!src) return;
  const double range = attack ? attack->range : 0;
  // This square merely narrows the search; inDisc decides. At range 50 a centre 40 across and 40
  // down is refused, as 3200 exceeds 2500, while 30 and 30 passes with 1800.
  auto r = rt::make<Rectangle>(src->x - range, src->y - range, src->width + 2 * range, src->height + 2 * range);
  rt::WeakRef<AttackRenderer> weak(this);
  rt::Ref<world::Area> area = getArea();
  const double loopW = loopPixels(area);
  // The disc around the sprite's origin, measured to the nearest copy.
  rt::Ref<rt::Function> inDisc = rt::fn([weak, range, loopW](rt::Ref<world::Object> o) {
    rt::Ref<AttackRenderer> self = weak.lock();
    if (!self || !o) return false;
    rt::Ref<Rectangle> b = o->getBounds();
    const double dx = nearestDx(self->get_x() - centreX(b), loopW);
    const double dy = self->get_y() - centreY(b);
    return dx * dx + dy * dy < range * range;
  });
  checkMulti(r, attack, xml, rt::Dynamic(inDisc));
}

void AttackRenderer::checkVertical(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  rt::Ref<Rectangle> src = bodyRectangle();
  if (!src) return;
  auto r = rt::make<Rectangle>(src->x, src->y, src->width, src->height);
  const double range = attack ? attack->range : 0;
  // The sign of the range picks the direction. For y 100 and height 40, a range of -30 covers 70
  // to 140 and a range of 30 covers 100 to 170; subtracting the negative range is what makes the
  // height grow.
  if (range < 0) {
    r->y += range;
    r->height -= range;
  } else {
    r->height += range;
  }
  checkMulti(r, attack, xml);
}

}  // namespace mining::enemy
