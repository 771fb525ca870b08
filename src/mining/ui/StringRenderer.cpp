/*
 * Turns row ids into label buttons for a scrolled list. create resolves an id to an observable
 * text through mutableFromId and hands the button both the text and the id, so the label can
 * change while the reported id stays. The static lookups hold no state, and TextButtonRenderer
 * shares the first of them.
 */
#include "mining/ui/StringRenderer.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::ui {

StringRenderer::StringRenderer(const rt::String& section, const rt::Ref<rt::Object>& handler, double width)
    : section(section), width(width), handler_(handler) {}

rt::Ref<orvex::common::mutables::Mutable> StringRenderer::fixedOrReferenced(const rt::String& section,
                                                                             const rt::String& id) {
  // With a null section the id "Iron" is shown as "Iron", with no lookup.
  if (section.isNull()) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(id));
  return orvex::common::Lang::getTextFromTitle(id);
}

rt::Ref<orvex::common::mutables::Mutable> StringRenderer::mutableFromId(const rt::String& section,
                                                                         const rt::String& id) {
  // A null result means that the id is no text reference; only then is it looked up as a plain id
  // of the section.
  if (rt::Ref<orvex::common::mutables::Mutable> m = fixedOrReferenced(section, id)) return m;
  return orvex::common::Lang::getText(section, id);
}

rt::Ref<platform::display::DisplayObject> StringRenderer::create(const rt::Dynamic& data, double x, double y) {
  // A null row gives a null id, not the text "null".
  const rt::String id = data.isNull() ? rt::String() : data.toString();
  return rt::make<StringButton>(controls::ItemHandler::weakly(handler_), mutableFromId(section, id), id, x, y, width,
                                Prompt::lineHeight());
}

// A row keeps the id and label it was created with; showing another id takes a new row.
void StringRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double StringRenderer::getWidth() { return width; }

double StringRenderer::getHeight(const rt::Dynamic&) { return Prompt::lineHeight(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StringRenderer, "com.tamsinvoll.mining.ui.StringRenderer", rt::Object)
void mining::ui::StringRenderer::__reflect(rt::ClassBuilder<StringRenderer>& b) {
  using R = StringRenderer;
  b.ctor<rt::String, rt::Ref<rt::Object>, double>(rt::opt(80.0))
      .field("section", &R::section)
      .property("handler", &R::get_handler, &R::set_handler)
      .field("width", &R::width);
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("mutableFromId", &R::mutableFromId);
}
