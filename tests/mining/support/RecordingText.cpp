/*
 * Keeps the markup given to a formatted text readable for tests, and swaps the tooltip's text
 * maker for one that builds such recorders.
 */
#include "mining/support/RecordingText.hpp"

#include "orvexfl/ui/FormattedTooltip.hpp"

namespace minetest {

void RecordingText::setText(const rt::String& text) {
  markup = text;
  FormattedText::setText(text);
}

rt::Ref<rt::Function> RecordingText::install() {
  // Read before the assignment below, since the caller needs the old maker to put it back.
  rt::Ref<rt::Function> old = orvexfl::ui::FormattedTooltip::createFormattedText;
  orvexfl::ui::FormattedTooltip::createFormattedText =
      rt::fn([](int32_t width, int32_t align) { return rt::make<RecordingText>(width, align); });
  return old;
}

}  // namespace minetest

RT_REGISTER(minetest::RecordingText, "tests.mining.RecordingText", orvexfl::FormattedText)
void minetest::RecordingText::__reflect(rt::ClassBuilder<minetest::RecordingText>&) {}
