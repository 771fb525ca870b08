/*
 * Builds a list window sized to its labels and ties each row to a function, leaving row building,
 * selection and cancelling to ChoiceRows. The static helpers work out the frame, row width and row
 * count first, because the base constructor needs them; the body then adds the rows and enters the
 * window in the shared open list. Clicks, choose and cancelling all pass chosen_ to ChoiceRows,
 * and close takes the window out of the list.
 */
#include "mining/ui/Choice.hpp"

#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/ui/ChoiceRows.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<Choice>>> Choice::open;

namespace {

constexpr int32_t PLAIN_FILL = 0x101820;
constexpr int32_t PLAIN_BORDER = 0x8898A8;

// Rounds up so that a part-filled last row still counts: 5 ids in 2 columns give (5 + 2 - 1) / 2 =
// 3. Null ids give 0 rows, and a column count below 1 is treated as 1, which also avoids dividing
// by zero.
int32_t rowsFor(const rt::Ref<rt::DynArray>& ids, int32_t columns) {
  const int32_t n = ids ? ids->length() : 0;
  const int32_t c = columns < 1 ? 1 : columns;
  return (n + c - 1) / c;
}

}  // namespace

rt::String Choice::stripTags(const rt::String& label) {
  const std::string_view v = label.view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // A tag ends at the first closing bracket, so "[b]Yes[/b]" becomes "Yes", while "[a[b]c]"
    // leaves "c]". An opening bracket with no closing one after it is kept as text.
    if (v[i] == '[') {
      const size_t end = v.find(']', i + 1);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(v[i]);
  }
  return rt::String(out);
}

double Choice::measure(const rt::String& section, const rt::Ref<rt::DynArray>& ids, double width) {
  rt::Ref<orvex::text::Font> font;
  if (orvex::text::FontManager::defaultFont) font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>();
  // Without a font or ids nothing can be measured, so the requested width stands.
  if (!font || !ids) return width;
  for (int32_t i = 0; i < ids->length(); ++i) {
    const rt::Dynamic id = ids->get(i);
    rt::Ref<orvex::common::mutables::Mutable> s =
        StringRenderer::mutableFromId(section, id.isNull() ? rt::String() : id.toString());
    if (!s) continue;
    // Rounded up to whole pixels, so a label of 80.2 asks for 81 and is not cut short by the
    // fraction.
    const double w = std::ceil(font->stringWidth(stripTags(s->get().toString())));
    if (w > width) width = w;
  }
  return width;
}

rt::Ref<rt::Object> Choice::frameFactory() {
  if (Main::window_factory) return Main::window_factory;
  return rt::make<orvexfl::SolidDrawableFactory>(PLAIN_FILL, 1, PLAIN_BORDER, 1);
}

Choice::Choice(const rt::Ref<rt::Object>& container, const rt::String& section, const rt::Ref<rt::DynArray>& ids,
               const rt::Ref<rt::DynArray>& functions, double width, bool dark, bool closeable, double xAlign,
               double yAlign, int32_t columns, bool autoSelect)
    : controls::ListWindow(container, frameFactory(),
                           ChoiceRows::pendingRenderer(section, measure(section, ids, width)), rowsFor(ids, columns),
                           columns < 1 ? 1 : columns, dark, true, closeable, xAlign, yAlign) {
  // The renderer was created as an argument to the base constructor, before this window was built,
  // so it is given the window only now. This comes before addRows, which adds the items.
  ChoiceRows::adoptRenderer(rt::Ref<rt::Object>(this));
  this->autoSelect = autoSelect;
  // A given array is shared, not copied: choose and selectedId match rows to ids by index, so it
  // must keep its order while the window is in use.
  this->ids = ids ? ids : rt::make<rt::DynArray>();
  functionMap = ChoiceRows::addRows(
      rt::Ref<rt::Object>(this), this->ids, functions, [this](const rt::Dynamic& id) { return addItem(id); },
      rowFunctions);
  if (!open) open = rt::make<rt::Array<rt::Ref<Choice>>>();
  open->push(rt::Ref<Choice>(this));
}

void Choice::init(const rt::Ref<rt::Event>& event) {
  controls::ListWindow::init(event);
  ChoiceRows::initSelection(*this, autoSelect);
}

void Choice::onSelect(const rt::Dynamic& id) {
  ChoiceRows::select(*this, functionMap, rowFunctions, ownRowFunctions, id, chosen_);
}

void Choice::onHover(const rt::Dynamic&) {}

bool Choice::isEnabled(const rt::Dynamic&) { return true; }

void Choice::onCancel() { ChoiceRows::cancel(*this, chosen_); }

// Leaves the list before the base closes, so anything the base call runs no longer finds this
// window in open. The list holds strong references, and an entry left behind would keep the window
// alive.
void Choice::close() {
  if (open) open->remove(rt::Ref<Choice>(this));
  controls::ListWindow::close();
}

bool Choice::choose(int32_t i) { return ChoiceRows::choose(*this, ids, i, chosen_); }

rt::String Choice::selectedId() {
  if (!clickables || !clickables->selected || !sprite) return rt::String();
  for (int32_t i = 0; ids && i < ids->length(); ++i)
    if (sprite->get_numChildren() > i && sprite->getChildAt(i).get() == clickables->selected.get())
      return ids->get(i).toStringOrNull();
  return rt::String();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Choice, "com.tamsinvoll.mining.ui.Choice", controls::ListWindow)
void mining::ui::Choice::__reflect(rt::ClassBuilder<Choice>& b) {
  using C = Choice;
  // The seven optional values repeat the header's default arguments from width onwards, so a
  // default has to be changed in both places.
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>, double, bool, bool, double,
         double, int32_t, bool>(rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(1),
                                rt::opt(true))
      .implements(controls::ItemHandler::__staticClass())
      .field("functionMap", &C::functionMap)
      .field("rowFunctions", &C::rowFunctions)
      .field("ownRowFunctions", &C::ownRowFunctions)
      .field("autoSelect", &C::autoSelect)
      .field("ids", &C::ids)
      .method("init", &C::init)
      .method("onCancel", &C::onCancel)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("choose", &C::choose)
      .method("selectedId", &C::selectedId)
      .staticField("open", &C::open);
}
