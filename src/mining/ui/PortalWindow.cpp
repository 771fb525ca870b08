/*
 * Builds a scrolling list of travel destinations in its constructor and carries out the journey
 * when a row is chosen. Two collectors passed to the player's getAllObjects fill a local vector,
 * which is sorted and added below any fuel recipe rows and extra rows. The two kinds of row have
 * different handlers: the window itself answers for destinations, while a RecipeHandler answers
 * for recipes and calls back into update after refuelling. Destinations are not gathered again
 * later, so the list shows the world as it was when the window opened.
 */
#include "mining/ui/PortalWindow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/Location.hpp"
#include "mining/ui/LocationRenderer.hpp"
#include "mining/ui/PortalWindowRecipeHandler.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

constexpr int32_t kTile = 16;

// The row renderer is made before the window base, so it learns its handler
// once the window stands.
rt::Ref<LocationRenderer> pendingRenderer() { return rt::make<LocationRenderer>(nullptr); }

// Counts the whole rows that fit in 100 pixels, but at least one: a height of 30 gives 3 and a
// height of 120 gives 1. A missing renderer or a height of zero also gives 1.
int32_t visibleRows(const rt::Ref<LocationRenderer>& r) {
  const double h = r ? r->getHeight(rt::Dynamic()) : 0;
  return h > 0 ? std::max(1, static_cast<int32_t>(std::floor(100 / h))) : 1;
}

int32_t roundDown(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// A missing location, label or text becomes the empty string, so compareLoc has text on both
// sides.
rt::String labelText(const rt::Ref<Location>& l) {
  rt::Ref<orvex::common::mutables::Mutable> m = l ? l->getLabel() : nullptr;
  rt::String s = m ? m->get().toStringOrNull() : rt::String();
  return s.isNull() ? rt::String("") : s;
}

// A filter answer that lets an area through: anything but null and false.
bool accepted(const rt::Dynamic& v) { return !v.isNull() && !(v.isBool() && !v.toBool()); }

}  // namespace

// Delegates so that the new renderer has a name in the other constructor, which needs it twice:
// for the base class and then for set_handler.
PortalWindow::PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title,
                           const rt::Ref<rt::Object>& container, const rt::Ref<Player>& who,
                           const rt::String& structureId, const rt::String& objectId,
                           const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
                           const rt::Ref<rt::Function>& completion, const rt::Ref<rt::Function>& areaFilter,
                           const rt::Ref<rt::Object>& fuelSource, int32_t cost)
    : PortalWindow(title, container, who, structureId, objectId, xml, vars, completion, areaFilter, fuelSource, cost,
                   pendingRenderer()) {}

PortalWindow::PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title,
                           const rt::Ref<rt::Object>& container, const rt::Ref<Player>& who,
                           const rt::String& structureId, const rt::String& objectId,
                           const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
                           const rt::Ref<rt::Function>& completion, const rt::Ref<rt::Function>& areaFilter,
                           const rt::Ref<rt::Object>& fuelSource, int32_t cost,
                           const rt::Ref<LocationRenderer>& rows)
    : controls::scroll::ScrollWindow(container, Main::window_factory, rows, visibleRows(rows), 1),
      fuelable(fuelSource),
      fuelCost(cost) {
  const rt::Ref<rt::Object> self(this);
  rows->set_handler(self);

  // The traveller's body, for the "already there" tests.
  auto body = rt::make<platform::geom::Rectangle>();
  rt::Ref<rt::Object> here = who ? rt::Ref<rt::Object>(who->getArea()) : nullptr;
  if (who) {
    body->x = who->xPos;
    // yTile is the top of the traveller's base tile, so the body is measured up from that tile's
    // bottom edge. With yTile 160 and height 28, y is 148 and the bottom is 176.
    body->y = who->yTile + kTile - who->_height;
    body->width = who->_width;
    body->height = who->_height;
  }
  const double width = who ? who->_width : 0;

  std::vector<rt::Ref<Location>> found;
  // Both collectors capture the constructor's locals by reference, so they must not be called
  // after getAllObjects returns. This one answers false to refuse an area and true to accept it,
  // even when no structure in it matches.
  auto areaCollector = rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
    rt::Ref<world::Area> area = rt::arg(a, 0).as<world::Area>();
    if (!area) return rt::Dynamic(false);
    if (areaFilter && !accepted(rt::callFunction(rt::Dynamic(areaFilter), {rt::Dynamic(area)})))
      return rt::Dynamic(false);
    if (!structureId.isNull() && area->structures) {
      auto list = area->getStructuresById(structureId);
      for (const rt::Ref<structure::Structure>& s : *list) {
        if (!s || !s->info) continue;
        // Overlap counts only within the same area, because positions in different areas may
        // coincide.
        const bool at = here && s->getArea().get() == here.get() && body->intersects(*s->getInnerBounds(true));
        // A structure at x 320 that is 48 wide gives a 16 wide traveller x 320 + 24 - 8 = 336, and
        // yPos 160 gives row 10. canFunction() stands where a world object below passes a plain
        // true.
        found.push_back(rt::make<Location>(area, roundDown(s->xPos + s->info->width * 0.5 - width * 0.5),
                                           roundDown(s->yPos / double(kTile)), s->canFunction(), at, s->name));
      }
    }
    return rt::Dynamic(true);
  });
  auto objectCollector = rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
    rt::Ref<world::Object> o = rt::arg(a, 0).as<world::Object>();
    // A null objectId matches nothing, so a window for structures alone gathers no objects.
    if (!o || objectId.isNull() || !o->info || o->info->id != objectId) return rt::Dynamic();
    rt::Ref<world::Area> area = o->getArea();
    rt::Ref<platform::geom::Rectangle> b = o->getBounds();
    const double bx = b->x, bw = b->width;
    const bool at = here && area && area.get() == here.get() && body->intersects(*b);
    found.push_back(rt::make<Location>(area, roundDown(bx + bw * 0.5 - width * 0.5),
                                       roundDown(o->yTile / double(kTile)), true, at, rt::String()));
    return rt::Dynamic();
  });
  if (who) who->getAllObjects(objectCollector, areaCollector);

  // A structure that burns the fuel offers its fuel recipes first.
  if (auto station = rt::as<structure::Structure>(fuelable)) {
    structure::IFuelable* fuel = structure::IFuelable::of(fuelable);
    rt::Ref<item::BaseInventory> inv = who ? who->getInv(true) : nullptr;
    // The handler reads this window's `fuelable` while it is being built, so that field has to be
    // set already, as the initializer list does.
    auto handler = rt::make<_PortalWindow::RecipeHandler>(rt::Ref<PortalWindow>(this), inv);
    recipeHandler = handler;
    recipeRenderer = rt::make<RecipeRenderer>(handler, inv, fuel ? fuel->getFuelName() : rt::String(), rt::String(),
                                              static_cast<int32_t>(ROW_WIDTH));
    if (station->info && who) {
      const rt::Dynamic it(CraftingWindow::getRecipes(rt::Ref<rt::Object>(who), station->info->xml));
      while (Iteration::hasNext(it)) list->addMixedItem(Iteration::next(it), recipeRenderer);
    }
  }

  // The cost is included only when the traveller's "coins" storage has a maximum above zero.
  bool includeCost = false;
  if (who)
    if (rt::Ref<item::Storage> coins = who->getStorage(rt::String("coins"))) includeCost = coins->cached_max_value > 0;
  // The pane is made after the recipe rows, so `details` is null until here and handlers must
  // check it. It has to exist before addAdditional, which receives it.
  details = rt::make<details::RecipeDetails>(includeCost);
  details->set_x(getWidth() - 4);
  addChild(details);

  if (xml)
    CraftingList::addAdditional(list, details, ROW_WIDTH, xml->elementPathsNamed(rt::String("listItem")),
                                vars ? vars->get(rt::String("this")).as<rt::Object>() : nullptr, nullptr, vars);

  // std::sort is not stable, so destinations with equal labels may come in any order.
  std::sort(found.begin(), found.end(),
            [](const rt::Ref<Location>& a, const rt::Ref<Location>& b) { return compareLoc(a, b) < 0; });
  for (const auto& l : found) addItem(rt::Dynamic(l));

  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), title, getWidth(), 0, 100, 16);

  player = who;
  onComplete = completion;
}

// Reduces the comparison to -1, 0 or 1. Capitals sort before small letters, as bytes do: "Zoo"
// comes before "apple".
int32_t PortalWindow::compareLoc(const rt::Ref<Location>& a, const rt::Ref<Location>& b) {
  const int c = labelText(a).std().compare(labelText(b).std());
  return c > 0 ? 1 : c == 0 ? 0 : -1;
}

bool PortalWindow::isEnabled(const rt::Dynamic& location) {
  rt::Ref<Location> l = location.as<Location>();
  return l && l->enabled;
}

void PortalWindow::onHover(const rt::Dynamic&) {}

void PortalWindow::onSelect(const rt::Dynamic& location) {
  rt::Ref<Location> l = location.as<Location>();
  // The first journey closes the window; a choice during the fade is none.
  if (!l || l->at || travelled_) return;
  // Keeps the window alive to the end of the method, even if the callback or close drops the last
  // other reference.
  rt::Ref<PortalWindow> hold(this);
  structure::IFuelable* fuel = structure::IFuelable::of(fuelable);
  // Fuel is tested before power, so a destination failing both shows the fuel warning. Without a
  // fuel source the journey costs nothing.
  if (fuel && fuel->getFuel() < fuelCost) {
    rt::String name = fuel->getFuelName();
    if (name.isNull()) name = rt::String("fuel");
    if (player) player->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), name)));
    return;
  }
  if (!l->enabled) {
    if (player)
      player->showWarning(
          rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), rt::String("not_powered"))));
    return;
  }
  // Set before the callback, so a choice made from inside it is refused too. The refusals above
  // leave it clear, and the player can refuel and choose again.
  travelled_ = true;
  if (fuel) fuel->useFuel(fuelCost);
  if (onComplete)
    rt::callFunction(rt::Dynamic(onComplete),
                     {rt::Dynamic(l->area), rt::Dynamic(l->xPos), rt::Dynamic(l->tile_y * kTile)});
  close();
}

// RecipeHandler::fuelAdded calls this once fuel has gone in, since the inventory has changed by
// then.
void PortalWindow::update() {
  if (!recipeRenderer || !list || !list->list) return;
  const rt::Ref<controls::ListGrid>& grid = list->list;
  for (int32_t i = 0; i < grid->get_numChildren(); ++i) recipeRenderer->update(grid->getChildAt(i), rt::Dynamic());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PortalWindow, "com.tamsinvoll.mining.ui.PortalWindow", controls::scroll::ScrollWindow)
void mining::ui::PortalWindow::__reflect(rt::ClassBuilder<PortalWindow>& b) {
  using C = PortalWindow;
  // The default of 1 belongs to the last parameter, fuelCost. The private constructor taking a
  // renderer is not registered.
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Object>, rt::Ref<Player>, rt::String, rt::String,
         rt::Ref<orvexfl::IXml>, rt::Ref<rt::DynStringMap>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::Ref<rt::Object>, int32_t>(rt::opt(1))
      .implements(controls::ItemHandler::__staticClass())
      .field("player", &C::player)
      .field("onComplete", &C::onComplete)
      .field("fuelable", &C::fuelable)
      .field("fuelCost", &C::fuelCost)
      .field("recipeRenderer", &C::recipeRenderer)
      .field("recipeHandler", &C::recipeHandler)
      .field("details", &C::details)
      .staticMethod("compareLoc", &C::compareLoc)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("update", &C::update);
}
