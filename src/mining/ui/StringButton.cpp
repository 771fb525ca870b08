#include "mining/ui/StringButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/ui/LabelFactory.hpp"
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
  __text = makeLabel(textWidth, textOf(label), align);
  const double lh = defaultLineHeight();
  __text->set_y(std::floor((h - lh) * 0.5 + 0.5));
  addChild(__text);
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
  if (__text && __label) __text->setText(__label->get().toString());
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
