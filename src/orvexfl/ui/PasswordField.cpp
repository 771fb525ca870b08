/*
 * Keeps the typed text and its dots in two observables. The constructor lets TextField set itself
 * up around one, takes that over as `pass`, and gives the field a new `mutable_` for the real
 * text. From then on an update of `mutable_` runs updatePass, which rewrites `pass`, and
 * getDisplayText returns the dots.
 */
#include "orvexfl/ui/PasswordField.hpp"

#include <string>

namespace orvexfl::ui {

PasswordField::PasswordField(const rt::Dynamic& container, int32_t w, const rt::String& initial, double align,
                             double scale, int32_t color, int32_t bgColor, const rt::Ref<Mutable>& font,
                             int32_t maxLength)
    : TextField(container, w, initial, align, scale, color, bgColor, font, maxLength) {
  pass = mutable_;
  mutable_ = rt::make<Mutable>();
  // The listener goes on before the first set, so a non-empty initial text produces its dots
  // through the normal update path.
  mutable_->addEventListener(rt::Atom(Mutable::UPDATED), rt::self(this, &PasswordField::updatePass));
  mutable_->set(rt::Dynamic(initial.isNull() ? rt::String("") : initial));
  // An empty text announces nothing; the dots must still be empty then.
  if (pass->toString().length() != mutable_->toString().length()) updatePass(nullptr);
  // The base constructor ran before the dots were in place, so the caret position is worked out
  // again from the displayed text.
  selection->set_x(getPos(cursor));
}

void PasswordField::updatePass(const rt::Ref<rt::Event>&) {
  const rt::String real = mutable_->toString();
  const int32_t n = real.isNull() ? 0 : real.length();
  std::string dots;
  dots.reserve(static_cast<size_t>(n) * 2);
  // These two bytes are the UTF-8 form of one dot, hence the reserve of n * 2: a text of length 3
  // gives 3 dots in 6 bytes.
  for (int32_t i = 0; i < n; ++i) dots += "\xC2\xB7";
  pass->set(rt::Dynamic(rt::String(dots)));
}

rt::String PasswordField::getDisplayText() {
  // `pass` is null in an object made through the EmptyTag constructor; the real observable then
  // stands in, and a null string becomes an empty one.
  const rt::Ref<Mutable>& m = pass ? pass : mutable_;
  rt::String s = m ? m->toString() : rt::String("");
  return s.isNull() ? rt::String("") : s;
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::PasswordField, "com.tamsinvoll.orvexfl.ui.PasswordField", orvexfl::ui::TextField)
void orvexfl::ui::PasswordField::__reflect(rt::ClassBuilder<PasswordField>& b) {
  using P = PasswordField;
  b.ctor<rt::Dynamic, int32_t, rt::String, double, double, int32_t, int32_t, rt::Ref<Mutable>, int32_t>(
       rt::opt(rt::String("")), rt::opt(0.0), rt::opt(1.0), rt::opt(0), rt::opt(0xFFFFFF),
       rt::opt(rt::Ref<Mutable>()), rt::opt(-1))
      .field("pass", &P::pass)
      .method("updatePass", &P::updatePass)
      .method("getDisplayText", &P::getDisplayText)
      .method("canCopy", &P::canCopy);
}
