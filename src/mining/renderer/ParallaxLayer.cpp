/*
 * Builds one background layer of a sky from XML elements and, while it is on stage, adjusts it on
 * each frame to the camera and zoom. Elements go in first through addElement, which adds sprites
 * at once but only queues sheet cells; finish then batches the cells, since their repeated
 * positions depend on the final width. Entering the stage starts a frame listener that fades,
 * scales, shifts or hides the layer. Leaving it stops the listener and stores the scroll offset by
 * id for a later layer. Looping content sits in an inner sprite moved by whole widths.
 */
#include "mining/renderer/ParallaxLayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Clouds.hpp"
#include "mining/renderer/PosSprite.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Interior.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {

// Scroll offsets by layer id, shared by all layers and outliving them, so a rebuilt layer resumes
// where the last one with its id stopped.
rt::Ref<rt::StringMap<int32_t>> ParallaxLayer::dxMap;
// Scratch point for enter_frame, created on first use and overwritten before each conversion; it
// carries nothing between calls.
rt::Ref<platform::geom::Point> ParallaxLayer::point;

namespace {

const rt::String kLayerWidth("layerWidth");
const rt::String kLayerHeight("layerHeight");

// An integer attribute: `def` when absent, 0 when present but not a number.
int32_t intAttr(const rt::Ref<rt::Xml>& xml, const rt::String& name, int32_t def) {
  const rt::String v = xml->get(name);
  if (v.isNull()) return def;
  return rt::parseInt(v.view()).value_or(0);
}

// Unlike intAttr, a present value is passed on as parsed, with no fallback to 0.
double floatAttr(const rt::Ref<rt::Xml>& xml, const rt::String& name, double def) {
  const rt::String v = xml->get(name);
  return v.isNull() ? def : rt::parseFloat(v.view());
}

// Only the exact text "true" counts here, so an absent attribute means no; in isNotFalse an absent
// attribute means yes.
bool isTrue(const rt::Ref<rt::Xml>& xml, const char* name) { return xml->get(rt::String(name)) == rt::String("true"); }
bool isNotFalse(const rt::Ref<rt::Xml>& xml, const char* name) {
  return xml->get(rt::String(name)) != rt::String("false");
}

}  // namespace

// Creates the offset map once; later calls leave the stored offsets alone.
void ParallaxLayer::boot() {
  if (!dxMap) dxMap = rt::make<rt::StringMap<int32_t>>();
}

namespace {
// The sheet paths of the sky being built; null outside a build.
rt::Ref<rt::StringMap<rt::String>> sheetPaths;
}  // namespace

// Guards nest: each starts an empty cache and remembers the one before it, so they must be
// destroyed in reverse order of creation.
ParallaxLayer::SheetPaths::SheetPaths() : outer_(sheetPaths) { sheetPaths = rt::make<rt::StringMap<rt::String>>(); }

ParallaxLayer::SheetPaths::~SheetPaths() { sheetPaths = outer_; }

// Resolves a sheet name against a base, remembering the answer while a SheetPaths guard is alive.
// A null result is not stored, so that name is looked up again next time.
rt::String ParallaxLayer::sheetPath(const rt::String& base, const rt::String& sheet) {
  if (!sheetPaths) return orvexfl::adv::AdvApp::getResource(base, sheet);
  // The marker byte keeps a null base apart from an empty one, and the line break keeps base and
  // sheet from running together: "a" + "bc" and "ab" + "c" get different keys.
  const rt::String key((base.isNull() ? std::string("\x01") : base.std()) + '\n' + sheet.std());
  if (const rt::String* known = sheetPaths->find(key)) return *known;
  const rt::String path = orvexfl::adv::AdvApp::getResource(base, sheet);
  if (!path.isNull()) sheetPaths->set(key, path);
  return path;
}

ParallaxLayer::ParallaxLayer(const rt::Ref<AreaRenderer>& area, double percent, double scroll, double percentY,
                             const rt::Ref<platform::geom::Rectangle>& bounds, int32_t max_depth,
                             const rt::Ref<rt::Xml>& xml)
    : area(area), percent(percent), scroll(scroll), percentY(percentY), bounds(bounds), max_depth(max_depth) {
  boot();
  if (xml) {
    if (xml->exists(kLayerWidth)) {
      const int32_t w = intAttr(xml, kLayerWidth, 1);
      // A repeat of no width cannot be looped: keep the default and say so.
      if (w > 0)
        _width = w;
      else
        RT_TRACE(rt::Dynamic("Warning: Bad layerWidth: " + xml->get(kLayerWidth)));
    }
    // With XML the height starts at 1 when the attribute is absent, and a value of 0 or less is
    // kept, unlike the width. Uncapped tiles queued later can only raise either size.
    _height = intAttr(xml, kLayerHeight, 1);
  }
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ParallaxLayer::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ParallaxLayer::destroy));
  if (xml) {
    lockY = isTrue(xml, "scale_py");
    id = xml->get(rt::String("id"));
  }
  // Only a scrolling layer with an id resumes its offset. The fraction of a pixel held in partial
  // is not carried over.
  if (scroll != 0 && !id.isNull())
    if (const int32_t* stored = dxMap->find(id)) dx = *stored;
  if (xml) {
    forceLoop = isTrue(xml, "forceLoop");
    scale = floatAttr(xml, rt::String("scale"), 1);
  }
}

// Scrolling or looping children go into the inner sprite that enter_frame moves by whole repeats.
// The layer's scale applies to that sprite alone; other children are added directly and stay
// unscaled by it.
void ParallaxLayer::_addChild(const rt::Ref<platform::display::DisplayObject>& child, bool loop) {
  if (scroll != 0 || loop) {
    if (!layer) {
      layer = rt::make<platform::display::Sprite>();
      layer->set_scaleX(scale);
      layer->set_scaleY(scale);
      addChild(layer);
    }
    layer->addChild(child);
  } else {
    addChild(child);
  }
}

// Adds one XML element to the layer. The result is non-null only for a tile with both an id and
// "rise": its path sprite is handed to the caller because the layer keeps no reference to it.
// Unknown element names are ignored, while a node that is not an element throws.
rt::Ref<PosSprite> ParallaxLayer::addElement(const rt::Ref<rt::Xml>& element, const rt::String& base) {
  if (!element->isElement())
    rt::throwString(rt::String("Bad node type, expected Element but found ") +
                    rt::Xml::typeName(element->nodeType()));
  const rt::String name = element->get_nodeName();
  // Rectangles and sprites loop only on request, whereas queued sheet cells loop unless told
  // otherwise (see addTile).
  const bool loop = isTrue(element, "loop") || forceLoop;
  if (name == rt::String("clouds")) {
    addChild(rt::make<Clouds>(element));
    return nullptr;
  }
  if (name == rt::String("rect")) {
    const rt::String c = element->get(rt::String("color"));
    // The colour is written as bare hex digits: "ff8000" is parsed as 0xff8000. An absent or
    // unreadable colour becomes 0, black.
    const int32_t color = c.isNull() ? 0 : rt::parseInt((rt::String("0x") + c).view()).value_or(0);
    const double w = intAttr(element, rt::String("width"), 0);
    const double h = intAttr(element, rt::String("height"), 0);
    const double alpha = floatAttr(element, rt::String("alpha"), 1);
    auto drawable = rt::make<orvexfl::SolidDrawable>(color, w, h, 0, 0, alpha);
    _addChild(drawable->create(intAttr(element, rt::String("x"), 0), intAttr(element, rt::String("y"), 0)), loop);
    return nullptr;
  }
  if (name != rt::String("tile")) return nullptr;
  const rt::String tileId = element->get(rt::String("id"));
  if (!tileId.isNull()) {
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileId);
    if (!tile) return nullptr;
    const bool anim = element->exists(rt::String("animation"));
    if (element->exists(rt::String("rise"))) {
      rt::Ref<platform::display::DisplayObject> sprite = anim ? makeAnim(tile, element) : tiles::Tile::makeIcon(tile);
      if (!sprite) return nullptr;
      _addChild(sprite, loop);
      // A tile without a sheet still gets a path sprite, with a size of 0 by 0.
      const bool sized = tile->base && tile->base->sheet;
      const int32_t w = sized ? tile->base->sheet->tileWidth : 0;
      const int32_t h = sized ? tile->base->sheet->tileHeight : 0;
      return rt::make<PosSprite>(sprite, element, w, h);
    }
    if (anim) {
      if (rt::Ref<platform::display::DisplayObject> sprite = makeAnim(tile, element)) _addChild(sprite, loop);
      return nullptr;
    }
    if (tile->base && tile->base->sheet) addTile(tile->base->sheet, tile->base->x, tile->base->y, element);
    return nullptr;
  }
  const rt::String sheet = element->get(rt::String("sheet"));
  if (sheet.isNull()) {
    // Nothing names an image to cut a cell from.
    RT_TRACE(rt::Dynamic(rt::String("Warning: Tile without id or sheet: ") + element->toString()));
    return nullptr;
  }
  rt::Ref<orvexfl::AutoTileBitmap> bitmap = orvexfl::AutoTileBitmap::get(sheetPath(base, sheet), 256, 144);
  if (!bitmap) return nullptr;
  // Without a tile id, the element's "x" and "y" choose the cell in the sheet; the position in the
  // layer comes from "offsetX" and "offsetY".
  addTile(bitmap, intAttr(element, rt::String("x"), 0), intAttr(element, rt::String("y"), 0), element);
  return nullptr;
}

// Makes the sprite for a tile element, animated if it names an animation and a still icon
// otherwise. Null means the rate was rejected, so callers check before adding it.
rt::Ref<platform::display::DisplayObject> ParallaxLayer::makeAnim(const rt::Ref<tiles::Tile>& tile,
                                                                  const rt::Ref<rt::Xml>& element) {
  const rt::String name = element->get(rt::String("animation"));
  rt::Ref<platform::display::DisplayObject> sprite;
  if (!name.isNull()) {
    double fps = 15;
    const rt::String f = element->get(rt::String("fps"));
    if (!f.isNull()) {
      fps = rt::parseFloat(f.view());
      // A rate that is not a positive number would freeze or run the
      // animation backwards: the element is left out.
      if (!(fps > 0) || !std::isfinite(fps)) {
        RT_TRACE(rt::Dynamic("Warning: Bad fps: " + f));
        return nullptr;
      }
    }
    sprite = rt::make<tiles::render::StaticPlayAnimation>(tile, name, fps, isNotFalse(element, "loop"), nullptr);
  } else {
    sprite = tiles::Tile::makeIcon(tile);
  }
  if (element->exists(rt::String("offsetX"))) sprite->set_x(intAttr(element, rt::String("offsetX"), 0));
  if (element->exists(rt::String("offsetY"))) sprite->set_y(intAttr(element, rt::String("offsetY"), 0));
  return sprite;
}

// Queues a cell for finish and grows the layer to hold it. Capped cells lie outside the repeat, so
// they do not count towards its size.
void ParallaxLayer::addTile(const rt::Ref<orvexfl::AutoTileBitmap>& bitmap, int32_t cellX, int32_t cellY,
                            const rt::Ref<rt::Xml>& element) {
  const int32_t offX = intAttr(element, rt::String("offsetX"), 0);
  int32_t offY = intAttr(element, rt::String("offsetY"), 0);
  const rt::String cap = element->get(rt::String("cap"));
  if (cap.isNull()) {
    _width = std::max(_width, offX + bitmap->tileWidth);
    _height = std::max(_height, offY + bitmap->tileHeight);
  }
  // "dy" is added after measuring, so it shifts the image without changing the height that places
  // the layer. With offsetY 20, a 144-pixel cell and dy 10, the height is at least 164 and the
  // cell is drawn at 30.
  if (element->exists(rt::String("dy"))) offY += intAttr(element, rt::String("dy"), 0);
  if (!_tiles) _tiles = rt::make<rt::Array<rt::Ref<_Parallax::Data>>>();
  _tiles->push(rt::make<_Parallax::Data>(bitmap, cellX, cellY, offX, offY, cap, isNotFalse(element, "loop")));
}

namespace {

rt::Ref<orvexfl::TileLayer> emptyTileLayer() {
  auto t = rt::make<orvexfl::TileLayer>();
  t->beginDraw(0, orvexfl::TextSprite::SMOOTH);
  return t;
}

}  // namespace

// Turns the queue into at most two batches, one fixed and one repeating, then drops it so that a
// second call cannot draw the cells twice. Returns false when the layer ended up with no children.
bool ParallaxLayer::finish() {
  if (_tiles) {
    // Shifts the repeat so that its right end meets the right edge of a 256-pixel view. At scale 1
    // and width 320 this is -64, so the repeat spans -64 to 256.
    const double off = 256 / scale - _width;
    rt::Ref<orvexfl::TileLayer> plain;
    rt::Ref<orvexfl::TileLayer> repeating;
    for (const rt::Ref<_Parallax::Data>& d : _tiles->items()) {
      const double py = d->offY;
      if (d->loop) {
        if (!repeating) repeating = emptyTileLayer();
        orvexfl::TileHandler& h = *repeating->handler;
        if (d->cap == rt::String("left")) {
          // The left cap ends where the left-hand copy begins: with width 320 and a 100-pixel cap
          // it runs from -484 to -384.
          d->b->addTile(h, d->x, d->y, off - _width - d->b->tileWidth, py);
        } else if (d->cap == rt::String("right")) {
          d->b->addTile(h, d->x, d->y, 256, py);
        } else {
          const double px = d->offX + off;
          d->b->addTile(h, d->x, d->y, px, py);
          // A second copy one width to the left covers the rest of the view. enter_frame keeps the
          // view's left edge less than one width left of the inner sprite's origin, so a copy
          // ending at or before -_width would not be seen and is skipped.
          if (px + d->b->tileWidth > 0) d->b->addTile(h, d->x, d->y, px - _width, py);
        }
      } else {
        if (!plain) plain = emptyTileLayer();
        d->b->addTile(*plain->handler, d->x, d->y, d->offX, py);
      }
    }
    _tiles = nullptr;
    if (plain) {
      plain->handler->flush();
      // Index 0 puts the fixed cells behind everything already in the layer.
      addChildAt(plain, 0);
    }
    if (repeating) {
      repeating->handler->flush();
      _addChild(repeating, true);
    }
  }
  return get_numChildren() > 0;
}

void ParallaxLayer::init(const rt::Ref<rt::Event>&) {
  // Drops any listener from an earlier call, so the layer is not updated twice per frame. The null
  // event keeps this from storing the scroll offset.
  destroy(nullptr);
  auto stage = platform::Lib::stage();
  if (movesWithView())
    stage->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &ParallaxLayer::enter_frame), false, -1);
  else
    stage->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &ParallaxLayer::check_frame), false, -1);
  listening_ = true;
  // Places the layer at once instead of leaving it unadjusted until the next frame event.
  update();
}

void ParallaxLayer::destroy(const rt::Ref<rt::Event>& event) {
  if (listening_) {
    listening_ = false;
    auto stage = platform::Lib::stage();
    // Both handlers are removed, so it does not matter which one init chose.
    stage->removeEventListener(rt::Event::ENTER_FRAME, rt::self(this, &ParallaxLayer::enter_frame));
    stage->removeEventListener(rt::Event::ENTER_FRAME, rt::self(this, &ParallaxLayer::check_frame));
  }
  // A null event is init's own cleanup; only a real removal from the stage saves the offset.
  if (event && scroll != 0 && !id.isNull()) {
    boot();
    dxMap->set(id, dx);
  }
}

void ParallaxLayer::update() {
  if (movesWithView())
    enter_frame(nullptr);
  else
    check_frame(nullptr);
}

// Gives the point the layer is placed against: the camera position plus offsetY. Aboard a vehicle
// with an interior, the interior's offset minus the vehicle's position is added, so the sky
// follows the vehicle's place in the world.
void ParallaxLayer::referencePoint(double& xRef, double& yRef) const {
  xRef = 0;
  yRef = offsetY;
  if (!area) return;
  // The area view is the renderer's display position (the camera).
  xRef = area->get_x();
  yRef = area->get_y() + offsetY;
  world::Area* a = area->area.get();
  if (!a || !a->vehicle) return;
  world::RideableObject& v = *a->vehicle;
  auto info = rt::as<world::RideableInfo>(v.info);
  if (!info || !info->interior) return;
  xRef += info->interior->offsetX - v.xPos;
  yRef += info->interior->offsetY - v.yTop();
}

// Sets the opacity from how far the view centre (cx, cy) lies outside the bounds, reaching 0 at a
// distance of fw or fh. With a right edge at 1000, fw 256 and a centre at 1064, the opacity is 1 -
// 64/256 = 0.75. Without bounds the opacity is left as it is.
void ParallaxLayer::fade(double xRef, double yRef, double cx, double cy, double fw, double fh) {
  if (!bounds) return;
  const double px = cx - xRef;
  const double py = cy - yRef;
  const platform::geom::Rectangle& b = *bounds;
  const double ninf = -std::numeric_limits<double>::infinity();
  // An edge at negative infinity leaves that axis unbounded.
  const bool inX = b.x == ninf || (px >= b.x && px < b.get_right());
  const bool inY = b.y == ninf || (py >= b.y && py < b.get_bottom());
  if (inX && inY) {
    set_alpha(1);
    return;
  }
  const double ex = b.x == ninf ? 0 : (b.x > px ? b.x - px : px - b.get_right());
  const double ey = b.y == ninf ? 0 : (b.y > py ? b.y - py : py - b.get_bottom());
  // The axis that is further out decides. An axis still inside yields a value above 1, which the
  // minimum discards because the other axis is outside.
  set_alpha(std::max(0.0, std::min(1 - ex / fw, 1 - ey / fh)));
}

// The current zoom, read from the scale of the application container's first child; 1 while there
// is none.
double ParallaxLayer::zoom() {
  auto app = orvexfl::Application::instance;
  if (!app || !app->container || app->container->get_numChildren() == 0) return 1;
  return app->container->getChildAt(0)->get_scaleX();
}

// Hides the layer once it has faded out or the reference point has passed max_depth tiles upwards.
// It works out the reference point afresh, so the zoom correction in enter_frame does not move
// this limit; fade must run first.
void ParallaxLayer::updateVisible() {
  double xRef = 0;
  double yRef = 0;
  referencePoint(xRef, yRef);
  set_visible(get_alpha() > 0 && yRef >= -(static_cast<double>(max_depth) * tiles::Tile::SIZE));
}

// Frame step for a layer that does not move with the view: it fades and cancels the zoom, at zoom
// 2 by a scale of 0.5, but leaves the position alone.
void ParallaxLayer::check_frame(const rt::Ref<rt::Event>&) {
  double xRef = 0;
  double yRef = 0;
  referencePoint(xRef, yRef);
  fade(xRef, yRef, 448, 252, 896, 504);
  const double z = zoom();
  set_scaleX(1 / z);
  set_scaleY(1 / z);
  updateVisible();
}

void ParallaxLayer::enter_frame(const rt::Ref<rt::Event>&) {
  double xRef = 0;
  double yRef = 0;
  referencePoint(xRef, yRef);
  fade(xRef, yRef, 128, 72, 256, 144);
  double pY = percentY;
  if (scroll != 0 || percent <= 0.5 || percentY != 1 || lockY) {
    // The inverse zoom is rounded to a whole factor. At zoom 0.5 it is 2, and the reference
    // becomes (xRef - 256) * 2 and yRef - 144; at zoom 1 it is 1 and both corrections vanish.
    const int32_t A = rt::floatToInt(std::floor(1 / zoom() + 0.5));
    set_scaleX(A);
    set_scaleY(A);
    xRef = (xRef - (256.0 * A - 256)) * A;
    yRef = yRef - (144.0 * A - 144);
    if (lockY) pY = percentY * A;
  }
  updateVisible();
  // A hidden layer stops here, so its scrolling pauses until it shows again.
  if (!get_visible()) return;
  if (!point) point = rt::make<platform::geom::Point>(0, 0);
  if (scroll != 0) {
    // Movement below one pixel is saved up so that dx stays whole. With scroll -0.4 and a
    // frameTime of 1, the third frame reaches 1.2: dx drops by 1 and 0.2 remains.
    partial += std::fabs(scroll) * orvexfl::OrvexFL::frameTime;
    const double k = std::floor(partial);
    if (k >= 1) {
      partial -= k;
      dx += rt::floatToInt(k) * (scroll > 0 ? 1 : -1);
    }
  }
  // The position must be set before globalToLocal below, which depends on it.
  set_x(std::floor(percent * xRef + 0.5) + dx);
  // Subtracting the height puts the layer's bottom edge at the reference point when pY and the
  // layer's own scale are 1.
  set_y(std::floor((yRef - _height) * pY + 0.5));
  if (layer) {
    auto app = orvexfl::Application::instance;
    point->x = app && app->container ? app->container->get_x() : 0;
    point->y = 0;
    rt::Ref<platform::geom::Point> p = globalToLocal(point);
    const double w = _width * scale;
    // A repeat of no width has no repeat index: the looping sprite stays.
    if (!(w > 0)) return;
    // Picks the repeat that covers the view's left edge. With w 320 and a left edge at 500, n is 2
    // and the inner sprite moves to 640; its copies then span 256 to 896 and cover 500 to 756.
    int32_t n = rt::floatToInt(std::ceil(p->x / w));
    // A null minLoop means endless repeating. Otherwise n is held within the limits: for 0 to 3,
    // -2 becomes 0 and 5 becomes 3. Past those ends the sprite stops following, which brings the
    // caps into view.
    if (!minLoop.isNull()) {
      const int32_t lo = minLoop.toInt();
      n = n <= lo ? lo : std::min(n, maxLoop);
    }
    layer->set_x(n * w);
  }
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ParallaxLayer, "com.tamsinvoll.mining.renderer.ParallaxLayer", platform::display::Sprite)
void mining::renderer::ParallaxLayer::__reflect(rt::ClassBuilder<ParallaxLayer>& b) {
  using C = ParallaxLayer;
  // The type list must follow the C++ constructor's argument order. Members not named here, such
  // as fade and zoom, are not registered for access by name.
  b.ctor<rt::Ref<AreaRenderer>, double, double, double, rt::Ref<platform::geom::Rectangle>, int32_t, rt::Ref<rt::Xml>>()
      .field("_width", &C::_width)
      .field("_height", &C::_height)
      .field("area", &C::area)
      .field("minLoop", &C::minLoop)
      .field("maxLoop", &C::maxLoop)
      .field("lockY", &C::lockY)
      .field("percent", &C::percent)
      .field("layer", &C::layer)
      .field("scroll", &C::scroll)
      .field("percentY", &C::percentY)
      .field("id", &C::id)
      .field("forceLoop", &C::forceLoop)
      .field("bounds", &C::bounds)
      .field("max_depth", &C::max_depth)
      .field("offsetY", &C::offsetY)
      .field("scale", &C::scale)
      .field("_tiles", &C::_tiles)
      .field("dx", &C::dx)
      .field("partial", &C::partial)
      .staticField("dxMap", &C::dxMap)
      .staticField("point", &C::point)
      .staticMethod("boot", &C::boot)
      .method("addElement", &C::addElement)
      .method("addTile", &C::addTile)
      .method("finish", &C::finish)
      .staticMethod("makeAnim", &C::makeAnim)
      .method("_addChild", &C::_addChild)
      .method("init", &C::init)
      .method("enter_frame", &C::enter_frame)
      .method("destroy", &C::destroy)
      .method("update", &C::update)
      .method("updateVisible", &C::updateVisible)
      .method("check_frame", &C::check_frame);
}
