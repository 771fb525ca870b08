// The power line: its attachment points, its reach, and relinking.
//
// Relinking (`update`): links to structures no longer in an area are
// dropped; the plant strip (48 pixels right of the line, the line's top and
// height) gives `powerplant` when the structure there has the type
// "powerplant" (one-way link from the line); then every structure whose
// bounds meet the line's (reach included) goes through `checkStructure`.
//
// checkStructure(s, rect): s is skipped when it is the line, when its inner
// bounds end further right than the line, or when its definition does not
// say powered="true". When s's type gives another attachment point than the
// line's own type, heights must fit: s's attachment (top + offsetY + its
// first "powerline" child's "y", else the middle of its bounds) must lie
// between the line's point for s (top + offsetY + point y) and the line's
// bottom. A target whose type has no point on this line while the line's
// own type has one is not linked (there is nothing to attach a cable to).
// Then both link each other and s joins `_connected`.

#include "mining/structure/Powerline.hpp"

#include "mining/structure/PowerlineRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure {

namespace {

constexpr int32_t kTile = 16;

int32_t lenientInt(const rt::String& text) {
  if (text.isNull()) return 0;
  return rt::parseInt(text.view()).value_or(0);
}

int32_t xmlInt(const rt::Ref<rt::Xml>& e, const char* name) { return e ? lenientInt(e->get(rt::String(name))) : 0; }

rt::Ref<rt::Xml> firstChild(const rt::Ref<StructureInfo>& info, const char* name) {
  if (!info || !info->xml) return nullptr;
  const rt::Dynamic it = info->xml->elementsNamed(rt::String(name));
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  return orvex::common::iteratorNext(it).as<rt::Xml>();
}

// The upper edge of a structure's bounds.
int32_t top(const Structure& s) { return s.yPos - (s.info ? s.info->height : 0) + kTile; }

const rt::String& kTypeAttr() {
  static const rt::String s("type");
  return s;
}

}  // namespace

Powerline::Powerline(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

void Powerline::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  _connected = rt::make<rt::Array<rt::Ref<Structure>>>();
  Structure::construct(std::move(i), x, y);
  lines = rt::make<rt::StringMap<rt::Ref<orvex::display::IPoint2D>>>();
  if (!info || !info->xml) return;
  const rt::Dynamic it = info->xml->elementsNamed(rt::String("line"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    lines->set(e->get(rt::String("to")), rt::make<orvex::display::IPoint2D>(xmlInt(e, "x"), xmlInt(e, "y")));
  }
}

rt::Ref<orvex::display::IPoint2D> Powerline::getFromPoint(const rt::Ref<Structure>& s) {
  if (!lines) return nullptr;
  static const rt::String kFallback("structure");
  if (s && s->info && s->info->xml && s->info->xml->exists(kTypeAttr())) {
    const rt::String type = s->info->xml->get(kTypeAttr());
    if (const rt::Ref<orvex::display::IPoint2D>* p = lines->find(type)) return *p;
  }
  const rt::Ref<orvex::display::IPoint2D>* p = lines->find(kFallback);
  return p ? *p : nullptr;
}

rt::Ref<platform::geom::Rectangle> Powerline::getBounds() {
  rt::Ref<platform::geom::Rectangle> r = getInnerBounds(true);
  r->x -= PowerlineRenderer::MAX_DIST;
  r->width += PowerlineRenderer::MAX_DIST;
  return r;
}

rt::Ref<platform::display::DisplayObject> Powerline::createRenderer() {
  return rt::make<PowerlineRenderer>(rt::Ref<Powerline>(this));
}

void Powerline::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Structure::addedToArea(a, built);
  auto d = rt::as<rt::EventDispatcher>(a);
  added_ = rt::Subscription(d, rt::Atom(world::Area::ADD_STRUCTURE), rt::self(this, &Powerline::update));
  removed_ = rt::Subscription(d, rt::Atom(world::Area::REM_STRUCTURE), rt::self(this, &Powerline::remove));
  loaded_ = rt::Subscription(d, rt::Atom(world::Area::STRUCTURES_LOADED), rt::self(this, &Powerline::update));
  update();
}

void Powerline::removedFromArea(const rt::Ref<rt::Object>& a) {
  Structure::removedFromArea(a);
  added_.clear();
  removed_.clear();
  loaded_.clear();
}

void Powerline::remove(const rt::Ref<rt::Event>& event) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(event);
  const rt::Dynamic gone = oe ? oe->data : rt::Dynamic();
  // The line's own removal: it is leaving, nothing to relink.
  if (gone.isObject() && gone.as<rt::Object>().get() == this) return;
  if (usePower && connected && !gone.isNull()) removeConnection(gone);
  update();
}

void Powerline::update(const rt::Dynamic&) {
  auto a = rt::as<world::Area>(area.lock());
  if (!a) return;
  filterConnected();
  _connected = rt::make<rt::Array<rt::Ref<Structure>>>();

  auto bounds = rt::make<platform::geom::Rectangle>();
  bounds->copyFrom(*getBounds());

  auto strip = rt::make<platform::geom::Rectangle>(bounds->x + bounds->width, bounds->y, PLANT_STRIP, bounds->height);
  powerplant = nullptr;
  static const rt::String kPlant("powerplant");
  if (rt::Ref<Structure> s = a->getStructure(strip);
      s && s.get() != this && s->info && s->info->xml && s->info->xml->get(kTypeAttr()) == kPlant) {
    powerplant = s;
    addConnection(rt::Dynamic(s));
  }

  if (a->structures) {
    std::vector<rt::Ref<Structure>> found;
    a->structures->getObjects(*bounds, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
      if (auto s = rt::as<Structure>(b)) found.push_back(s);
      return false;
    });
    // Linked after the walk: linking never changes the index, but the walk
    // hands out a rectangle the bounds calls below overwrite.
    for (const rt::Ref<Structure>& s : found) {
      auto rect = rt::make<platform::geom::Rectangle>();
      rect->copyFrom(*bounds);
      checkStructure(s, rect);
    }
  }

  if (auto r = rt::as<PowerlineRenderer>(renderer)) r->update();
}

bool Powerline::checkStructure(const rt::Ref<Structure>& s, const rt::Ref<platform::geom::Rectangle>& rect) {
  if (!s || s.get() == this || !rect) return false;
  rt::Ref<platform::geom::Rectangle> inner = s->getInnerBounds(true);
  if (inner->x + inner->width > rect->x + rect->width) return false;
  const double innerTop = inner->y, innerHeight = inner->height;
  static const rt::String kPowered("powered"), kTrue("true");
  if (!s->info || !s->info->xml || s->info->xml->get(kPowered) != kTrue) return false;

  rt::Ref<orvex::display::IPoint2D> target = getFromPoint(s);
  rt::Ref<orvex::display::IPoint2D> own = getFromPoint(rt::Ref<Structure>(this));
  if (target.get() != own.get()) {
    if (!target) return false;
    double py = 0;
    if (rt::Ref<rt::Xml> e = firstChild(s->info, "powerline"))
      py = top(*s) + s->info->offsetY + xmlInt(e, "y");
    else
      py = innerTop + innerHeight * 0.5;
    const double ly = top(*this) + (info ? info->offsetY : 0) + target->y;
    if (py > rect->y + rect->height || ly > py) return false;
  }
  const rt::Ref<Structure> self(this);
  s->addConnection(rt::Dynamic(self));
  addConnection(rt::Dynamic(s));
  _connected->push(s);
  return false;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Powerline, "com.tamsinvoll.mining.structure.Powerline", mining::structure::Structure)
void mining::structure::Powerline::__reflect(rt::ClassBuilder<mining::structure::Powerline>& b) {
  using L = mining::structure::Powerline;
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .field("lines", &L::lines)
      .field("powerplant", &L::powerplant)
      .field("_connected", &L::_connected)
      .method("getFromPoint", &L::getFromPoint)
      .method("getBounds", &L::getBounds)
      .method("createRenderer", &L::createRenderer)
      .method("addedToArea", &L::addedToArea)
      .method("removedFromArea", &L::removedFromArea)
      .method("checkStructure", &L::checkStructure)
      .method("remove", &L::remove)
      .method("update", &L::update, rt::opt(rt::Dynamic()));
}
