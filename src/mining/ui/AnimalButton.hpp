#pragma once
// The row of an animal slot in the crop slot list: a crop slot row whose
// icon and label are the animal's, as an item (its icon without a
// durability display, and its observable name, so renaming the animal
// relabels the row); an empty slot shows the "empty" text of "common" and
// no icon. The level bar (maturity against the item type's durability) is
// also hidden while the animal is fully grown, and an update at full
// maturity only hides it.

#include "mining/item/CropSlot.hpp"
#include "mining/ui/CropSlotRendererListButton.hpp"

namespace mining::ui {

class AnimalButton : public _CropSlotRenderer::ListButton {
 public:
  RT_CLASS(AnimalButton)

  AnimalButton() = default;
  explicit AnimalButton(rt::EmptyTag) {}
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CropSlot>& crop, double x, double y);

  rt::Ref<platform::display::DisplayObject> getIcon() override;
  rt::Ref<orvex::common::mutables::Mutable> getText() override;
  void update(const rt::Ref<rt::Event>& event) override;
};

}  // namespace mining::ui
