#pragma once
// A formatted text that keeps the markup it was last given, so tests can
// read what a popup or warning says even without a loaded font. Installed as
// the tooltip text maker with `install`, which gives back the maker it
// replaced.

#include "orvexfl/FormattedText.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace minetest {

class RecordingText : public orvexfl::FormattedText {
 public:
  RT_CLASS(RecordingText)
  RecordingText(double width, int32_t align) : FormattedText(width, true, rt::String(), align) {}
  explicit RecordingText(rt::EmptyTag) : FormattedText(rt::EmptyTag{}) {}

  rt::String markup;

  void setText(const rt::String& text) override;

  static rt::Ref<rt::Function> install();
};

}  // namespace minetest
