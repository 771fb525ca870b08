#include "mining/ui/PortalWindow.hpp"

#include <algorithm>
#include <unordered_map>

#include "mining/Player.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/ChoiceRows.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"

namespace mining::ui {

namespace {

constexpr int32_t kRowsPerColumn = 10;

// The tile of a pixel coordinate (rounded down, also left of 0).
int32_t tileOf(int32_t pixel) { return pixel >= 0 ? pixel / 16 : -((-pixel + 15) / 16); }
constexpr double kRowWidth = 120;

const rt::String& noneId() {
  static const rt::String s("\x01none");
  return s;
}

rt::Ref<rt::DynArray> labelsOf(const std::vector<PortalWindow::Destination>& list) {
  auto ids = rt::make<rt::DynArray>();
  for (const auto& d : list) ids->push(rt::Dynamic(d.label));
  if (ids->length() == 0) ids->push(rt::Dynamic(noneId()));
  return ids;
}

int32_t columnsFor(size_t n) {
  const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(n));
  return (rows + kRowsPerColumn - 1) / kRowsPerColumn;
}

int32_t rowsFor(size_t n) {
  const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(n));
  return std::min(rows, kRowsPerColumn);
}

rt::String text(const rt::Ref<orvex::common::mutables::Mutable>& m) {
  return m ? m->get().toStringOrNull() : rt::String();
}

// The section-less rows show their id as it stands; the empty list's row
// shows "none" of "common".
rt::Ref<rt::DynArray> shownLabels(const rt::Ref<rt::DynArray>& ids) {
  auto shown = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < ids->length(); ++i) {
    const rt::String id = ids->get(i).toStringOrNull();
    if (id == noneId())
      shown->push(rt::Dynamic(text(orvex::common::Lang::getText(rt::String("common"), rt::String("none")))));
    else
      shown->push(rt::Dynamic(id));
  }
  return shown;
}

}  // namespace

std::vector<PortalWindow::Destination> PortalWindow::gather(const rt::Ref<rt::Object>& player,
                                                            const rt::String& structureId,
                                                            const rt::String& objectId,
                                                            const rt::Ref<rt::Function>& areaFilter) {
  std::vector<Destination> out;
  rt::Ref<world::Areas> registry;
  if (auto p = rt::as<Player>(player)) registry = p->areas;
  if (!registry) registry = world::Areas::local();
  if (!registry || !registry->map) return out;
  for (const rt::Ref<world::Area>& area : registry->map->values()) {
    if (!area) continue;
    if (areaFilter && !(rt::callFunction(rt::Dynamic(areaFilter), {rt::Dynamic(area)}) == rt::Dynamic(true))) continue;
    const rt::String areaName = text(area->getDisplay());
    if (!structureId.isNull() && area->structures) {
      const auto found = area->getStructuresById(structureId);
      for (const rt::Ref<structure::Structure>& s : *found) {
        if (!s) continue;
        Destination d;
        d.area = area;
        d.x = tileOf(s->xPos);
        d.y = tileOf(s->yPos);
        d.label = !s->name.isNull() && s->name.length() > 0 ? s->name : areaName;
        out.push_back(std::move(d));
      }
    }
    if (!objectId.isNull() && area->objects) {
      const auto found = area->getObjectsById(objectId);
      for (const rt::Ref<world::Object>& o : *found) {
        if (!o) continue;
        Destination d;
        d.area = area;
        d.x = tileOf(o->xPos);
        d.y = tileOf(o->yTile);
        d.label = areaName;
        out.push_back(std::move(d));
      }
    }
  }
  // A label shown twice names its place too, so two rows never read alike.
  std::unordered_map<std::string, int32_t> seen;
  for (const auto& d : out) ++seen[d.label.std()];
  for (auto& d : out) {
    if (seen[d.label.std()] > 1 || d.label.isNull())
      d.label = (d.label.isNull() ? rt::String("") : d.label) + rt::String(" (") + rt::String(std::to_string(d.x)) +
                rt::String(", ") + rt::String(std::to_string(d.y)) + rt::String(")");
  }
  // Still alike (two destinations on one tile): number them.
  std::unordered_map<std::string, int32_t> count;
  for (auto& d : out) {
    const int32_t n = ++count[d.label.std()];
    if (n > 1) d.label = d.label + rt::String(" #") + rt::String(std::to_string(n));
  }
  return out;
}

PortalWindow::PortalWindow(const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Object>& parent,
                           const rt::Ref<rt::Object>& player, const rt::String& structureId,
                           const rt::String& objectId, const rt::Ref<orvexfl::XmlPath>& element,
                           const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Function>& onSelect,
                           const rt::Ref<rt::Function>& areaFilter, const rt::Ref<rt::Object>& fuelable,
                           int32_t fuelCost)
    : PortalWindow(gather(player, structureId, objectId, areaFilter), title, parent, player, structureId, objectId,
                   element, vars, onSelect, areaFilter, fuelable, fuelCost) {}

PortalWindow::PortalWindow(std::vector<Destination>&& found, const rt::Ref<orvex::common::mutables::Mutable>& title,
                           const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player,
                           const rt::String& structureId, const rt::String& objectId,
                           const rt::Ref<orvexfl::XmlPath>& element, const rt::Ref<rt::DynStringMap>& vars,
                           const rt::Ref<rt::Function>& onSelect, const rt::Ref<rt::Function>& areaFilter,
                           const rt::Ref<rt::Object>& fuelable, int32_t fuelCost)
    : controls::ListWindow(parent, Choice::frameFactory(),
                           ChoiceRows::pendingRenderer(rt::String(),
                                                       Choice::measure(rt::String(), shownLabels(labelsOf(found)),
                                                                       kRowWidth)),
                           rowsFor(found.size()), columnsFor(found.size()), true, true, true, 0.5, 0.5),
      title(title),
      structureId(structureId),
      objectId(objectId),
      element(element),
      vars(vars),
      onDestination(onSelect),
      areaFilter(areaFilter),
      fuelCost(fuelCost),
      player_(player),
      fuelable_(fuelable),
      paysFuel_(structure::IFuelable::of(fuelable) != nullptr),
      destinations_(std::move(found)) {
  ChoiceRows::adoptRenderer(rt::Ref<rt::Object>(this));
  ids = labelsOf(destinations_);
  auto shown = shownLabels(ids);
  for (int32_t i = 0; i < shown->length(); ++i) addItem(shown->get(i));
  if (title) InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this), title, __width);
}

int32_t PortalWindow::indexOf(const rt::Dynamic& id) const {
  const rt::String label = id.toStringOrNull();
  for (size_t i = 0; i < destinations_.size(); ++i)
    if (destinations_[i].label == label) return static_cast<int32_t>(i);
  return -1;
}

void PortalWindow::refuse() {
  static const rt::String kWarning("warning"), kFuel("fuel");
  orvexfl::adv::sound::Sound::play(kWarning);
  if (rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
    rt::make<orvexfl::ui::Popup>(128, 52, 0, orvex::common::Lang::getText(kWarning, kFuel), 0xFF2222);
}

void PortalWindow::onSelect(const rt::Dynamic& id) {
  if (chosen_) return;
  const int32_t i = indexOf(id);
  if (i < 0) return;
  rt::Ref<PortalWindow> hold(this);
  const Destination& d = destinations_[static_cast<size_t>(i)];
  rt::Ref<world::Area> area = d.area.lock();
  if (!area) {
    refuse();
    return;
  }
  if (fuelCost > 0 && paysFuel_) {
    // The holder that pays may have gone while the list was open (taken
    // down, unloaded): then there is nothing to pay with and no journey.
    rt::Ref<rt::Object> holder = fuelable_.lock();
    structure::IFuelable* fuel = holder ? structure::IFuelable::of(holder) : nullptr;
    if (!fuel || fuel->getUsableFuel() < fuelCost) {
      refuse();
      return;
    }
    fuel->useFuel(fuelCost);
  }
  chosen_ = true;
  const int32_t x = d.x, y = d.y;
  if (rt::Ref<rt::Function> f = std::exchange(onDestination, nullptr))
    rt::callFunction(rt::Dynamic(f), {rt::Dynamic(area), rt::Dynamic(x), rt::Dynamic(y)});
  close();
}

void PortalWindow::onHover(const rt::Dynamic&) {}

bool PortalWindow::isEnabled(const rt::Dynamic& id) { return indexOf(id) >= 0; }

void PortalWindow::onCancel() {
  if (!chosen_) close();
}

bool PortalWindow::choose(int32_t i) {
  if (!ids || i < 0 || i >= ids->length() || chosen_) return false;
  onSelect(ids->get(i));
  return chosen_;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PortalWindow, "com.tamsinvoll.mining.ui.PortalWindow", controls::ListWindow)
void mining::ui::PortalWindow::__reflect(rt::ClassBuilder<PortalWindow>& b) {
  using C = PortalWindow;
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::String, rt::String,
         rt::Ref<orvexfl::XmlPath>, rt::Ref<rt::DynStringMap>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         rt::Ref<rt::Object>, int32_t>()
      .implements(controls::ItemHandler::__staticClass())
      .field("title", &C::title)
      .field("structureId", &C::structureId)
      .field("objectId", &C::objectId)
      .field("element", &C::element)
      .field("vars", &C::vars)
      .field("onDestination", &C::onDestination)
      .field("areaFilter", &C::areaFilter)
      .field("fuelCost", &C::fuelCost)
      .field("ids", &C::ids)
      .method("getPlayer", &C::getPlayer)
      .method("getFuelable", &C::getFuelable)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("onCancel", &C::onCancel)
      .method("choose", &C::choose);
}
