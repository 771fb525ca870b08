#pragma once
// The empty entry a detail pane holds while it shows a block of text: no
// name, icon or element, and no information lines (addInfo returns its y).

#include "mining/item/InfoItem.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class TextItem : public rt::Object, public item::InfoItem {
 public:
  RT_CLASS(TextItem)

  TextItem() = default;

  rt::Dynamic getName() override { return rt::Dynamic(); }
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
  rt::Dynamic getElement() override { return rt::Dynamic(); }
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>&, double, double, double y) override {
    return y;
  }
};

}  // namespace mining::ui
