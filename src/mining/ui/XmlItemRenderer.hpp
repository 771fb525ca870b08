#pragma once
// The row factory of rows described by XML elements (extra rows of recipe
// lists, scripted choices): each row is a ui.XmlButton showing the
// element's "title" (a text reference; else its "name", else its id) and,
// when chosen, running the element's script with the renderer's variables,
// then calling the completion function. Hovering shows the element's
// "description" in the details pane when one is given.
//
// Interim: rows are one line of `width`; the script is the element's
// "script" attribute (a failure is traced as "Script Error: " like other
// script attributes); no icons, no enabled scripts, no counts. The owner
// and the details pane are held weakly; rows keep their renderer.

#include <cstdint>

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

namespace details {
class RecipeDetails;
}

class XmlItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(XmlItemRenderer)

  XmlItemRenderer(double width, const rt::Ref<rt::Object>& owner, const rt::Ref<details::RecipeDetails>& details,
                  const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& variables);
  explicit XmlItemRenderer(rt::EmptyTag) {}

  double width = 0;
  rt::Ref<rt::Function> onComplete;
  rt::Ref<rt::DynStringMap> variables;

  rt::Ref<rt::Object> get_owner() const { return owner_.lock(); }
  rt::Ref<details::RecipeDetails> get_details() const { return details_.lock(); }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  void updateRow(const rt::Ref<platform::display::DisplayObject>& row);
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // Runs a row's script, then the completion function.
  void run(const rt::Dynamic& element);

 private:
  rt::WeakRef<rt::Object> owner_;
  rt::WeakRef<details::RecipeDetails> details_;
};

}  // namespace mining::ui
