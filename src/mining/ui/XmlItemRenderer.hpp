#pragma once
// The row maker of lists whose items are XML elements (the extra rows of the
// crafting lists, and any scroll list): each row is a ui.XmlButton of
// `width` x the row's height ("height" of the element, else the default
// line height rounded half up), whose scripts ("enabled", "fail", the
// "if" of option values, "count" and "of") run against `vars`, shared by
// all rows of the renderer. Row scripts see the list's owner `obj` as
// "this". `update(row)` recomputes a row's enabled state.
//
// The details pane shows the hovered row's tooltip; `onComplete` is called
// after a row's click script has finished.

#include "controls/ListItemRenderer.hpp"
#include "mining/ui/Details.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class XmlItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(XmlItemRenderer)

  // (width, obj, details, onComplete, vars); a null map becomes a new one.
  XmlItemRenderer(double width, const rt::Dynamic& obj, const rt::Ref<Details>& details,
                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars);
  explicit XmlItemRenderer(rt::EmptyTag) {}

  // Fields, in declaration order.
  double width = 0;
  rt::Dynamic obj;
  rt::Ref<Details> details;
  rt::Ref<rt::Function> onComplete;
  rt::Ref<rt::DynStringMap> vars;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;
};

}  // namespace mining::ui
