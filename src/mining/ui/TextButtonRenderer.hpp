#pragma once
// The row factory whose rows are skinned push buttons (TextButton) `width`
// wide, spaced by `pad_x` across and `pad_y` down (pad_y below 0 takes
// pad_x). A row's label: with a null section the id itself; otherwise the
// text reference the id resolves to, else, for an id holding a ".", the
// text after its last "." in the section named before it, else the id in
// `section`. A click calls the handler's member "onSelect" (read by name
// when the row is made) with the row's id; a handler without one makes the
// click do nothing. A null id makes no row. Hovers are not reported.
// The handler is held weakly.

#include "controls/ListItemRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class TextButtonRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(TextButtonRenderer)

  TextButtonRenderer(const rt::String& section, const rt::Ref<rt::Object>& handler, double width, double pad_x,
                     double pad_y = -1);

  rt::String section;
  double width = 0;
  double pad_x = 0;
  double pad_y = 0;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& id, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& id) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& id) override;

  // The label of a row id, as described above.
  rt::Ref<orvex::common::mutables::Mutable> labelOf(const rt::String& id);

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
