#pragma once
// A text field that shows one middle dot (U+00B7) per character. `mutable`
// holds the real text and every edit works on it; its "updated" recomputes
// `pass`, the observable the text sprite draws. Caret, selection and
// pointer positions are measured on the dots; copy and cut do nothing, so
// the clipboard never receives the password (paste works as usual).

#include <cstdint>

#include "orvexfl/ui/TextField.hpp"

namespace orvexfl::ui {

class PasswordField : public TextField {
 public:
  RT_CLASS(PasswordField)

  PasswordField(const rt::Dynamic& container, int32_t w, const rt::String& text = "", double align_w = 0,
                double scale = 1, int32_t color = 0, int32_t bgColor = 0xFFFFFF,
                const rt::Ref<Mutable>& font = nullptr, int32_t max_length = -1);
  explicit PasswordField(rt::EmptyTag) : TextField(rt::EmptyTag{}) {}

  rt::Ref<Mutable> pass;

  void updatePass(const rt::Ref<rt::Event>& e);
  rt::String getDisplayText() override;
  bool canCopy() override { return false; }
};

}  // namespace orvexfl::ui
