#include "mining/ui/StringButton.hpp"

#include <algorithm>
#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

using orvex::common::mutables::Mutable;

namespace {

// The default font's line height, rounded (0 without a font).
double defaultLineHeight() {
  rt::Ref<Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

// The markup label laid out in `width` with `align`.
rt::Ref<MyFormattedText> makeLabel(double width, const rt::String& text, int32_t align) {
  return rt::make<MyFormattedText>(width, true, text, align);
}

rt::String textOf(const rt::Ref<Mutable>& m) {
  if (!m) rt::throwNullReference();
  return m->get().toString();
}

}  // namespace

StringButton::StringButton(const rt::Ref<rt::Object>& handler, const rt::Ref<Mutable>& label, const rt::String& str,
                           double x, double y, double w, double h, int32_t align, double textWidth)
    : controls::Button(x, y, LabelFactory::skin().createBG(w, h), LabelFactory::skin().createHover(w, h)),
      handler(handler),
      str(str),
      __label(label) {
  if (textWidth < 0) textWidth = w;
  height_ = h;
  textWidth_ = textWidth;
  align_ = align;
  __text = makeLabel(textWidth, textOf(label), align);
  const double lh = defaultLineHeight();
  __text->set_y(std::floor((h - lh) * 0.5 + 0.5));
  addChild(__text);
  fitLabel();
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &StringButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &StringButton::destroy));
}

rt::Ref<rt::Function> StringButton::updatedListener() {
  if (!updated_) updated_ = rt::self(this, &StringButton::updateLabel);
  return updated_;
}

void StringButton::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  if (__label) __label->addEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
}

void StringButton::destroy(const rt::Ref<rt::Event>&) {
  if (__label) __label->removeEventListener(rt::Atom(Mutable::UPDATED), updatedListener());
}

void StringButton::updateLabel(const rt::Ref<rt::Event>&) {
  if (!__text || !__label) return;
  if (!shrunk_) {
    __text->setText(__label->get().toString());
    fitLabel();
    return;
  }
  // A shrunk label is laid out anew: the new text may fit as it is.
  const double shift = __text->get_x() - fitX_;
  auto fresh = makeLabel(textWidth_, textOf(__label), align_);
  fresh->set_x(shift);
  fresh->set_y(std::floor((height_ - defaultLineHeight()) * 0.5 + 0.5));
  const int32_t at = getChildIndex(__text);
  removeChild(__text);
  addChildAt(fresh, at);
  __text = fresh;
  shrunk_ = false;
  fitX_ = 0;
  fitLabel();
}

void StringButton::fitLabel() {
  // Only a label that wrapped onto more lines than the button holds: one
  // line a little higher than a low row stays as it is.
  if (!__text || !__label || !(__text->textHeight() > std::max(height_, defaultLineHeight()))) return;
  // The label wraps past the button (a word longer than the button is wide,
  // as some languages have): it is drawn on one line, smaller, centred.
  auto line = rt::make<MyFormattedText>(textWidth_, false, textOf(__label), align_);
  const rt::Ref<orvex::display::Rectangle2D> b = line->bounds;
  const double left = b ? b->x.toFloat() : 0, width = b ? b->width.toFloat() : 0;
  const double room = textWidth_ - 2 * LABEL_MARGIN;
  if (!(width > 0) || room <= 0) return;
  const double scale = std::min(1.0, room / width);
  const double shift = __text->get_x();
  line->set_scaleX(scale);
  line->set_scaleY(scale);
  // Centred on the span the label is laid out in (or at its start or end).
  double x = LABEL_MARGIN - left * scale;
  if (align_ == 1) x = (textWidth_ - width * scale) * 0.5 - left * scale;
  else if (align_ == 2) x = textWidth_ - LABEL_MARGIN - (left + width) * scale;
  fitX_ = x;
  line->set_x(shift + x);
  line->set_y(std::floor((height_ - defaultLineHeight() * scale) * 0.5 + 0.5));
  const int32_t at = getChildIndex(__text);
  removeChild(__text);
  addChildAt(line, at);
  __text = line;
  shrunk_ = true;
}

bool StringButton::onClick() {
  if (handler) controls::ItemHandler::selectOf(handler, rt::Dynamic(str));
  return true;
}

void StringButton::onHover(bool over) {
  controls::Button::onHover(over);
  if (handler) controls::ItemHandler::hoverOf(handler, over ? rt::Dynamic(str) : rt::Dynamic());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StringButton, "com.tamsinvoll.mining.ui.StringButton", controls::Button)
void mining::ui::StringButton::__reflect(rt::ClassBuilder<StringButton>& b) {
  using S = StringButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::String, double, double, double, double,
         int32_t, double>(rt::opt(1), rt::opt(-1.0))
      .field("handler", &S::handler)
      .field("str", &S::str)
      .field("__text", &S::__text)
      .field("__label", &S::__label)
      .method("onHover", &S::onHover)
      .method("onClick", &S::onClick)
      .method("init", &S::init)
      .method("destroy", &S::destroy)
      .method("updateLabel", &S::updateLabel);
}
