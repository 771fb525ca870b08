#pragma once
// The row factory of lists of localized strings: each row is a button one
// default-font line high and `width` wide, labelled with the row id's text
// in `section` (or, with a null section, the id itself); clicking a row
// calls `handler.onSelect(id)`. The handler (an ItemHandler, usually the
// window listing the rows) is held weakly: the window owns its renderer.
//
// mutableFromId(section, id): with a null section a constant text holding
// id; otherwise the text reference id resolves to (a ">>" literal, a
// "section.id" reference, a template), else the text `id` of `section`.
//
// Rows are StringButtons: a click reports onSelect(id), hovering
// onHover(id).

#include "controls/ListItemRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class StringRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(StringRenderer)

  StringRenderer(const rt::String& section, const rt::Ref<rt::Object>& handler, double width = 80);

  rt::String section;
  double width = 80;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& id, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& id) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& id) override;

  static rt::Ref<orvex::common::mutables::Mutable> mutableFromId(const rt::String& section, const rt::String& id);

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
