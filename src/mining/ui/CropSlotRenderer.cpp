/*
 * Builds the slot list's rows and answers their size. The row class is picked from the slot's
 * type, while the height comes from ListButton itself, so the list's layout and the drawn rows
 * agree.
 */
#include "mining/ui/CropSlotRenderer.hpp"

#include "mining/item/Animal.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/ui/AnimalButton.hpp"
#include "mining/ui/CropSlotRendererListButton.hpp"
#include "mining/ui/ItemRenderer.hpp"

namespace mining::ui {

CropSlotRenderer::CropSlotRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> CropSlotRenderer::create(const rt::Dynamic& item, double x, double y) {
  rt::Ref<item::CropSlot> slot = item.as<item::CropSlot>();
  // An item that is not a CropSlot becomes a null slot and falls through to ListButton, which
  // shows it as empty.
  if (rt::as<item::Animal>(slot)) return rt::create<AnimalButton>(handler_.lock(), slot, x, y);
  return rt::create<_CropSlotRenderer::ListButton>(handler_.lock(), slot, x, y);
}

void CropSlotRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double CropSlotRenderer::getWidth() { return WIDTH; }

// The item is ignored, so CropSlotList::construct can ask with null before it has any slot.
double CropSlotRenderer::getHeight(const rt::Dynamic&) { return _CropSlotRenderer::ListButton::rowHeight(); }

double CropSlotRenderer::lineHeight() { return ItemRenderer::lineHeight(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::CropSlotRenderer, "com.tamsinvoll.mining.ui.CropSlotRenderer", rt::Object)
void mining::ui::CropSlotRenderer::__reflect(rt::ClassBuilder<CropSlotRenderer>& b) {
  using R = CropSlotRenderer;
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, &R::set_handler)
      .staticMethod("lineHeight", &R::lineHeight);
  controls::ListItemRenderer::reflectOn(b);
}
