#pragma once
// The row factory of the crop slot list: an AnimalButton for an animal slot,
// a crop slot row (_CropSlotRenderer.ListButton) for any other slot. Every
// row is 104 pixels wide and a tile plus a default-font line high (its
// products line under the slot's icon), whatever the slot; rows follow their slot themselves, so
// `update` does nothing. The handler (the slot list, an ItemHandler) is held
// weakly, as are the rows' links to it.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class CropSlotRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(CropSlotRenderer)

  explicit CropSlotRenderer(const rt::Ref<rt::Object>& handler);
  CropSlotRenderer() = default;

  static constexpr double WIDTH = 104;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // The default font's line height, rounded (0 while no font is set).
  static double lineHeight();

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
