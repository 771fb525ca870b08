/*
 * Decides which cells an up-and-down floater may occupy. The constructor turns four optional
 * attributes of the definition into a box in tiles, and canEnterTile tests a cell against that box
 * before it asks the area about tiles and water. The box fields are read afresh at each test, so a
 * later write to one counts from the next test on.
 */
#include "mining/enemy/FloatUpDown.hpp"

#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

namespace {

// An integer attribute of the definition: null when absent, 0 when it is no
// number.
rt::Dynamic boundAttr(const world::Object& o, const char* name) {
  rt::String text = o.infoAttr(name);
  if (text.isNull()) return rt::Dynamic();
  return rt::Dynamic(rt::parseInt(text.view()).value_or(0));
}

// Whether v (a bound that may be null) lies below or above the value.
bool below(const rt::Dynamic& bound, int32_t v) { return !bound.isNull() && v < bound.toFloat(); }
bool above(const rt::Dynamic& bound, int32_t v) { return !bound.isNull() && v > bound.toFloat(); }

}  // namespace

FloatUpDown::FloatUpDown(rt::Ref<world::ObjectInfo> i, double px, double py) : Enemy(std::move(i), px, py) {
  minX = boundAttr(*this, "minX");
  maxX = boundAttr(*this, "maxX");
  minY = boundAttr(*this, "minY");
  maxY = boundAttr(*this, "maxY");
  // The default applies only when both vertical bounds are absent: a definition with just minY =
  // 20 keeps maxY null and has no limit downwards.
  if (minY.isNull() && maxY.isNull()) maxY = rt::Dynamic(DEFAULT_MAX_Y);
}

rt::Ref<lerps::LerpSpriteBase> FloatUpDown::createRenderer() {
  return rt::create<FloatUpDownRenderer>(rt::Ref<Enemy>(this));
}

bool FloatUpDown::outsideBox(int32_t tx, int32_t ty) const {
  // Both ends belong to the box: with minY = 10 and maxY = 90, rows 10 and 90 are inside, rows 9
  // and 91 outside.
  return below(minX, tx) || above(maxX, tx) || below(minY, ty) || above(maxY, ty);
}

bool FloatUpDown::canEnterTile(int32_t tx, int32_t ty) {
  if (outsideBox(tx, ty)) return false;
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (a->getTileId(tx, ty, 0) != -1) return true;
  return a->isWater(tx, ty);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::FloatUpDown, "com.tamsinvoll.mining.enemy.FloatUpDown", mining::enemy::Enemy)
void mining::enemy::FloatUpDown::__reflect(rt::ClassBuilder<FloatUpDown>& b) {
  using F = FloatUpDown;
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>()
      .field("minX", &F::minX)
      .field("maxX", &F::maxX)
      .field("minY", &F::minY)
      .field("maxY", &F::maxY)
      .method("canEnterTile", &F::canEnterTile)
      .method("createRenderer", &F::createRenderer)
      .method("outsideBox", &F::outsideBox);
}
