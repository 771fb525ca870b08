/*
 * Draws a still map of an area as a stack of display layers, back to front, and wires up the ways
 * to close it. The constructor calls build once; build fixes a view rectangle in area pixels,
 * paints the background bands, then fills a clipped sprite scaled to a quarter. Within that sprite
 * the layers are shifted by minus the view's corner, so makeStructures, addStructure and addObject
 * can place icons in plain area coordinates. The behind layer is put low in the stack while still
 * empty, and both structures and objects add to it later. init and destroy hold the tap
 * subscription that leads to release.
 */
#include "mining/ui/MapWindow.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/Controller.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightFloorRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/StaticWaterBlockRenderer.hpp"
#include "mining/renderer/StaticWaterFloorRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Interior.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/ByName.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Frame.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::ui {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// Null by default, and then the constructor records nothing; whoever wants the windows listed has
// to assign an array first.
rt::Ref<rt::Array<rt::Ref<MapWindow>>> MapWindow::opened;

namespace {

constexpr int32_t kTile = 16;
constexpr double kViewW = MapWindow::COLUMNS * kTile;  // 864
constexpr double kViewH = MapWindow::ROWS * kTile;     // 448

// A missing definition and a missing attribute both come back as a null string, so callers can
// chain lookups on a null xml and test just the result.
rt::String attrOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return rt::String();
  const rt::String n(name);
  return xml->exists(n) ? xml->get(n) : rt::String();
}

// A null string matches no text, not even an empty one, so an absent attribute never counts as
// "true" or "false".
bool is(const rt::String& v, const char* text) { return !v.isNull() && v == rt::String(text); }

// A hexadecimal colour text ("0x" + text); what does not parse is black.
int32_t hexOf(const rt::String& text) {
  if (text.isNull()) return 0;
  return rt::parseInt(("0x" + text.std())).value_or(0);
}

// The fallback stands only for an absent text; a text that is present but does not parse gives 0.
int32_t intOf(const rt::String& text, int32_t fallback) {
  if (text.isNull()) return fallback;
  return rt::parseInt(text.std()).value_or(0);
}

// A number attribute of a definition; one that is not a finite number is
// logged with the definition's id and the fallback stands for it.
double numberOf(const rt::Ref<orvexfl::IXml>& xml, const char* name, double fallback) {
  const rt::String text = attrOf(xml, name);
  if (text.isNull()) return fallback;
  const double v = rt::parseFloat(text.std());
  // Rejects infinities as well as NaN, since either would spoil the scale, darkness or frame rate
  // computed from it.
  if (std::isfinite(v)) return v;
  RT_TRACE(rt::Dynamic(rt::String("Bad \"" + std::string(name) + "\" of " + attrOf(xml, "id").std() + ": " + text.std())));
  return fallback;
}

// Rounds to the nearest multiple of STEP, halves upwards: 5 gives 4, 6 gives 8 and -6 gives -4. At
// quarter scale a multiple of 4 area pixels falls on a whole window pixel, which keeps the reduced
// tiles aligned.
int32_t snap(double v) { return MapWindow::STEP * static_cast<int32_t>(std::floor(v / MapWindow::STEP + 0.5)); }

// The size method is called by its script name, so the tile may be of any class that offers it. A
// null tile or a null result counts as 0.
double tileSizeOf(const rt::Dynamic& tile, const char* which) {
  if (tile.isNull()) return 0;
  const rt::Dynamic v = rt::ByName::callScript(tile, rt::Atom(which), {rt::Dynamic(0), rt::Dynamic(0)});
  return v.isNull() ? 0 : v.toFloat();
}

// No tile, or the empty tile of a definition that names none.
bool drawsNothing(const rt::Dynamic& tile) { return tile.isNull() || rt::as<tiles::EmptyTile>(tile.as<rt::Object>()); }

}  // namespace

// The frame is asked for with the same sums as getWidth and getHeight, 224 x 124; a change to one
// has to be made in the other, because build lays out everything by the getters.
MapWindow::MapWindow(const rt::Ref<rt::Object>& container, double centerX, double centerY,
                     const rt::Ref<world::Area>& area, const rt::Ref<orvex::common::mutables::Mutable>& title)
    : controls::ClickableWindow(container, Prompt::frame(COLUMNS * 4 + 8, ROWS * 4 + 12), true, true, true, 0.5, 0.5,
                                kTile / 2) {
  build(container, centerX, centerY, area, title);
  if (opened) opened->push(rt::Ref<MapWindow>(this));
}

void MapWindow::build(const rt::Ref<rt::Object>& container, double centerX, double centerY, const rt::Ref<world::Area>& area,
                      const rt::Ref<orvex::common::mutables::Mutable>& title) {
  // A reference to this window is handed out while its constructor is still running, so what
  // receives it in build must not rely on the window being complete.
  const rt::Ref<DisplayObjectContainer> self(this);
  const double w = getWidth(), h = getHeight();
  if (title) InventoryWindow::addLabel(self, title, w);

  auto clip = rt::make<orvexfl::ScissorSprite>(w - 8, h - 8, rt::Ref<DisplayObject>(this),
                                               rt::Dynamic(container), 4, 4);

  // The corner is snapped, not the centre: centerX 1001 gives 1001 - 432 = 569, which becomes 568.
  // The map can therefore sit up to 2 area pixels off the requested point.
  auto view = rt::make<platform::geom::Rectangle>(snap(centerX - kViewW / 2), snap(centerY - kViewH / 2), kViewW,
                                                  kViewH);

  // Without an area the definition stays null; addBands then paints plain black, and the window
  // still gets its clip, centre dot and close button.
  rt::Ref<orvexfl::IXml> def = area ? world::Generate::get(area->id) : nullptr;
  addBands(def, view);

  if (area) {
    // The vehicle whose interior this is, drawn behind everything.
    if (area->vehicle) {
      rt::Ref<world::RideableInfo> info = area->vehicle->getRideableInfo();
      rt::Ref<tiles::Tile> tile = info ? tiles::Tile::get(info->tile) : nullptr;
      if (tile) {
        const rt::String anim = info->getAnim(rt::String("idle"), area->vehicle->animPrefix);
        const double fps = numberOf(info->xml, "fps", 15);
        auto backdrop = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(tile), anim, fps, true, nullptr);
        // A borrowed pointer, valid as long as info holds the interior; a vehicle without one is
        // drawn with offset 0, 0.
        const world::Interior* interior = info->interior.get();
        backdrop->set_x(snap((interior ? interior->offsetX : 0) - view->x));
        backdrop->set_y(snap((interior ? interior->offsetY : 0) - view->y));
        lerps::DarkenKeyframe::setDarkness(backdrop, 0.3);
        clip->addChild(backdrop);
      }
    }

    // Added now to fix its place under the back tiles, though it is filled only later by
    // makeStructures and addObject. Adding it after them would bring back structures in front of
    // the tiles.
    auto behind = rt::make<platform::display::Sprite>();
    clip->addChild(behind);
    // One scale is shared by the back, front and ore renderers; giving them different values would
    // make the tile layers disagree.
    const double tileScale = numberOf(def, "tile_scale", 1);

    auto back = rt::make<tiles::render::FloorRenderer>(area, 3, nullptr, false, tileScale);
    lerps::DarkenKeyframe::setDarkness(back, numberOf(def, "backDarkness", 0.5));
    setBounds(back, view);
    clip->addChild(back);

    if (area->getWaterAnim()) {
      auto water = rt::make<renderer::StaticWaterFloorRenderer>(area, false);
      setBounds(water, view);
      clip->addChild(water);
    }

    rt::Ref<platform::display::Sprite> structures = makeStructures(area, view, behind, true);
    // setBounds has already moved back to minus the view's corner. Copying that position gives the
    // icon layers the same origin, so an icon at area x 600 in a view starting at 568 shows 32
    // area pixels, or 8 window pixels, from the picture's left edge.
    behind->set_x(back->get_x());
    behind->set_y(back->get_y());
    structures->set_x(back->get_x());
    structures->set_y(back->get_y());
    clip->addChild(structures);

    auto front = rt::make<tiles::render::FloorRenderer>(area, 0, nullptr, false, tileScale);
    setBounds(front, view);
    clip->addChild(front);
    auto ore = rt::make<tiles::render::FloorRenderer>(area, 1, nullptr, false, tileScale);
    setBounds(ore, view);
    clip->addChild(ore);

    // The objects in view, in the world's drawing order.
    std::vector<rt::Ref<world::Object>> shown;
    if (area->objects) {
      // Guards against an object being reported more than once by the index, which would draw its
      // icon twice.
      std::unordered_set<const rt::Object*> seen;
      area->objects->getObjects(*view, [&](const rt::Ref<orvex::pack::Boundable>& b,
                                           const rt::Ref<platform::geom::Rectangle>&) {
        auto o = rt::as<world::Object>(rt::Ref<rt::Object>(b));
        if (!o || o->parent || !seen.insert(o.get()).second) return false;
        const int32_t layer = o->getLayer();
        if (layer == 4 || layer == 6) return false;
        if (o->info && is(attrOf(o->info->xml, "showMap"), "false")) return false;
        shown.push_back(o);
        return false;
      });
    }
    // Stable, so objects with equal keys keep the order in which the index reported them.
    std::stable_sort(shown.begin(), shown.end(), [](const rt::Ref<world::Object>& a, const rt::Ref<world::Object>& b) {
      return sortObject(a, b) < 0;
    });
    auto objects = rt::make<platform::display::Sprite>();
    objects->set_x(ore->get_x());
    objects->set_y(ore->get_y());
    clip->addChild(objects);
    // Drawing waits until the search and the sort are done, as the child order in the layer is
    // what decides which icon covers which.
    for (const auto& o : shown) addObject(objects, behind, o);

    if (area->getWaterBlockAnim()) {
      auto blocks = rt::make<renderer::StaticWaterBlockRenderer>(area, false);
      setBounds(blocks, view);
      clip->addChild(blocks);
    }
    auto light = rt::make<renderer::LightFloorRenderer>(area, false);
    setBounds(light, view);
    clip->addChild(light);
  }

  clip->set_x(4);
  clip->set_y(4);
  // The children work in area pixels, 16 to a tile, and the map shows 4 pixels to a tile, so the
  // scale is 4 / 16 = 0.25. The clip's own position of 4, 4 is in window pixels and matches the
  // offset addBG uses.
  clip->set_scaleX(4.0 / kTile);
  clip->set_scaleY(4.0 / kTile);
  addChild(clip);

  // Added after the clip so that the picture cannot cover it; its size is in window pixels because
  // it is outside the scaled sprite.
  addChild(rt::make<orvexfl::SolidDrawable>(0x00FF00, 2, 2)->create(w * 0.5 - 1, h * 0.5));

  auto close = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<MapWindow>(this)), w, 0);
  addChild(close);
  // Being a child only makes the button visible; registering it with the window's clickables is
  // what lets the selection reach it.
  clickables->clickables->addClickable(close, self, 1);
}

// Works in window rows counted from the top of the inner area, 0 to 116. It has to run before the
// clip is added, so that the bands stay under the picture.
void MapWindow::addBands(const rt::Ref<orvexfl::IXml>& def,
                         const rt::Ref<platform::geom::Rectangle>& view) {
  const double w = getWidth(), inner = getHeight() - 8;
  const rt::String name = attrOf(def, "background");
  rt::Ref<orvexfl::IXml> bg = name.isNull() || is(name, "black") ? nullptr : renderer::Parallax::get(name);
  const rt::String mapBG = attrOf(bg, "mapBG");
  if (!bg || mapBG.isNull()) {
    addChild(rt::make<orvexfl::SolidDrawable>(0x000000, w - 8, inner)->create(4, 4));
    return;
  }
  // The row where area y 0 falls: a view starting at y -200 gives 50, so rows 0 to 50 are sky. A
  // view starting below the top line gives a negative row, and addBG then drops the sky band.
  const double sky = std::floor(view->y * -4 / kTile + 0.5);
  const rt::String depth = attrOf(bg, "mapBGHeight");
  // The row where the mapBG colour ends. With a depth of 20 tiles and a view at y 40 it is (320 -
  // 40) * 4 / 16 = 70, leaving 70 to 116 black. Without a depth it is the full inner height, so
  // the black band comes out empty.
  const double ground =
      depth.isNull() ? inner : std::floor((intOf(depth, 0) * kTile - view->y) * 4 / kTile + 0.5);
  const rt::String skyText = attrOf(bg, "skyColor");
  addBG(skyText.isNull() ? SKY_COLOR : hexOf(skyText), 0, sky, w, inner);
  addBG(hexOf(mapBG), sky, ground, w, inner);
  addBG(0x000000, ground, inner, w, inner);
}

void MapWindow::addBG(int32_t color, double top, double bottom, double width, double height) {
  // Callers may pass rows outside the window: a band from -10 to 70 is drawn from 0 to 70. Bands
  // wholly above or below end up with top not less than bottom and are skipped.
  top = std::max(top, 0.0);
  bottom = std::min(bottom, height);
  if (!(top < bottom)) return;
  addChild(rt::make<orvexfl::SolidDrawable>(color, width - 8, bottom - top)->create(4, top + 4));
}

void MapWindow::setBounds(const rt::Ref<tiles::render::FloorRenderer>& renderer,
                          const rt::Ref<platform::geom::Rectangle>& view) {
  if (!renderer || !view) return;
  // The renderer is told which part of the area to draw, and is then shifted back by the same
  // corner; one without the other would show the wrong tiles or put them outside the clip.
  renderer->setView(view->x, view->y, view->width, view->height);
  renderer->set_x(-view->x);
  renderer->set_y(-view->y);
}

int32_t MapWindow::sortObject(const rt::Ref<world::Object>& a, const rt::Ref<world::Object>& b) {
  auto key = [](const rt::Ref<world::Object>& o) -> int32_t {
    if (!o) return 0;
    int32_t index = -1;
    if (o->renderer)
      if (rt::Ref<DisplayObjectContainer> p = o->renderer->get_parent())
        index = p->getChildIndex(rt::Ref<DisplayObject>(o->renderer));
    // The layer outweighs the index as long as a parent has fewer than 100000 children: layer 2 at
    // index 5 gives 200005. Without a parented renderer, layer 3 gives 299999, just below the
    // other objects of its layer.
    return o->getLayer() * 100000 + index;
  };
  return key(a) - key(b);
}

rt::Ref<platform::display::Sprite> MapWindow::makeStructures(const rt::Ref<world::Area>& area,
                                                             const rt::Ref<platform::geom::Rectangle>& view,
                                                             const rt::Ref<DisplayObjectContainer>& behindLayer,
                                                             bool showFloating) {
  auto layer = rt::make<platform::display::Sprite>();
  // Missing input gives an empty layer rather than null, so the caller can position and add the
  // result without a test.
  if (!area || !area->structures || !view) return layer;
  // Gathered first: drawing a structure may run code that changes the index.
  std::vector<rt::Ref<structure::Structure>> found;
  std::unordered_set<const rt::Object*> seen;
  area->structures->getObjects(*view, [&](const rt::Ref<orvex::pack::Boundable>& b,
                                          const rt::Ref<platform::geom::Rectangle>&) {
    auto s = rt::as<structure::Structure>(rt::Ref<rt::Object>(b));
    if (s && seen.insert(s.get()).second) found.push_back(s);
    return false;
  });
  const rt::Ref<DisplayObjectContainer> target(layer);
  for (const auto& s : found) addStructure(target, behindLayer, s, showFloating);
  return layer;
}

rt::Ref<DisplayObject> MapWindow::addStructure(const rt::Ref<DisplayObjectContainer>& layer,
                                               const rt::Ref<DisplayObjectContainer>& behindLayer,
                                               const rt::Ref<structure::Structure>& s, bool showFloating) {
  if (!s || !s->info) return nullptr;
  const rt::Ref<structure::StructureInfo>& d = s->info;
  const rt::String kind = attrOf(d->xml, "renderer");
  if (is(kind, "spirit") || (!showFloating && is(kind, "floating"))) return nullptr;
  // Nothing to draw: an empty icon would only stand in the way.
  if (drawsNothing(d->tile)) return nullptr;
  rt::Ref<tiles::Frame> frame = world::Object::getFrame(s->getIdle());
  rt::Ref<DisplayObject> icon =
      tiles::Tile::makeIcon(d->tile, frame ? frame->offsetX / double(kTile) : 0,
                            frame ? frame->offsetY / double(kTile) : 0, frame ? frame->x : 0, frame ? frame->y : 0);
  if (!icon) return nullptr;
  const double tileWidth = tileSizeOf(d->tile, "getTileWidth");
  // Centres the tile in the structure's width, rounded to a whole pixel: width 48 and a tile of 16
  // give 16. "centerX" = "false" keeps it at the left edge.
  const double c = is(attrOf(d->xml, "centerX"), "false") ? 0 : std::floor((d->width - tileWidth) * 0.5 + 0.5);
  icon->set_x(s->xPos + d->offsetX + c);
  // yPos is the top of the structure's bottom tile row, so the icon hangs upwards from that row's
  // lower edge: yPos 160 and height 32 give 160 + 16 - 32 = 144, before offsetY.
  icon->set_y(s->yPos + kTile + d->offsetY - d->height);
  if (is(attrOf(d->xml, "flip"), "true")) {
    // A negative scale mirrors the icon about its own x, which throws it to the left; moving it
    // right by the tile width brings it back over the same spot.
    icon->set_scaleX(-icon->get_scaleY());
    icon->set_x(icon->get_x() + tileWidth);
  }
  s->addOverlay(icon, false);
  renderer::AreaRenderer::updateLoop(icon, rt::as<world::Area>(s->getArea()));
  const rt::Ref<DisplayObjectContainer>& target = s->isBack() ? behindLayer : layer;
  // With no layer to go into, the icon is still returned complete, and the caller has to place it.
  if (!target) return icon;
  if (is(attrOf(d->xml, "behind"), "true"))
    target->addChildAt(icon, 0);
  else
    target->addChild(icon);
  return icon;
}

void MapWindow::addObject(const rt::Ref<DisplayObjectContainer>& objectsLayer,
                          const rt::Ref<DisplayObjectContainer>& behindLayer, const rt::Ref<world::Object>& object) {
  if (!object || !objectsLayer) return;
  // Invisible here means an alpha of exactly 0; an object without a renderer is still drawn.
  if (object->renderer && object->renderer->get_alpha() == 0) return;
  rt::Ref<world::Area> area = object->getArea();
  if (rt::as<npc::NPC>(object) && object->getLayer() == 3) {
    rt::Ref<platform::geom::Rectangle> b = object->getBounds();
    const double cx = b->x + b->width / 2, cy = b->y + b->height / 2;
    // 8 x 8 area pixels, so 2 x 2 on the map. It is centred sideways but starts at the middle
    // height: bounds at x 100, 16 wide, give cx 108 and a dot from 104 to 112.
    rt::Ref<DisplayObject> dot = rt::make<orvexfl::SolidDrawable>(0xFFFF00, 2 * STEP, 2 * STEP)->create(cx - STEP, cy);
    renderer::AreaRenderer::updateLoop(dot, area);
    objectsLayer->addChild(dot);
    return;
  }
  if (drawsNothing(object->getTileIcon())) return;
  rt::Ref<DisplayObject> icon = object->createIcon();
  if (!icon) return;
  icon->set_x(snap(icon->get_x()));
  icon->set_y(snap(icon->get_y()));
  rt::Ref<DisplayObjectContainer> target = objectsLayer;
  rt::Ref<orvexfl::IXml> xml = object->info ? object->info->xml : nullptr;
  if (xml && is(attrOf(xml, "renderer"), "floating")) {
    // Replaces the snapped y, so the object's own height in the area is lost: a tile 32 high is
    // put at y -16, by the area's top line. The snapped x stays.
    icon->set_y(-tileSizeOf(object->getTileIcon(), "getTileHeight") / 2);
    if (behindLayer) target = behindLayer;
  }
  if (auto basic = rt::as<world::BasicObject>(object))
    structure::Structure::_addOverlay(xml, rt::Ref<rt::Object>(object), rt::Ref<rt::Object>(area), nullptr, icon,
                                      false, basic->vars);
  const double sx = object->renderer ? object->renderer->get_scaleX() : 1;
  // Takes over only the direction the object faces: a renderer scale of -0.5 becomes -1, so
  // resized objects are not resized on the map. A scale of 0 stays 0.
  icon->set_scaleX(sx > 0 ? 1 : sx < 0 ? -1 : 0);
  renderer::AreaRenderer::updateLoop(icon, area);
  target->addChild(icon);
}

void MapWindow::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (!ce || ce->key.isNull()) return;
  // rfind with position 0 can match only at the start, which makes this a prefix test; "my hotkey"
  // does not close the window.
  if (ce->key.std().rfind("hotkey", 0) == 0) close();
}

void MapWindow::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::init(event);
  // Drops an earlier subscription first, so a repeated init cannot leave two. If there is no
  // controller the window simply has no tap handler and closes by its button.
  tap_.clear();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP,
                            rt::self(this, &MapWindow::release), false, orvexfl::WindowCount::window_ct + 1);
}

void MapWindow::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableWindow::destroy(event);
  // Ends the subscription when the window goes, so that later taps do not reach release.
  tap_.clear();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MapWindow, "com.tamsinvoll.mining.ui.MapWindow", controls::ClickableWindow)
void mining::ui::MapWindow::__reflect(rt::ClassBuilder<MapWindow>& b) {
  using C = MapWindow;
  // The argument types must follow the constructor's order, and the text names are what lookups by
  // name use; renaming a C++ method does not rename its entry here.
  b.ctor<rt::Ref<rt::Object>, double, double, rt::Ref<world::Area>, rt::Ref<orvex::common::mutables::Mutable>>()
      .method("getWidth", &C::getWidth)
      .method("getHeight", &C::getHeight)
      .method("addBG", &C::addBG)
      .method("addObject", &C::addObject)
      .method("release", &C::release)
      .staticMethod("setBounds", &C::setBounds)
      .staticMethod("sortObject", &C::sortObject)
      .staticMethod("makeStructures", &C::makeStructures)
      .staticMethod("addStructure", &C::addStructure)
      .staticField("opened", &C::opened);
}
