/*
 * Creates the rows of an equipment slot list and reports their size to the list. Each row is given
 * this renderer and copies the handler and the compact flag from it while being constructed, so
 * both must be set before rows are made; changing them later does not reach existing rows.
 */
#include "mining/ui/EquipmentSlotRenderer.hpp"

#include "mining/ui/EquipmentSlotRendererListButton.hpp"
#include "orvex/common/Lang.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

EquipmentSlotRenderer::EquipmentSlotRenderer(const rt::Ref<rt::Object>& handler,
                                             const rt::Ref<item::EquipmentSlots>& equipment,
                                             const rt::Ref<orvex::common::mutables::Mutable>& none, bool compact)
    : equipment(equipment), none(none), compact(compact), handler_(handler) {
  // Uses the shared text object itself, because an empty row compares pointers to tell this
  // default from a caller's own text.
  if (!this->none) this->none = orvex::common::Lang::getText("common", "none");
}

rt::Ref<platform::display::DisplayObject> EquipmentSlotRenderer::create(const rt::Dynamic& slot, double x, double y) {
  // A null datum becomes a null id, which the row treats as an unknown slot and leaves blank.
  return rt::make<_EquipmentSlotRenderer::ListButton>(rt::Ref<EquipmentSlotRenderer>(this), equipment, none,
                                                      slot.isNull() ? rt::String() : slot.toString(), x, y);
}

// Rows follow their slot themselves.
void EquipmentSlotRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

// The row sizes its background from this same value, so the drawn button and the list's layout
// agree.
double EquipmentSlotRenderer::getWidth() { return compact ? tiles::Tile::SIZE : WIDTH; }

double EquipmentSlotRenderer::getHeight(const rt::Dynamic&) { return HEIGHT; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::EquipmentSlotRenderer, "com.tamsinvoll.mining.ui.EquipmentSlotRenderer", rt::Object)
void mining::ui::EquipmentSlotRenderer::__reflect(rt::ClassBuilder<EquipmentSlotRenderer>& b) {
  using R = EquipmentSlotRenderer;
  // The last two constructor arguments are optional here too, matching the C++ defaults.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<item::EquipmentSlots>, rt::Ref<orvex::common::mutables::Mutable>, bool>(
       rt::opt(rt::Ref<orvex::common::mutables::Mutable>()), rt::opt(false))
      .property("handler", &R::get_handler, &R::set_handler)
      .field("equipment", &R::equipment)
      .field("none", &R::none)
      .field("compact", &R::compact);
  controls::ListItemRenderer::reflectOn(b);
}
