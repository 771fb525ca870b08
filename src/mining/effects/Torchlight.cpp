/*
 * Turns light definitions into tinted child sprites and keeps them placed and flickering. A
 * rebuild empties the children and both lists, then goes through add, which also enters a sprite
 * in the flicker list when its definition asks for it. Each step first follows the link, then runs
 * the base step, then advances the one clock that all flickering children share, so they dim
 * together.
 */
#include "mining/effects/Torchlight.hpp"

#include <cstdint>

#include "mining/Main.hpp"
#include "mining/renderer/RotateSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::effects {

namespace {

// The flicker's own uniform [0, 1) stream (xorshift64): the lights' look must
// not draw from the game's random sequence, which seeded runs and the rules
// of play share.
double flickerRandom() {
  // One state serves all torchlights that use this source. It must start non-zero, because shifts
  // and xors of zero give zero for good; the fixed start makes the sequence the same in each run.
  static uint64_t state = 0x9E3779B97F4A7C15ull;
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the largest result just below
  // 1.
  return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
}

const rt::String kScale("scale");
const rt::String kRotateSpeed("rotateSpeed");

}  // namespace

double (*Torchlight::__random)() = &flickerRandom;

Torchlight::Torchlight(const rt::Ref<platform::display::DisplayObject>& link,
                       const rt::Ref<world::LightInfo>& definition, double offX, double offY) {
  ct = 0;
  set_link(link);
  // Both lists must exist before update runs, since it clears them without a null check.
  flicker = rt::make<rt::Array<rt::Ref<platform::display::DisplayObject>>>();
  definitions = rt::make<rt::Array<rt::Ref<world::LightInfo>>>();
  if (definition) update(definition);
  this->offX = offX;
  this->offY = offY;
}

rt::Ref<platform::display::DisplayObject> Torchlight::create(const rt::Ref<tiles::Tile>& tile, int32_t offsetX,
                                                             int32_t offsetY, const rt::String& animation,
                                                             double fps, double scale) {
  rt::Ref<platform::display::DisplayObject> sprite;
  if (animation.isNull())
    sprite = tiles::Tile::makeIcon(rt::Dynamic(tile));
  else
    sprite = rt::make<tiles::render::PlayAnimation>(tile, animation, fps, true, nullptr);
  sprite->set_scaleX(scale);
  sprite->set_scaleY(scale);
  const double w = tile ? tile->getWidth() : 0, h = tile ? tile->getHeight() : 0;
  // Half the scaled size is taken off to centre the sprite: offset 10, width 32 and scale 2 give x
  // = 10 - 32 = -22, so it spans -22 to 42 around 10. A null tile counts as size 0.
  sprite->set_x(offsetX - w * 0.5 * scale);
  sprite->set_y(offsetY - h * 0.5 * scale);
  return sprite;
}

void Torchlight::update(const rt::Ref<world::LightInfo>& definition) {
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  // The flicker list is cleared along with the children; otherwise it would keep removed sprites
  // alive and go on setting their alpha.
  flicker->items().clear();
  definitions->items().clear();
  add(definition);
}

void Torchlight::add(const rt::Ref<world::LightInfo>& definition) {
  if (!definition) {
    set_visible(get_numChildren() > 0);
    return;
  }
  definitions->push(definition);
  // The tile is kept on the definition, so other torchlights given the same definition reuse it. A
  // failed makeTile leaves it null and is tried again at the next add.
  if (!definition->cached) definition->cached = definition->makeTile();
  if (!definition->cached) {
    set_visible(get_numChildren() > 0);
    return;
  }
  set_visible(true);
  double scale = 1;
  if (definition->hasAttr(kScale)) scale = rt::parseFloat(definition->attr(kScale).std());
  rt::Ref<platform::display::DisplayObject> made =
      create(definition->cached, definition->offsetX, definition->offsetY, definition->animation, definition->fps,
             scale);
  rt::Ref<platform::display::DisplayObject> light = made;
  if (definition->hasAttr(kRotateSpeed)) {
    // Turns about the torchlight's origin, not the light's own offset.
    auto turn = rt::make<renderer::RotateSprite>(rt::parseFloat(definition->attr(kRotateSpeed).std()));
    turn->addChild(made);
    // From here on the turning wrapper stands for the light, so tint and flicker reach the inner
    // sprite through it.
    light = turn;
  }
  rt::Ref<platform::geom::ColorTransform> tint = light->getColorTransform();
  const int32_t c = definition->color;
  // Each colour byte becomes a factor from 0 to 1: 0xFF8000 gives red 1, green 128/255 (about 0.5)
  // and blue 0.
  tint->redMultiplier = ((c >> 16) & 255) / 255.0;
  tint->greenMultiplier = ((c >> 8) & 255) / 255.0;
  tint->blueMultiplier = (c & 255) / 255.0;
  light->setColorTransform(*tint);
  addChild(light);
  if (definition->flicker) flicker->push(light);
}

void Torchlight::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::init(event);
  // Takes a first position from the link without waiting for a step; with no link the torchlight
  // stays where its owner put it.
  if (rt::Ref<platform::display::DisplayObject> l = link.lock()) {
    set_x(l->get_x() + offX);
    set_y(l->get_y() + offY);
    set_scaleX(l->get_scaleX());
  }
}

void Torchlight::advanceFrame(double delta) {
  // Removal below may drop the parent's reference, so this one keeps the object alive until the
  // method ends.
  rt::Ref<Torchlight> hold(this);
  if (linked) {
    rt::Ref<platform::display::DisplayObject> l = link.lock();
    if (l) {
      // With the link at x 100, offX 12 and scaleX -1, the light stands at 88.
      set_x(l->get_x() + l->get_scaleX() * offX);
      set_y(l->get_y() + offY);
      set_scaleX(l->get_scaleX());
    }
    if (!l || !l->get_stage()) orvexfl::OrvexFL::remove(rt::Ref<platform::display::DisplayObject>(this));
  }
  lerps::LerpSprite::advanceFrame(delta);
  ct += delta;
  if (ct > FLICKER_PERIOD) {
    // The remainder carries over: 5.5 plus a step of 1 leaves 0.5. Only one period is taken off
    // per step, so a long step leaves the rest for the following ones.
    ct -= FLICKER_PERIOD;
    const double a = __random() * FLICKER_RANGE + FLICKER_MIN;
    // The draw above happens either way; while flashing is not allowed, the children keep the
    // alpha they last had.
    if (Main::ALLOW_FLASH)
      for (const rt::Ref<platform::display::DisplayObject>& f : flicker->items()) f->set_alpha(a);
  }
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Torchlight, "com.tamsinvoll.mining.effects.Torchlight", lerps::LerpSprite)
void mining::effects::Torchlight::__reflect(rt::ClassBuilder<mining::effects::Torchlight>& b) {
  using T = mining::effects::Torchlight;
  // These defaults repeat the ones in the class declaration by hand, as does the scale of create;
  // keep both sides equal.
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<mining::world::LightInfo>, double, double>(
       rt::opt(rt::Ref<platform::display::DisplayObject>()), rt::opt(rt::Ref<mining::world::LightInfo>()),
       rt::opt(0.0), rt::opt(0.0))
      .property("link", &T::get_link, &T::set_link)
      .field("ct", &T::ct)
      .field("flicker", &T::flicker)
      .field("offX", &T::offX)
      .field("offY", &T::offY)
      .field("definitions", &T::definitions)
      .staticMethod("create", &T::create, rt::opt(1.0))
      .method("update", &T::update)
      .method("add", &T::add)
      .method("init", &T::init)
      .method("advanceFrame", &T::advanceFrame);
}
