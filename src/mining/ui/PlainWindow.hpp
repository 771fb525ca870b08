#pragma once
// A modal, darkened window without background or contents, for windows
// whose drawing is not built yet: it pauses a single-player world while it
// is open like any modal window, the player's "cancel" closes it, and
// closing is immediate (no slide): off the parent, then `onClose` once.
//
// Interim: the common base of the recording windows (the XML window, the
// map, the looks window, the quest log); it goes once
// they draw themselves.

#include "controls/ClickableWindow.hpp"

namespace mining::ui {

class PlainWindow : public controls::ClickableWindow {
 public:
  RT_CLASS(PlainWindow)

  explicit PlainWindow(const rt::Ref<rt::Object>& container);

  // Closes at once: detached, then onClose (taken and cleared first).
  void close() override;
};

}  // namespace mining::ui
