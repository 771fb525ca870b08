/*
 * Gives the one-button rows the same size whatever item they are asked about, so a subclass has
 * only its button to supply.
 */
#include "mining/ui/VehicleEquipmentRowRenderer.hpp"

#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/VehicleEquipment.hpp"

namespace mining::ui {

void VehicleEquipmentRowRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double VehicleEquipmentRowRenderer::getWidth() { return VehicleEquipment::ROW_WIDTH; }

double VehicleEquipmentRowRenderer::getHeight(const rt::Dynamic&) { return ItemRenderer::lineHeight(); }

}  // namespace mining::ui
