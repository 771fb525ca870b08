#pragma once
// The debug overlay of the developer console: a small panel at the top left
// of the application that shows, refreshed every stage frame (also while the
// game is paused), the frame rate, the memory in use, the network traffic and
// latency while there is traffic, and the value of every watch expression of
// the console.
//
// DebugInfo(watch, console) is the container: a background sprite, then the
// DebugInfoText above it. The text keeps the console's own watch array, so
// watches added or removed there show at once.
//
// DebugInfoText is a TextSprite at (10, 10) in the console font (white, a
// word-wrapping placer 4096 wide). While on the stage it listens to the
// stage's "enterFrame" with update; being added clears both byte counters
// first (traffic counts from the moment it shows) and refreshes at once.
//
// update(event), one refresh: now = Lib.getTimer(); a sample (now, bytes
// received, bytes sent, DefaultSocket.__latency) is appended, the counters
// being taken with one exchange each; samples older than now - 1000 are
// dropped (one exactly 1000 ms old stays). The text:
//   "FPS: " samples; "\nMEM: " memory in MiB rounded to 2 decimals " MB";
//   only when bytes moved in the window: "\nUP: " and "\nDOWN: " the sums as
//   kilobits per second (bytes x 8 / 1000, 2 decimals) " Kbps", and
//   "\nLATENCY: " the mean latency of the window, rounded, " ms";
//   for each watch w: "\n" w ": " and the value's text (DeveloperConsole.string
//   of EventHandler._execute(w, console.vars), or of the thrown value when it
//   fails) without the code points 0x7F to 0xFF.
// The background (black at 0.75, 256 wide, from (-2, -2) relative to the
// text, the text's height + 4 high) is redrawn only when the text's height
// (ceil of scaleY x bounds.height) changes.
//
// Numbers: Floats in their shortest form (12.5, 3, 0.25).

#include <cstdint>

#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl {

namespace _DeveloperConsole {

class DebugInfoText : public TextSprite {
 public:
  RT_CLASS(DebugInfoText)

  DebugInfoText(const rt::Ref<rt::Array<rt::String>>& watch, const rt::Ref<DeveloperConsole>& console,
                const rt::Ref<platform::display::Sprite>& bg);
  explicit DebugInfoText(rt::EmptyTag);
  ~DebugInfoText() override;

  rt::Ref<rt::Array<double>> times;  // refresh times (ms) of the last second, oldest first
  rt::Ref<rt::Array<rt::String>> watch;
  // The console whose variables the watches read (held weakly: the console
  // holds the overlay, and the overlay this text through its child list).
  rt::WeakRef<DeveloperConsole> console;
  rt::Ref<DeveloperConsole> get_console() const { return console.lock(); }
  void set_console(const rt::Ref<DeveloperConsole>& c) { console = c; }
  rt::Ref<rt::Array<double>> down;     // bytes received per refresh
  rt::Ref<rt::Array<double>> up;       // bytes sent per refresh
  rt::Ref<rt::Array<double>> latency;  // latency sample (ms) per refresh
  int32_t _height = 0;
  rt::Ref<platform::display::Sprite> bg;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void update(const rt::Ref<rt::Event>& event);

  // The memory in use in bytes (platform::System::memoryUsed; tests replace it).
  static int64_t (*memoryUsed)();

 private:
  rt::Subscription frame_;
};

class DebugInfo : public platform::display::Sprite {
 public:
  RT_CLASS(DebugInfo)

  DebugInfo(const rt::Ref<rt::Array<rt::String>>& watch, const rt::Ref<DeveloperConsole>& console);
  explicit DebugInfo(rt::EmptyTag);
  ~DebugInfo() override;

  // The text child (child 1); the background is child 0.
  rt::Ref<DebugInfoText> text() const;
};

}  // namespace _DeveloperConsole

}  // namespace orvexfl
