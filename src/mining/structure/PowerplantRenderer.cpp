/*
 * Draws a plant's tile animation with a dragon layer beneath it and keeps that layer in step with
 * the plant and its housed animal. init subscribes to the plant and builds the layer once; each
 * later plant event rebuilds it in update, which moves the value subscription to the current
 * animal and lets checkFood choose the pose. advanceFrame runs the particle timer and calls emit
 * while the dragon hovers. The pose is not stored separately: it is read back from the animation
 * name of the dragon player.
 */
#include "mining/structure/PowerplantRenderer.hpp"

#include <cmath>

#include "lerp/LerpSpriteFL.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/ScaleKeyframe.hpp"
#include "mining/structure/Powerplant.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

rt::Ref<rt::Function> PowerplantRenderer::random;

namespace {

const rt::String& kDragon() {
  static const rt::String s("adult_dragon");
  return s;
}
const rt::String& kHover() {
  static const rt::String s("adult_dragon.hover_fire");
  return s;
}
const rt::String& kSleep() {
  static const rt::String s("adult_dragon.sleep");
  return s;
}

// Called from the base initializer, before powerplant is set, so it works on the constructor's
// argument.
rt::Ref<rt::Object> powerplantRendererTileOf(const rt::Ref<Powerplant>& p) {
  return p && p->info ? p->info->tile.as<rt::Object>() : nullptr;
}

double draw() {
  const double r = PowerplantRenderer::random ? PowerplantRenderer::random->call({}).toFloat() : rt::Math::random();
  // The negated test also catches NaN, which r < 0 would let through. With the cut below 1,
  // floor(draw() * 8) stays in 0..7: 0.999999 * 8 = 7.999992 gives 7.
  if (!(r >= 0)) return 0;
  return r >= 1 ? 0.999999 : r;
}

}  // namespace

PowerplantRenderer::PowerplantRenderer(const rt::Ref<Powerplant>& p)
    : PlayAnimation(powerplantRendererTileOf(p), p ? p->getAnimation() : rt::String(), 10, true, nullptr),
      powerplant(p) {
  repeat = 2;
  animal = rt::make<platform::display::Sprite>();
  addChildAt(animal, 0);
}

void PowerplantRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  if (powerplant)
    plant_ = rt::Subscription(powerplant, rt::Atom(Slot::UPDATED), rt::self(this, &PowerplantRenderer::update));
  // The animal may have been housed before this subscription existed, so the first build does not
  // wait for an event.
  update(nullptr);
}

// A null item also stops checkFood and the particle branch of advanceFrame, since both test it.
// The dragon sprite itself stays in the layer.
void PowerplantRenderer::destroy(const rt::Ref<rt::Event>& event) {
  PlayAnimation::destroy(event);
  plant_.clear();
  value_.clear();
  item = nullptr;
}

// Relies on the dragon being child 0: update adds it to an emptied layer, and sparks are appended
// only while a dragon is there.
rt::Ref<tiles::render::PlayAnimation> PowerplantRenderer::dragon() const {
  if (!animal || animal->get_numChildren() == 0) return nullptr;
  return rt::as<tiles::render::PlayAnimation>(animal->getChildAt(0));
}

void PowerplantRenderer::update(const rt::Ref<rt::Event>&) {
  // This drops the sparks still in flight together with the old dragon.
  animal->removeChildren();
  value_.clear();
  item = nullptr;
  rt::Ref<item::Item> a = powerplant ? powerplant->get_animal() : nullptr;
  if (a) {
    item = a;
    value_ = rt::Subscription(a, rt::Atom(item::Item::UPDATE_VALUE), rt::self(this, &PowerplantRenderer::checkFood));
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(kDragon())) {
      // "single" matches neither pose, so the checkFood call below gets past its equality test and
      // sets both the pose and the layer's y.
      auto player = rt::make<tiles::render::PlayAnimation>(tile, rt::String("single"), 10, true, nullptr);
      player->set_scaleX(-1);
      animal->addChild(player);
    }
    checkFood(nullptr);
  }
  if (powerplant) powerplant->updateAnim();
}

void PowerplantRenderer::checkFood(const rt::Ref<rt::Event>&) {
  rt::Ref<tiles::render::PlayAnimation> d = dragon();
  if (!item || !d) return;
  // With durability 10, value 8 hovers (9 < 10) and value 9 sleeps. The sum is 64-bit so that the
  // largest int32 value cannot overflow.
  const bool fed = static_cast<int64_t>(item->value) + 1 < item->getDurability();
  const rt::String& pose = fed ? kHover() : kSleep();
  // Value updates that leave the pose alone must not restart the running animation.
  if (d->animation == pose) return;
  d->playAnimation(pose, true, nullptr);
  animal->set_y(fed ? -20 : 3);
}

void PowerplantRenderer::advanceFrame(double delta) {
  PlayAnimation::advanceFrame(delta);
  repeat -= delta;
  if (repeat > 0) return;
  // Adding 2 instead of assigning it keeps the overshoot: 0.5 left and a delta of 0.75 give -0.25,
  // then 1.75. One call throws at most one particle, however large the delta.
  repeat += 2;
  rt::Ref<tiles::render::PlayAnimation> d = dragon();
  if (!item || !d || d->animation != kHover()) return;
  emit();
}

void PowerplantRenderer::emit() {
  rt::Ref<tiles::Tile> dragonTile = tiles::Tile::get(kDragon());
  rt::Ref<tiles::Tile> fire = tiles::Tile::get(rt::String("fire"));
  if (!dragonTile || !fire) return;
  const int32_t frame = static_cast<int32_t>(std::floor(draw() * 8));
  const double ox = -(fire->getWidth() / 2.0) / tiles::Tile::SIZE;
  const double oy = -(fire->getHeight() / 2.0) / tiles::Tile::SIZE;
  rt::Ref<platform::display::DisplayObject> icon = tiles::Tile::makeIcon(rt::Dynamic(fire), ox, oy, frame);
  icon->setColorTransform(platform::geom::ColorTransform(RED, GREEN, BLUE));
  auto spark = rt::make<lerps::LerpSpriteFL>();
  spark->addChild(icon);
  // A dragon tile of 100 by 80 starts the spark at 83, 35 and ends it at 98, 72.
  const double x = dragonTile->getWidth() / 2.0 + 33;
  const double y = dragonTile->getHeight() / 2.0 - 5;
  spark->set_x(x);
  spark->set_y(y);
  // The callback is handed to the spark itself, so it captures a weak reference; a strong one
  // could form a cycle that keeps the spark alive.
  rt::WeakRef<lerps::LerpSpriteFL> weak(spark);
  spark->lerp(rt::make<lerps::PositionKeyframe>(x + 15, y + 37), 12, rt::nativeFunction([weak](rt::Args) {
                if (auto s = weak.lock()) orvexfl::OrvexFL::remove(s);
                return rt::Dynamic();
              }));
  spark->lerp(rt::make<lerps::ScaleKeyframe>(1.5, 1.5), 12);
  animal->addChild(spark);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::PowerplantRenderer, "com.tamsinvoll.mining.structure.PowerplantRenderer",
            tiles::render::PlayAnimation)
void mining::structure::PowerplantRenderer::__reflect(rt::ClassBuilder<PowerplantRenderer>& b) {
  using R = mining::structure::PowerplantRenderer;
  b.ctor<rt::Ref<Powerplant>>()
      .field("powerplant", &R::powerplant)
      .field("animal", &R::animal)
      .field("item", &R::item)
      .field("repeat", &R::repeat)
      .staticField("random", &R::random)
      .method("advanceFrame", &R::advanceFrame)
      .method("update", &R::update)
      .method("checkFood", &R::checkFood);
}
