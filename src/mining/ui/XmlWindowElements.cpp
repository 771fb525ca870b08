// The basic elements of XML-described windows, buttons and rows: formatted
// and plain texts, item icons, filled rectangles, display objects given by
// scripts, tile icons and tile animations; and the text rule they share.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mining/item/Iconable.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/ui/XmlWindowInternal.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace xml_window_detail {

namespace {
// The area that rectangles are clipped to while a window, button or row
// builds its content; none outside (then an unbounded side draws nothing).
struct Clip {
  bool set = false;
  double w = 0, h = 0;
};
// One area shared by all builders, which is why it is changed through ClipScope, whose destructor
// puts the old one back.
Clip& currentClip() {
  static Clip clip;
  return clip;
}
}  // namespace

ClipScope::ClipScope(double w, double h) : savedSet_(currentClip().set), savedW_(currentClip().w),
                                           savedH_(currentClip().h) {
  // The initialisers have saved the old area, so scopes nest: a button of 80 x 20 inside a window
  // of 300 x 200 clips to 80 x 20, then the window's area returns. With 0.0 as the first argument
  // of max, a NaN size becomes 0 too.
  currentClip() = Clip{true, std::max(0.0, w), std::max(0.0, h)};
}

// Runs on an exception too, so a description error thrown midway cannot leave this area in force.
ClipScope::~ClipScope() { currentClip() = Clip{savedSet_, savedW_, savedH_}; }

}  // namespace xml_window_detail

using namespace xml_window_detail;
using orvex::common::mutables::Mutable;

namespace {

rt::Ref<Mutable> staticText(const rt::String& s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(s.isNull() ? rt::String("") : s));
}

int32_t alignOf(const rt::Ref<orvexfl::IXml>& node) {
  return orvex::text::CharacterPlacer::parse(attr(node, "align"));
}

// Both coordinates are written even when the attributes are absent (then 0), so a display object
// from a script loses the position it had; an absent "scale" leaves the scale alone.
void placeAt(const rt::Ref<platform::display::DisplayObject>& d, const rt::Ref<orvexfl::IXml>& node,
             const rt::Ref<rt::DynStringMap>& vars) {
  d->set_x(floatAttr(node, "x", vars));
  d->set_y(floatAttr(node, "y", vars));
}

void scaleBy(const rt::Ref<platform::display::DisplayObject>& d, const rt::Ref<orvexfl::IXml>& node,
             const rt::Ref<rt::DynStringMap>& vars) {
  if (!node->exists(rt::String("scale"))) return;
  const double s = floatAttr(node, "scale", vars);
  d->set_scaleX(s);
  d->set_scaleY(s);
}

// One side of a rectangle limited to [0, limit]: the start and the length.
// A side that is not a number, or unbounded without an area to limit it,
// has no length.
void clipSide(double from, double length, bool limited, double limit, double& outFrom, double& outLength) {
  outFrom = 0;
  outLength = 0;
  if (std::isnan(from) || std::isnan(length) || length <= 0) return;
  // An unbounded length reaches to the far end whatever the start.
  double a = from, b = std::isinf(length) ? length : from + length;
  // With a limit of 200, start -10 and length 50 give 0 to 40, and start 180 with length 50 gives
  // 180 to 200. Start -infinity with an infinite length gives 0 to 200; adding those two would
  // have made NaN.
  if (limited) {
    a = std::max(a, 0.0);
    b = std::min(b, limit);
  }
  // Without a limit an infinite end is still infinite here and draws nothing; a side wholly
  // outside the area has b at or below a.
  if (!std::isfinite(a) || !std::isfinite(b) || b <= a) return;
  outFrom = a;
  outLength = b - a;
}

rt::Ref<rt::Object> makeRect(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars) {
  const double inf = std::numeric_limits<double>::infinity();
  // The sides are plain numbers, while alpha is a script. Absent ones are infinite, so in an area
  // of 300 x 200 a node with only x="10" covers 10 to 300 across and the full 200 down.
  const double x = numberAttr(node, "x", -inf), y = numberAttr(node, "y", -inf);
  const double w = numberAttr(node, "width", inf), h = numberAttr(node, "height", inf);
  const int32_t colour = hexAttr(node, "color");
  const double alpha = floatAttr(node, "alpha", vars, 1);
  const Clip& clip = currentClip();
  double cx, cw, cy, ch;
  clipSide(x, w, clip.set, clip.w, cx, cw);
  clipSide(y, h, clip.set, clip.h, cy, ch);
  return rt::make<orvexfl::SolidDrawable>(colour, cw, ch, 0, 0, alpha)->create(cx, cy);
}

rt::Ref<rt::Object> makeTile(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<rt::Object> tile;
  if (node->exists(rt::String("eval"))) {
    // Run directly rather than by executeReported, so an exception from the script leaves this
    // function instead of turning into null.
    const rt::Dynamic v = orvexfl::events::EventHandler::_execute(attr(node, "eval"), vars);
    tile = v.as<tiles::Tile>();
    if (!tile) descriptionError(rt::String("\"eval\" of a tile gives no tile"), node);
  } else {
    const rt::String id = stringAttr(node, "id", vars);
    // An absent id leaves tile null and the element is skipped, while an "eval" without a tile is
    // an error.
    if (!id.isNull()) tile = tiles::Tile::get(id);
  }
  if (!tile) return nullptr;
  rt::Ref<platform::display::DisplayObject> shown;
  if (node->exists(rt::String("animation"))) {
    const double fps = numberAttr(node, "fps", 10);
    shown = rt::make<tiles::render::StaticPlayAnimation>(tile, stringAttr(node, "animation", vars), fps, true,
                                                          nullptr);
  } else {
    shown = tiles::Tile::makeIcon(rt::Dynamic(tile), intAttr(node, "offX", vars), intAttr(node, "offY", vars));
  }
  if (!shown) return nullptr;
  placeAt(shown, node, vars);
  scaleBy(shown, node, vars);
  return shown;
}

}  // namespace

rt::Ref<Mutable> XmlWindow::parseText(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars) {
  if (!node) rt::throwNullReference();
  if (node->exists(rt::String("section")))
    return orvex::common::Lang::getText(attr(node, "section"), attr(node, "id"));
  if (!node->exists(rt::String("text"))) return staticText(rt::String(""));
  const rt::String script = attr(node, "text");
  try {
    // A result that is neither a string nor a Mutable falls through to the attribute's own text: a
    // script "3 + 4" yielding the number 7 shows as "3 + 4". So does plain wording that fails as a
    // script.
    const rt::Dynamic v = orvexfl::events::EventHandler::_execute(script, vars);
    if (v.isString()) return staticText(v.toStringOrNull());
    if (rt::Ref<Mutable> m = v.as<Mutable>()) return m;
  } catch (const rt::LimitExceeded&) {
    // Has to precede the catch-all, which would swallow the exhausted budget and let the run go
    // on.
    throw;
  } catch (...) {
  }
  return staticText(script);
}

rt::Ref<rt::Object> XmlWindow::getElement(const rt::Ref<orvexfl::IXml>& node, const rt::Ref<rt::DynStringMap>& vars) {
  if (!node) return nullptr;
  const rt::String name = node->nodeName();
  // The view points into name, which has to outlive the comparisons.
  const std::string_view n = name.view();
  if (n == "formattedText") {
    auto block = rt::make<MyFormattedText>(floatAttr(node, "width", vars), true, rt::String(), alignOf(node));
    block->default_color = hexAttr(node, "color");
    // The value is read once, so later changes of an observable text do not reach this block; the
    // "text" element hands the Mutable itself to its sprite.
    const rt::Dynamic now = parseText(node, vars)->get();
    block->setText(now.isNull() ? rt::String("") : now.toString());
    placeAt(block, node, vars);
    return block;
  }
  if (n == "item") {
    const rt::Dynamic value = node->exists(rt::String("value"))
                                  ? executeReported(attr(node, "value"), vars)
                                  : rt::Dynamic();
    // Either test is enough: the runtime's class check or the C++ cast. If both fail, the element
    // is skipped.
    if (!item::Iconable::__staticClass().isInstance(value.object()) && !dynamic_cast<item::Iconable*>(value.object()))
      return nullptr;
    auto sprite = rt::make<platform::display::Sprite>();
    // The position goes to addItem as whole numbers; the sprite itself is not moved here.
    ItemRenderer::addItem(sprite, value, intAttr(node, "x", vars), intAttr(node, "y", vars), hexAttr(node, "color"));
    return sprite;
  }
  if (n == "rect") return makeRect(node, vars);
  if (n == "sprite") {
    const rt::Dynamic value = node->exists(rt::String("value"))
                                  ? executeReported(attr(node, "value"), vars)
                                  : rt::Dynamic();
    auto display = value.as<platform::display::DisplayObject>();
    // A display object that already has a parent stays where it is: taking
    // it would pull it out of another window or the world.
    if (!display || display->get_parent()) return nullptr;
    // Position and scale are written to the script's own object, not to a copy.
    placeAt(display, node, vars);
    scaleBy(display, node, vars);
    return display;
  }
  if (n == "text") {
    auto placer = rt::make<orvex::text::CharacterPlacer>(floatAttr(node, "width", vars), alignOf(node));
    auto sprite = rt::make<orvexfl::TextSprite>(parseText(node, vars), placer, hexAttr(node, "color"), 1, nullptr);
    placeAt(sprite, node, vars);
    return sprite;
  }
  if (n == "tile") return makeTile(node, vars);
  return nullptr;
}

}  // namespace mining::ui
