#pragma once
// The row maker of the save-slot lists: one CloudSaveButton per slot index,
// reporting to the renderer's handler (the list, held weakly). Its rows are
// 2L high; it reports `width` as its column pitch (130 unless given; the
// lists with icon buttons pass 170 / 3), while the buttons themselves are
// always 130 wide.

#include "controls/ListItemRenderer.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class SaveRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(SaveRenderer)

  explicit SaveRenderer(const rt::Ref<rt::Object>& handler, double width = 130);
  explicit SaveRenderer(rt::EmptyTag) {}

  double width = 130;
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& slot, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& slot) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& slot) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
