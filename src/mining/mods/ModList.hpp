#pragma once
// The mod list window, as far as the title menu needs it until mod
// management comes: a small modal window on the given container (the
// application's container; the opener adds it to layer 2) with the title
// "mods_title" and the line "mods_unavailable" (section "services") and an
// OK button; OK, cancel or closing the windows closes it.
//
// The stored choices are real: `setEnabled(mod, on)` writes the Boolean
// under the mod's path key of the settings store and flushes the store;
// `isEnabled(mod)` is true unless false is stored there.
//
// While a test has set `asked`, every request is appended to it: "open"
// for each window made, "setEnabled <path> <true|false>", "isEnabled <path>".

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::mods {

class ModList : public controls::ClickableWindow {
 public:
  RT_CLASS(ModList)

  static constexpr double WIDTH = 150;

  explicit ModList(const rt::Ref<rt::Object>& container);
  explicit ModList(rt::EmptyTag) : ClickableWindow(nullptr) {}

  rt::Ref<ui::MyFormattedText> label;
  rt::Ref<ui::TextButton> ok;

  static void setEnabled(const rt::Ref<orvexfl::adv::ModInfo>& mod, bool on);
  static bool isEnabled(const rt::Ref<orvexfl::adv::ModInfo>& mod);

  // What was asked, while a test has set it (null otherwise).
  static rt::Ref<rt::Array<rt::String>> asked;
  static void record(const rt::String& what);
};

}  // namespace mining::mods
