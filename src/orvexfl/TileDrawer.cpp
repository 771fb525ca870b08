/*
 * Routes a tile call on an untyped value down one of three paths: null ends it at once with
 * nothing drawn or a size of 0, a value that casts to the interface gets a virtual call, and
 * anything else is called by member name through reflection.
 */
#include "orvexfl/TileDrawer.hpp"

#include "orvexfl/TileLayer.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl {

namespace {

// A null answer means the value does not implement the interface; the callers test for it to
// choose the call by name.
TileDrawer* drawerOf(const rt::Dynamic& d) { return rt::CastCache::cast<TileDrawer>(d.object()); }

}  // namespace

void TileDrawer::renderAny(const rt::Dynamic& drawer, rt::Function* neighbors, TileLayer* layer, double x, double y,
                           int32_t col, int32_t row) {
  if (drawer.isNull()) return;
  if (TileDrawer* t = drawerOf(drawer)) return t->renderTile(neighbors, layer, x, y, col, row);
  // The boxed arguments keep the order of renderTile, so both paths hand a drawer the same six
  // values.
  rt::Reflect::callField(drawer, rt::Atom("render"),
                         {rt::Dynamic(rt::Ref<rt::Function>(neighbors)), rt::Dynamic(rt::Ref<TileLayer>(layer)),
                          rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(col), rt::Dynamic(row)});
}

int32_t TileDrawer::widthOf(const rt::Dynamic& drawer, int32_t col, int32_t row) {
  if (drawer.isNull()) return 0;
  if (TileDrawer* t = drawerOf(drawer)) return t->drawerWidth(col, row);
  // A by-name answer arrives untyped and is converted, so both paths end in a plain integer.
  return rt::Reflect::callField(drawer, rt::Atom("getTileWidth"), {rt::Dynamic(col), rt::Dynamic(row)}).toInt();
}

int32_t TileDrawer::heightOf(const rt::Dynamic& drawer, int32_t col, int32_t row) {
  if (drawer.isNull()) return 0;
  if (TileDrawer* t = drawerOf(drawer)) return t->drawerHeight(col, row);
  return rt::Reflect::callField(drawer, rt::Atom("getTileHeight"), {rt::Dynamic(col), rt::Dynamic(row)}).toInt();
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::TileDrawer, "com.tamsinvoll.orvexfl.TileDrawer", rt::Object)
void orvexfl::TileDrawer::__reflect(rt::ClassBuilder<TileDrawer>&) {}
