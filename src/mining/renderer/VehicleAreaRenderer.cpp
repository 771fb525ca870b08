/*
 * Shows the area around a vehicle as a backdrop for the vehicle's interior and keeps it in step
 * with the vehicle. `init` attaches the listeners and calls each handler once: `updateArea` builds
 * the floors and structure sprites, `update` shifts the picture, and `enterFrame` limits which
 * structure sprites are visible. `oldArea` is the area whose listeners are attached, and
 * `clearArea` must detach them before another area takes its place. Structure sprites are found
 * again through the `__backRenderer` slot on the structure itself, which drawing, removal and the
 * frame pass share. `destroy` detaches what `init` attached.
 */
#include "mining/renderer/VehicleAreaRenderer.hpp"

#include <cmath>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightFloorRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/MapWindow.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Interior.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Sprite;

// A missing element gives a null string, so callers need no check of their own for an area without
// a definition.
rt::String attrOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml ? xml->get(rt::String(name)) : rt::String();
}
// A number attribute when present and a number, else the default.
double numberAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, double fallback) {
  if (!xml || !xml->exists(rt::String(name))) return fallback;
  const double v = rt::parseFloat(xml->get(rt::String(name)).view());
  // NaN and infinity also give the fallback, so neither can reach the tile scale or the darkness.
  return std::isfinite(v) ? v : fallback;
}

// Gives null for a null event or one that is not an ObjectEvent; the callers rely on this and test
// the result.
rt::Ref<structure::Structure> structureOf(const rt::Ref<rt::Event>& e) {
  auto* oe = dynamic_cast<orvexfl::events::ObjectEvent*>(e.get());
  return oe ? oe->data.as<structure::Structure>() : nullptr;
}

}  // namespace

// A null vehicle is refused here because the other methods use `vehicle` without a check. `back`
// is made once and only emptied on a rebuild, so whoever has placed it in a display list keeps a
// valid sprite; `structures` is replaced with each new area.
VehicleAreaRenderer::VehicleAreaRenderer(const rt::Ref<AreaRenderer>& renderer,
                                         const rt::Ref<world::RideableObject>& vehicle)
    : vehicle(vehicle), renderer_(renderer) {
  if (!vehicle) rt::throwString("Null Object Reference");
  lerps::DarkenKeyframe::setDarkness(rt::Ref<DisplayObject>(this), DARKNESS);
  back = rt::make<Sprite>();
}

VehicleAreaRenderer::~VehicleAreaRenderer() = default;

rt::Ref<AreaRenderer> VehicleAreaRenderer::get_renderer() const { return renderer_.lock(); }

void VehicleAreaRenderer::set_renderer(const rt::Ref<AreaRenderer>& r) { renderer_ = r; }

// The handlers are called directly because their events report only later changes. The null event
// tells `updateArea` that this is the first build, so the sky is not switched. `updateArea` has to
// run before `enterFrame`, which does nothing while `oldArea` is null.
void VehicleAreaRenderer::init(const rt::Ref<rt::Event>& event) {
  LerpSpriteFL::init(event);
  vehicle->addEventListener(world::BaseObject::ADD_TO_AREA, rt::self(this, &VehicleAreaRenderer::updateArea));
  updateArea(nullptr);
  vehicle->addEventListener(world::BaseObject::POSITION_CHANGED, rt::self(this, &VehicleAreaRenderer::update));
  update(nullptr);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &VehicleAreaRenderer::enterFrame));
  enterFrame(nullptr);
}

// Each removal must name the same event and method as its counterpart in `init`. The children stay
// in place; a later `init` clears and rebuilds them through `updateArea`.
void VehicleAreaRenderer::destroy(const rt::Ref<rt::Event>& event) {
  LerpSpriteFL::destroy(event);
  vehicle->removeEventListener(world::BaseObject::ADD_TO_AREA, rt::self(this, &VehicleAreaRenderer::updateArea));
  vehicle->removeEventListener(world::BaseObject::POSITION_CHANGED, rt::self(this, &VehicleAreaRenderer::update));
  clearArea();
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &VehicleAreaRenderer::enterFrame));
}

// Null `oldArea` means that no area listeners are attached, so a repeated call does nothing.
// `updateArea` and `destroy` both depend on that.
void VehicleAreaRenderer::clearArea() {
  if (!oldArea) return;
  oldArea->removeEventListener(rt::Atom(world::Area::ADD_STRUCTURE),
                               rt::self(this, &VehicleAreaRenderer::add_structure));
  oldArea->removeEventListener(rt::Atom(world::Area::REM_STRUCTURE),
                               rt::self(this, &VehicleAreaRenderer::rem_structure));
  oldArea = nullptr;
}

void VehicleAreaRenderer::updateArea(const rt::Ref<rt::Event>& event) {
  // Holds a reference to this sprite until the method returns, in case code run by the rebuild
  // drops the last other one.
  rt::Ref<VehicleAreaRenderer> hold(this);
  clearArea();
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<DisplayObjectContainer>(this));
  orvexfl::OrvexFL::removeAllChildren(back);
  rt::Ref<world::Area> a = rt::as<world::Area>(vehicle->area.lock());
  // A vehicle without an area leaves an empty picture and a null `oldArea`, which also idles the
  // frame pass.
  if (!a) return;

  // The outside area's floors, as its own renderer builds them.
  rt::Ref<orvexfl::IXml> def = a->id.isNull() ? nullptr : world::Generate::get(a->id);
  const double scale = numberAttr(def, "tile_scale", 1.0);
  const rt::String tileAnim = attrOf(def, "tile_anim");
  // Children are drawn in the order they are added, so the order of these calls is the depth
  // order: layer 3, water, structures, layer 0, layer 1 and last the light floor.
  rt::Ref<tiles::render::FloorRenderer> backFloor = AreaRenderer::floorRenderer(a, 3, tileAnim, scale);
  // This darkness belongs to the back floor alone and comes besides the one the constructor sets
  // on the whole sprite.
  lerps::DarkenKeyframe::setDarkness(backFloor, numberAttr(def, "backDarkness", 0.5));
  addChild(backFloor);
  if (rt::Ref<tiles::TileAnimation> water = a->getWaterAnim()) addChild(rt::make<WaterFloorRenderer>(a, water));
  // Must exist before `updateStructures` runs, which returns without drawing when it is null.
  structures = rt::make<Sprite>();
  addChild(structures);
  addChild(AreaRenderer::floorRenderer(a, 0, tileAnim, scale));
  const rt::String oreAnim = def && def->exists(rt::String("ore_anim")) ? def->get(rt::String("ore_anim"))
                                                                         : rt::String("ore");
  addChild(AreaRenderer::floorRenderer(a, 1, oreAnim, scale));
  // The light floor is on by default: a missing definition or attribute gives a null string, and
  // only the exact text "false" turns it off.
  const rt::String lightTiles = attrOf(def, "lightTiles");
  if (lightTiles.isNull() || lightTiles != rt::String("false")) addChild(rt::make<LightFloorRenderer>(a));

  updateStructures();
  // Kept because `vehicle->area` may already point elsewhere when the listeners have to be removed
  // from this area.
  oldArea = a;
  oldArea->addEventListener(rt::Atom(world::Area::ADD_STRUCTURE), rt::self(this, &VehicleAreaRenderer::add_structure));
  oldArea->addEventListener(rt::Atom(world::Area::REM_STRUCTURE), rt::self(this, &VehicleAreaRenderer::rem_structure));

  // The vehicle went to another area while shown: the sky behind the
  // interior belongs to that area now.
  if (event && Main::running()) Main::switchBg(nullptr, get_renderer());
}

// Shifts the outside so that its point (xPos, yTile - _height + Tile.SIZE) lands on the interior's
// offset, or on 0, 0 without an interior. With offsetX 40 and xPos 300, x is -260, and outside x
// 300 appears at 40. `back` gets the same position because it is not a child of this sprite and
// would not move along.
void VehicleAreaRenderer::update(const rt::Ref<rt::Event>&) {
  rt::Ref<world::RideableInfo> info = vehicle->getRideableInfo();
  const world::Interior* interior = info ? info->interior.get() : nullptr;
  const double x = (interior ? interior->offsetX : 0) - vehicle->xPos;
  const double y = (interior ? interior->offsetY : 0) - vehicle->yTile + vehicle->_height - tiles::Tile::SIZE;
  back->set_x(x);
  back->set_y(y);
  set_x(x);
  set_y(y);
}

// The old sprite is removed before the slot is overwritten; otherwise a structure drawn twice
// would leave a sprite on screen that nothing refers to.
void VehicleAreaRenderer::drawStructure(const rt::Ref<structure::Structure>& s) {
  if (!s) return;
  if (s->__backRenderer) orvexfl::OrvexFL::remove(s->__backRenderer);
  s->__backRenderer = ui::MapWindow::addStructure(structures, back, s, false);
}

// Both layers are emptied before the area is checked, so a vehicle without an area ends up with no
// structure sprites.
void VehicleAreaRenderer::updateStructures() {
  rt::Ref<VehicleAreaRenderer> hold(this);
  orvexfl::OrvexFL::removeAllChildren(back);
  if (structures) orvexfl::OrvexFL::removeAllChildren(rt::Ref<DisplayObjectContainer>(structures));
  rt::Ref<world::Area> a = rt::as<world::Area>(vehicle->area.lock());
  if (!a || !a->structures || !structures) return;
  // A copy: drawing a structure may run code that changes the list.
  std::vector<rt::Ref<orvex::pack::Boundable>> list = a->structures->objectList->items();
  for (const auto& o : list) drawStructure(rt::as<structure::Structure>(o));
}

void VehicleAreaRenderer::add_structure(const rt::Ref<rt::Event>& event) {
  if (structures) drawStructure(structureOf(event));
}

void VehicleAreaRenderer::rem_structure(const rt::Ref<rt::Event>& event) {
  rt::Ref<structure::Structure> s = structureOf(event);
  if (!s || !s->__backRenderer) return;
  DisplayObjectContainer* parent = s->__backRenderer->parentRaw();
  // The slot may hold a sprite that sits in some other container. Only sprites in this view's two
  // layers are removed, and otherwise the slot is left as it is.
  if (!parent || (parent != structures.get() && parent != back.get())) return;
  parent->removeChild(s->__backRenderer);
  s->__backRenderer = nullptr;
}

// Finds the stage's rectangle in this sprite's coordinates, widened by 48 on each side so that
// sprites appear shortly before they scroll in, and shows the structures the area finds there.
void VehicleAreaRenderer::enterFrame(const rt::Ref<rt::Event>&) {
  platform::display::Stage* stage = stageRaw();
  if (!stage || !oldArea || !oldArea->structures) return;
  constexpr double pad = 3 * 16;
  // The point and the rectangle below are shared static scratch objects. They are filled afresh on
  // each pass, so their values must not be expected to last beyond it.
  if (!AreaRenderer::point) AreaRenderer::point = rt::make<platform::geom::Point>();
  platform::geom::Point& point = *AreaRenderer::point;
  point.x = 0;
  point.y = 0;
  rt::Ref<platform::geom::Point> a = globalToLocal(AreaRenderer::point);
  point.x = stage->get_stageWidth();
  point.y = stage->get_stageHeight();
  rt::Ref<platform::geom::Point> b = globalToLocal(AreaRenderer::point);
  if (!world::Object::rectangle) world::Object::rectangle = rt::make<platform::geom::Rectangle>();
  platform::geom::Rectangle& rect = *world::Object::rectangle;
  rect.x = a->x - pad;
  rect.y = a->y - pad;
  // `rect.x` already includes the left pad, so the width covers both. Corners at x 100 and 740
  // give rect.x 52 and width 740 + 48 - 52 = 736, which is 640 plus twice 48.
  rect.width = b->x + pad - rect.x;
  rect.height = b->y + pad - rect.y;

  // Hidden first because the query below reports only what is in view; a structure that has just
  // left it would otherwise stay visible.
  for (const auto& o : oldArea->structures->objectList->items())
    if (auto* s = dynamic_cast<structure::Structure*>(o.get()))
      if (s->__backRenderer) s->__backRenderer->set_visible(false);
  // A local reference keeps the area alive through the query even if a callback leads to
  // `clearArea`, which sets `oldArea` to null.
  rt::Ref<world::Area> area = oldArea;
  area->structures->getObjects(rect, [&area](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
    if (auto* s = dynamic_cast<structure::Structure*>(o.get()))
      if (s->__backRenderer) {
        s->__backRenderer->set_visible(true);
        // Run only for sprites in view, so those outside cost no loop update.
        AreaRenderer::updateLoop(s->__backRenderer, area);
      }
    return false;
  });
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::VehicleAreaRenderer, "com.tamsinvoll.mining.renderer.VehicleAreaRenderer",
            lerps::LerpSpriteFL)
void mining::renderer::VehicleAreaRenderer::__reflect(rt::ClassBuilder<VehicleAreaRenderer>& b) {
  using R = VehicleAreaRenderer;
  // `renderer` is registered as a property because the member behind it is a weak reference and
  // has to be locked on each read.
  b.ctor<rt::Ref<AreaRenderer>, rt::Ref<world::RideableObject>>()
      .field("vehicle", &R::vehicle)
      .field("back", &R::back)
      .field("structures", &R::structures)
      .field("oldArea", &R::oldArea)
      .property("renderer", &R::get_renderer, &R::set_renderer)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("clearArea", &R::clearArea)
      .method("updateArea", &R::updateArea)
      .method("update", &R::update)
      .method("updateStructures", &R::updateStructures)
      .method("add_structure", &R::add_structure)
      .method("rem_structure", &R::rem_structure)
      .method("enterFrame", &R::enterFrame);
}
