#pragma once
// One row of an item list (made by ItemRenderer): a label-skinned button as
// wide and high as the renderer's cells showing the entry's icon, name and
// element mark (through ItemRenderer.addItem on `text` at (1, 0)) and its
// count, right-aligned in 82 pixels from x 1, unless the item or its
// category hides counts. The empty row (null data) shows the renderer's
// `noneItem`, else its `none` text centred.
//
// `text` holds everything shown and is dimmed to alpha 0.5 while the
// handler answers isEnabled(item) false. A click reports onSelect(item);
// hovering onHover(item), leaving onHover(null). The handler (the window) is
// held weakly; with it gone the row is disabled and reports nothing.

#include "controls/Button.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ItemRenderer;

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<ItemRenderer>& renderer, const rt::Dynamic& data, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<orvex::common::mutables::Mutable> count;  // null: the row shows no count
  rt::Ref<platform::display::Sprite> text;
  rt::Dynamic item;  // an ItemParent, or null
  rt::Ref<orvex::common::mutables::Mutable> none;
  rt::Dynamic noneItem;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  bool onClick() override;
  void onHover(bool over) override;
  void updateEnabled();

  // Whether a row of the definition shows its count: the definition's own
  // "showCount" attribute when present (anything but "false" shows), else
  // its category's showCount (no category: shown).
  static bool showsCount(const rt::Dynamic& definition);

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
