#pragma once
// The row maker of save headers that are handed over directly rather than
// read from the save store (the overwrite prompt's two copies of a slot):
// one `_StaticSaveRenderer::SaveButton` per header, reporting to `handler`
// (an ItemHandler, held weakly: the window owns its renderer). Rows are 130
// wide and 2L high (L the default font's rounded line height).

#include "controls/ListItemRenderer.hpp"
#include "mining/ui/AbstractSaveButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network {

class StaticSaveRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(StaticSaveRenderer)

  explicit StaticSaveRenderer(const rt::Ref<rt::Object>& handler);
  explicit StaticSaveRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& header, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& header) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& header) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

namespace _StaticSaveRenderer {

// One header's row: the header drawn into `inner` (at half opacity when the
// handler does not enable it), a click reported as handler.onSelect(header),
// hovering as onHover(header) / onHover(null) after the look switched.
class SaveButton : public ui::AbstractSaveButton {
 public:
  RT_CLASS(SaveButton)

  SaveButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& header, double x, double y);
  explicit SaveButton(rt::EmptyTag) : ui::AbstractSaveButton(rt::EmptyTag{}) {}

  // The header shown; also the item reported.
  rt::Dynamic header;
  rt::Ref<platform::display::Sprite> inner;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  bool onClick() override;
  void onHover(bool over) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace _StaticSaveRenderer

}  // namespace mining::network
