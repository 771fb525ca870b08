/*
 * Stacks up to three tile icons and turns the middle one to the game time. The constructor builds
 * the icons and fixes the step size, then calls updateHand; after that advanceFrame calls it on
 * each step. handRotation does the arithmetic, and `rot` remembers the rotation last set.
 */
#include "mining/renderer/ClockRenderer.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "orvexfl/TextSprite.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

ClockRenderer::ClockRenderer(const rt::String& back, const rt::String& hand, const rt::String& top, double step)
    : back(back), hand(hand), top(top) {
  const double size = tiles::Tile::SIZE;
  double ox = 0;
  double oy = 0;
  rt::Ref<tiles::Tile> handTile = hand.isNull() ? nullptr : tiles::Tile::get(hand);
  if (handTile) {
    ox = -handTile->getWidth() * 0.5 / size;
    oy = -handTile->getHeight() * 0.5 / size;
    hands = tiles::Tile::makeIcon(rt::Dynamic(handTile), ox, oy, 0, 0, orvexfl::TextSprite::SMOOTH);
  }
  if (rt::Ref<tiles::Tile> face = back.isNull() ? nullptr : tiles::Tile::get(back))
    addChild(tiles::Tile::makeIcon(rt::Dynamic(face), ox, oy, 0, 0, true));
  if (hands) addChild(hands);
  if (rt::Ref<tiles::Tile> cap = top.isNull() ? nullptr : tiles::Tile::get(top))
    addChild(tiles::Tile::makeIcon(rt::Dynamic(cap), ox, oy, 0, 0, orvexfl::TextSprite::SMOOTH));
  // Cancels the icons' offset: a hand tile 20 wide gives size * ox = -10, so x is 12 and the
  // icon's left edge falls on 2.
  set_x(2 - size * ox);
  set_y(size - size * oy);
  // Must be set before updateHand, whose handRotation divides by it.
  degrees = std::isfinite(step) && step > 0 ? step : 1;
  updateHand();
}

double ClockRenderer::handRotation(double hours, double degrees) {
  // Rounds to the nearest step: at 18 hours with 1 degree steps, 6 * 180 / 12 = 90 steps give -90.
  // Zero steps return a plain 0, not -0.
  const double steps = std::floor((hours - 12) * 180 / (degrees * 12) + 0.5);
  return steps == 0 ? 0 : -steps * degrees;
}

void ClockRenderer::updateHand() {
  if (!hands) return;
  const double target = handRotation(Main::_getGameTime(), degrees);
  if (target != rot) {
    rot = target;
    hands->set_rotation(target);
  }
}

void ClockRenderer::advanceFrame(double delta) {
  LerpSprite::advanceFrame(delta);
  updateHand();
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ClockRenderer, "com.tamsinvoll.mining.renderer.ClockRenderer", lerps::LerpSprite)
void mining::renderer::ClockRenderer::__reflect(rt::ClassBuilder<ClockRenderer>& b) {
  using C = ClockRenderer;
  b.ctor<rt::String, rt::String, rt::String, double>(rt::opt(1.0))
      .field("hands", &C::hands)
      .field("rot", &C::rot)
      .field("degrees", &C::degrees)
      .field("back", &C::back)
      .field("hand", &C::hand)
      .field("top", &C::top)
      .method("advanceFrame", &C::advanceFrame)
      .method("updateHand", &C::updateHand);
}
