#pragma once
// One row of an item-definition list: a label-skin button (84 by one line)
// showing the definition's icon and name, or the "none" text (black,
// centred) for the null row. Clicking reports the definition (or null) to
// the handler's onSelect; hovering reports onHover(definition), leaving the
// row onHover(null). The content is drawn at full opacity while the handler
// answers isEnabled, else at half.

#include "controls/Button.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {
class ItemInfoRenderer;
}

namespace mining::ui::_ItemInfoRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<ItemInfoRenderer>& renderer, const rt::Ref<item::ItemInfo>& item, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  // The list's handler, reached weakly (the row is inside the list's window).
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<platform::display::Sprite> text;
  rt::Ref<item::ItemInfo> item;

  void onHover(bool over) override;
  bool onClick() override;
  void updateEnabled();

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui::_ItemInfoRenderer
