#pragma once
// Where the game's lower folders (items, structures, world objects, vehicles,
// familiars, the player) hand their short notices, so that they need not know
// the HUD that shows them. The user-interface layer installs the one sink at
// start-up (the notice queue does, as soon as its object file is loaded: the
// engine library is linked whole, so every program and test has it); before
// that, or in a program without one, notices are dropped and the options read
// 0 (every notice shown, no popup hidden).
//
// `show` takes over a freshly built notice (a tooltip that has put itself on
// the user-interface layer); `showFormatted` builds a rich-text notice in the
// given text and box colours; `options` is the "notifications" interface
// setting, whose bits hide kinds of popups (bit 0 the notice queue).

#include <cstdint>

#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining::seam {

class NoticeSink {
 public:
  virtual ~NoticeSink() = default;

  virtual void show(const rt::Ref<orvexfl::ui::Tooltip>& notice) = 0;
  virtual void showFormatted(const rt::String& text, int32_t color, int32_t bg) = 0;
  virtual int32_t options() const = 0;

  // Installs the sink (null takes it away); the caller keeps it alive.
  static void install(NoticeSink* sink) noexcept;
  static NoticeSink* installed() noexcept { return current_; }

  // The calls lower code makes: forwarded to the installed sink, if any.
  static void notify(const rt::Ref<orvexfl::ui::Tooltip>& notice);
  static void notifyFormatted(const rt::String& text, int32_t color, int32_t bg);
  static int32_t notificationOptions();

 private:
  static constinit inline NoticeSink* current_ = nullptr;
};

}  // namespace mining::seam
