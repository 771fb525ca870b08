/*
 * Shows a power line's state as an animation and its links as straight cables on one child sprite.
 * The constructor hands the tile, the idle animation and its callback to the animation player, and
 * `init` makes the first full drawing once the player has set itself up. After that `update` is
 * the way in: it picks the animation, wipes the drawing and passes each linked structure to
 * `addLines`. The links belong to the line and are only read here, so the picture follows a relink
 * when `update` runs after it.
 */
#include "mining/structure/PowerlineRenderer.hpp"

#include <cmath>

#include "mining/structure/Powerline.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

int32_t PowerlineRenderer::MAX_DIST = 11 * tiles::Tile::SIZE;

namespace {

rt::Ref<rt::Object> tileOf(const rt::Ref<Powerline>& l) { return l && l->info ? l->info->tile.as<rt::Object>() : nullptr; }

rt::Ref<rt::Function> idleCycle(const rt::Ref<Powerline>& l) {
  return l ? rt::self(static_cast<Structure*>(l.get()), &Structure::checkIdle) : nullptr;
}

// The definition gives bare hexadecimal digits, and the added "0x" makes the parser read them as
// such: "ff8000" becomes 0xFF8000.
int32_t colorOf(const rt::Ref<Powerline>& l) {
  if (!l || !l->info || !l->info->xml) return 0;
  const rt::String text = l->info->xml->get(rt::String("color"));
  if (text.isNull()) return 0;
  return rt::parseInt("0x" + text.std()).value_or(0);
}

int32_t powerlineRendererLenientInt(const rt::String& text) {
  return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
}

rt::Ref<rt::Xml> firstPowerline(const Structure& s) {
  if (!s.info || !s.info->xml) return nullptr;
  const rt::Dynamic it = s.info->xml->elementsNamed(rt::String("powerline"));
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  return orvex::common::iteratorNext(it).as<rt::Xml>();
}

}  // namespace

// The helpers take the argument `l` because the base class is built before the member `powerline`
// is set.
PowerlineRenderer::PowerlineRenderer(const rt::Ref<Powerline>& l)
    : PlayAnimation(tileOf(l), l ? l->getIdle() : rt::String(), 10, false, idleCycle(l)),
      powerline(l),
      color(colorOf(l)) {}

void PowerlineRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  update();
}

// Clearing also resets the line style, so the style must be set again before the next cable is
// drawn.
void PowerlineRenderer::style() {
  lines->get_graphics()->clear();
  lines->get_graphics()->lineStyle(1, color);
}

void PowerlineRenderer::update() {
  if (!powerline) return;
  rt::Ref<Powerline> l = powerline;
  // Only a plant linked directly to this line selects the idle animation; power that arrives
  // through another line does not.
  if (l->powerplant) {
    playAnimation(l->getIdle(), false, idleCycle(l));
  } else {
    rt::String disconnected = l->info ? l->info->getAnim(rt::String("disconnected"), rt::String("idle"), l->animation)
                                      : rt::String();
    playAnimation(disconnected, true, nullptr);
  }
  // Runs before the test of the list, so old cables vanish even when there is no list.
  if (lines) style();
  if (!l->_connected) return;
  // A copy: drawing asks the targets for their bounds, which changes nothing
  // of the list, but a script's relink could.
  std::vector<rt::Ref<Structure>> targets;
  for (int32_t i = 0; i < l->_connected->length(); ++i) targets.push_back(l->_connected->get(i));
  for (const rt::Ref<Structure>& s : targets) addLines(s);
}

void PowerlineRenderer::addLines(const rt::Ref<Structure>& s) {
  if (!s || !powerline) return;
  platform::geom::Rectangle b;
  b.copyFrom(*s->getInnerBounds());
  // `update` skips `style` while there is no drawing, so the first cable has to set the style
  // itself.
  if (!lines) {
    lines = rt::make<platform::display::Sprite>();
    addChild(lines);
    style();
  }
  // The drawing moves with this sprite, so area positions have rx and ry subtracted, while the
  // attachment point is already local.
  const double rx = get_x(), ry = get_y();
  const int32_t xs = s->getRendererX();
  if (xs > rx) return;
  rt::Ref<orvex::display::IPoint2D> p = powerline->getFromPoint(s);
  // No attachment point for this kind of target: no cable.
  if (!p) return;
  rt::Ref<platform::display::Graphics> g = lines->get_graphics();
  g->moveTo(p->x, p->y);
  // Compares the entries by identity, not by coordinates. With the line at 200 and a target 16
  // wide at 100, the cable ends at 100 + 16 - 1 - 200 = -85.
  if (p.get() == powerline->getFromPoint(powerline).get()) {
    g->lineTo(b.x + b.width - 1 - rx, p->y);
  } else if (rt::Ref<rt::Xml> e = firstPowerline(*s)) {
    const int32_t ys = s->getRendererY();
    // A missing or unreadable x or y counts as 0, which is the corner of the target's sprite.
    g->lineTo(xs + powerlineRendererLenientInt(e->get(rt::String("x"))) - rx,
              ys + powerlineRendererLenientInt(e->get(rt::String("y"))) - ry);
  } else {
    g->lineTo(b.x + b.width * 0.5 - rx, b.y + b.height * 0.5 - ry);
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::PowerlineRenderer, "com.tamsinvoll.mining.structure.PowerlineRenderer",
            tiles::render::PlayAnimation)
void mining::structure::PowerlineRenderer::__reflect(rt::ClassBuilder<PowerlineRenderer>& b) {
  using R = PowerlineRenderer;
  b.ctor<rt::Ref<Powerline>>()
      .field("powerline", &R::powerline)
      .field("color", &R::color)
      .field("lines", &R::lines)
      .method("update", &R::update)
      .method("addLines", &R::addLines)
      .staticField("MAX_DIST", &R::MAX_DIST);
}
