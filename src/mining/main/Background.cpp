// The game shell's backgrounds: the sky or plain backdrop behind the area on
// show, the ambient tint of the layers above it, the picture's colour matrix
// and the forced music of a ridden vehicle.
#include "mining/Main.hpp"

#include "lerp/DarkenKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/Matrix4.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/Trace.hpp"

namespace mining {

using renderer::AreaRenderer;
using renderer::Parallax;
using rt::Dynamic;
using rt::String;

namespace {

// The area a vehicle interior's sky comes from: the area the vehicle stands
// in; any other area is its own.
rt::Ref<world::Area> skyArea(const rt::Ref<world::Area>& area) {
  const Dynamic vehicle = area->get_vehicle();
  rt::Ref<world::BaseObject> v = vehicle.as<world::BaseObject>();
  if (!v) return area;
  // The link to the outer area is weak: once that area is gone, the interior uses its own
  // definition. Only one step outward is taken, even if the outer area is itself an interior.
  rt::Ref<world::Area> outer = rt::as<world::Area>(v->area.lock());
  return outer ? outer : area;
}

// The attribute of the area's definition (null without the definition; a
// non-empty unknown id is logged by the lookup).
String definitionAttribute(const rt::Ref<world::Area>& area, const char* name) {
  rt::Ref<orvexfl::IXml> def = area ? world::Generate::get(area->id) : nullptr;
  return def ? def->get(String(name)) : String();
}

void showBackdrop(const rt::Ref<orvexfl::ContainerSprite>& container, const rt::Ref<AreaRenderer>& r) {
  // With a plain backdrop the instance must be null: switchBg tells by it whether a sky or a
  // backdrop has to be removed.
  Parallax::instance = nullptr;
  if (r->parallax_back) container->addDisplay(r->parallax_back, 0, true);
}

}  // namespace

rt::Ref<Parallax> Main::addBG(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<orvexfl::ContainerSprite>& container,
                              const rt::Ref<AreaRenderer>& r) {
  (void)vars;  // the sky reads the local player's variables itself
  if (!container || !r || !r->area) return nullptr;
  const rt::Ref<world::Area> own = r->area;
  // Decided by the area itself, while the background's name below comes from the area around the
  // vehicle.
  const bool interior = !own->get_vehicle().isNull();
  const String name = definitionAttribute(skyArea(own), "background");
  if (name == String("black")) {
    showBackdrop(container, r);
    return nullptr;
  }
  rt::Ref<Parallax> sky;
  if (!name.isNull()) {
    if (rt::Ref<orvexfl::IXml> xml = Parallax::get(name)) {
      rt::Ref<Main> m = current();
      sky = rt::make<Parallax>(m ? rt::as<Player>(m->player) : nullptr, r, xml);
    } else if (!name.empty()) {
      RT_TRACE(Dynamic(String("No Parallax found: " + name.std())));
    }
  }
  // No background, an empty name and a name without a definition all end here, with the plain
  // backdrop.
  if (!sky) {
    showBackdrop(container, r);
    return nullptr;
  }
  container->addDisplay(sky, 0, true);
  // Read from the area itself, so an interior that borrows the outer sky can still fix its own
  // hour.
  const String forced = definitionAttribute(own, "forceTime");
  if (!forced.isNull()) sky->forceTime = Dynamic(rt::parseFloat(forced.view()));
  if (interior) lerps::DarkenKeyframe::setDarkness(sky, 0.3);
  // The top part is added to the container separately from the sky, so switchBg has to remove it
  // separately too. An interior goes without it.
  if (sky->top && !interior) container->addDisplay(sky->top, 1);
  return sky;
}

rt::Ref<Parallax> Main::switchBg(const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<AreaRenderer>& r) {
  rt::Ref<orvexfl::ContainerSprite> c = getContainer();
  // The old background goes first, because addBG puts the new one in the same place and may clear
  // the instance that is needed here to find the old sky.
  if (rt::Ref<Parallax> sky = Parallax::instance) {
    orvexfl::OrvexFL::remove(sky);
    if (sky->top) orvexfl::OrvexFL::remove(sky->top);
  } else if (c && c->get_numChildren() > 0) {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(0));
    if (layer && layer->get_numChildren() > 0) layer->removeChildAt(0);
  }
  return addBG(vars, c, r);
}

void Main::setAmbient(const rt::Ref<AreaRenderer>& r, const rt::Ref<orvex::renderer::Color>& color) {
  rt::Ref<Main> m = current();
  if (!m || !m->player) return;
  rt::Ref<orvexfl::ContainerSprite> c = getContainer();
  if (!c || c->get_numChildren() == 0 || !c->getChildAt(0)->get_visible()) return;
  double f = 1;
  if (r && r->area) {
    // Full strength at y 0: with a dropoff of 0.01, y -50 gives 0.5. The negated test below also
    // turns a NaN into 0.
    f = r->get_y() * r->area->dropoff + 1;
    if (!(f > 0)) f = 0;
    else if (f > 1) f = 1;
  }
  const int32_t n = c->get_numChildren();
  if (n <= 2) return;
  const rt::Ref<orvex::renderer::Color> tint = color ? color : orvex::renderer::Color::BLACK;
  // For channels from 0 to 1 the result stays between 0.6 and 1: a channel of 1 with f at 0.5
  // gives 0.8.
  const double red = tint->r * f * 0.4 + 0.6;
  const double green = tint->g * f * 0.4 + 0.6;
  const double blue = tint->b * f * 0.4 + 0.6;
  // Starts at 2 to leave the background at index 0 and the child that showLight toggles at index 1
  // untinted.
  for (int32_t i = 2; i < n; ++i) Parallax::setColor(c->getChildAt(i), red, green, blue);
}

void Main::setColorMatrix(const Dynamic& matrix) {
  rt::Ref<orvexfl::FramebufferSprite> c = rt::as<orvexfl::FramebufferSprite>(getContainer());
  if (!c) return;
  if (matrix.isNull()) {
    c->colorMatrix = nullptr;
    return;
  }
  rt::Ref<rt::ArrayBase> values = matrix.as<rt::ArrayBase>();
  // A value that is no array gets -1, so it is reported like a wrong length and the matrix in use
  // stays.
  const int32_t n = values ? values->length() : -1;
  if (n != 16 && n != 20) {
    RT_TRACE(Dynamic(String("A colour matrix has 16 or 20 values, not " + std::to_string(n))));
    return;
  }
  // Of 20 values each row has five and the fifth is dropped: row 1, column 2 reads value 7, and
  // values 4, 9, 14 and 19 go unused.
  const int32_t stride = n == 20 ? 5 : 4;
  auto m = rt::make<platform::geom::Matrix4>();
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t col = 0; col < 4; ++col) m->set(row * 4 + col, values->getDyn(row * stride + col).toFloat());
  c->colorMatrix = m;
}

void Main::showLight(bool visible) {
  rt::Ref<orvexfl::ContainerSprite> c = getContainer();
  if (c && c->get_numChildren() > 1) c->getChildAt(1)->set_visible(visible);
}

// Null when the player has no vehicle or the vehicle has no definition.
String Main::getForcedTrack() {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p || !p->vehicle || !p->vehicle->vinfo) return String();
  return p->vehicle->vinfo->bgm;
}

}  // namespace mining
