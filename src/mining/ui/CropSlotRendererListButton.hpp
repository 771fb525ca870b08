#pragma once
// One row of the crop slot list: 104 pixels wide, 2h high (h the default
// font's line height, rounded). Built in two steps (rt::create) so that
// construction reaches a subclass's label (AnimalButton).
//
// First line: an optional icon at (2, 0) (`getIcon`; crop rows have none)
// and the label (`getText`: the crop's "structure" text, or "empty" of
// "common" without a definition), black, half size, at x 19 after an icon,
// else 2, and y round(h / 4). Second line, at y h: the products of the
// slot's definition (`drawInfo`), each an item icon from x 6, 32 apart,
// with its count or count range centred in the 16 pixels after the icon; a
// product naming no item is left out and takes no room. Bottom edge: a
// 2-pixel level bar (colour 0x6A4909, no border) of percent / capacity,
// hidden while the level is 0.
//
// While on the stage the row follows its slot: "update_crop" redraws the
// content (not the bar), "update_percent" the bar (at once, no animation)
// and the content's opacity (full while the handler answers isEnabled, else
// half). Joining the stage drops the old registrations first, so a row
// added twice listens once; leaving it drops them all.
//
// Clicking reports onSelect(slot) to the handler; hovering onHover(slot),
// leaving the row onHover(null).

#include "controls/Button.hpp"
#include "controls/ProgressBar.hpp"
#include "mining/item/CropSlot.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {
class CropInfo;
}  // namespace mining::item

namespace mining::ui::_CropSlotRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  static constexpr double WIDTH = 104;
  static constexpr int32_t BAR_COLOR = 0x6A4909;

  // Blank; `construct(handler, crop, x, y)` builds it.
  ListButton() = default;
  explicit ListButton(rt::EmptyTag) {}
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CropSlot>& crop, double x, double y);

  // Fields, in declaration order.
  rt::Ref<item::CropSlot> crop;
  // The list's handler, reached weakly (the row is inside the list's window).
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<platform::display::Sprite> text;
  rt::Ref<orvexfl::TextSprite> _text;
  rt::Ref<platform::display::DisplayObject> icon;
  rt::Ref<controls::ProgressBar> progress;

  void onHover(bool over) override;
  bool onClick() override;
  virtual rt::Ref<platform::display::DisplayObject> getIcon();
  virtual rt::Ref<orvex::common::mutables::Mutable> getText();
  // The level bar and the opacity (the slot's "update_percent").
  virtual void update(const rt::Ref<rt::Event>& event);

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // Redraws the icon, the label and the products (the slot's "update_crop").
  void updateCrop(const rt::Ref<rt::Event>& event);
  // The products of a definition, drawn into sprite; nothing for null.
  static void drawInfo(const rt::Ref<platform::display::DisplayObjectContainer>& sprite,
                       const rt::Ref<item::CropInfo>& info);

  // percent / capacity of the slot, in floating point (0 without a slot).
  double ratio() const;
  // The default font's line height, rounded.
  static double lineHeight();
  // The top of the products line: under the slot's icon (a tile high, on
  // the animal rows), which a line height alone would not clear; and the
  // row's height, the products line one line high under it.
  static double productTop();
  static double rowHeight();

 protected:
  void updateAlpha();

 private:
  rt::WeakRef<rt::Object> handler_;
  rt::Subscription cropSub_, percentSub_;
};

}  // namespace mining::ui::_CropSlotRenderer
