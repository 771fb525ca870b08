/*
 * Builds one compound drawable from two factory panels, pushing each panel and its position in
 * step so that both share an index.
 */
#include "mining/ui/TwoPanelFrame.hpp"

#include <algorithm>

#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

rt::Ref<rt::Object> TwoPanelFrame::make(const rt::Ref<rt::Object>& factory, double leftWidth, double rightWidth,
                                        double height) {
  if (!factory) rt::throwString("Null Object Reference");
  auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get());
  // The typed call is used when the cast succeeds; otherwise create is looked up by name through
  // reflection.
  auto panel = [&](double w) -> rt::Ref<rt::Object> {
    if (f) return f->create(w, height);
    return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(height)})
        .as<rt::Object>();
  };
  auto compound = rt::make<orvexfl::CompoundDrawable>();
  compound->drawables->push(panel(leftWidth));
  compound->points->push(rt::make<platform::geom::Point>(0, 0));
  compound->drawables->push(panel(rightWidth));
  compound->points->push(rt::make<platform::geom::Point>(leftWidth - 1, 0));
  // For widths 200 and 150 the right panel starts at 199 and the compound is 349 wide; max matters
  // only when rightWidth is below 1.
  compound->width = std::max(leftWidth, leftWidth - 1 + rightWidth);
  compound->height = height;
  return compound;
}

}  // namespace mining::ui
