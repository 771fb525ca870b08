#include "mining/ui/MyFormattedText.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

void MyFormattedText::setText(const rt::String& text) {
  markup = text;
  orvexfl::FormattedText::setText(text);
}

double MyFormattedText::textHeight() { return placer ? placer->getCurrentY() : 0; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::MyFormattedText, "com.tamsinvoll.mining.ui.MyFormattedText", orvexfl::FormattedText)
void mining::ui::MyFormattedText::__reflect(rt::ClassBuilder<MyFormattedText>& b) {
  b.ctor<double>().field("markup", &MyFormattedText::markup).method("textHeight", &MyFormattedText::textHeight);
}
