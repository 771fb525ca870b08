/*
 * Fills a crop slot row from the animal in the slot and drops its bar once the animal is grown.
 * Icon and label both go through animalOf, so they describe the same item, and construct and
 * update apply the same test on ratio().
 */
#include "mining/ui/AnimalButton.hpp"

#include "mining/item/Animal.hpp"
#include "mining/item/Item.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui {

namespace {

// Null both for a slot that is not an Animal and for an animal without an item; either way the row
// reads as empty.
rt::Ref<item::Item> animalOf(const rt::Ref<item::CropSlot>& slot) {
  auto animal = rt::as<item::Animal>(slot);
  return animal ? animal->getItem() : nullptr;
}

}  // namespace

void AnimalButton::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CropSlot>& slot, double x,
                             double y) {
  // The base has to run first, since progress is used right after without a null check.
  ListButton::construct(handler, slot, x, y);
  if (ratio() == 1) progress->set_visible(false);
}

rt::Ref<platform::display::DisplayObject> AnimalButton::getIcon() {
  rt::Ref<item::Item> it = animalOf(crop);
  if (!it || !it->info) return nullptr;
  return item::Item::_createIcon(it->info, 0, it->getNameStr(), nullptr);
}

rt::Ref<orvex::common::mutables::Mutable> AnimalButton::getText() {
  rt::Ref<item::Item> it = animalOf(crop);
  if (!it || !it->name) return orvex::common::Lang::getText("common", "empty");
  return it->name;
}

void AnimalButton::update(const rt::Ref<rt::Event>& event) {
  if (ratio() == 1) {
    progress->set_visible(false);
    return;
  }
  ListButton::update(event);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AnimalButton, "com.tamsinvoll.mining.ui.AnimalButton",
            mining::ui::_CropSlotRenderer::ListButton)
void mining::ui::AnimalButton::__reflect(rt::ClassBuilder<AnimalButton>& b) {
  using A = AnimalButton;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::CropSlot>, double, double>()
      .method("getIcon", &A::getIcon)
      .method("getText", &A::getText)
      .method("update", &A::update);
}
