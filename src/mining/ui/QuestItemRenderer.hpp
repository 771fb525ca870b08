#pragma once
// The row maker of the quest log: one row button (ui.QuestButton) per
// quest, 90 wide and one default-font line high (floor(line height + 0.5));
// rows never change once made (`update` does nothing). The handler the rows
// report to (the log) is held weakly.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class QuestItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(QuestItemRenderer)

  static constexpr double WIDTH = 90;

  explicit QuestItemRenderer(const rt::Ref<rt::Object>& handler);
  explicit QuestItemRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& quest, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& quest) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& quest) override;

  // floor(the default font's line height + 0.5); 0 without a font.
  static double rowHeight();

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
