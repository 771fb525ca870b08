#pragma once
// The look of a save-slot row and the drawing of a slot header. The button
// is 130 x 2L (L the default font's line height rounded to the nearest
// whole number) in the label skin's normal and hover looks, without label.
//
// setHeader(container, header) only adds children to `container` (any
// sprite): for an empty slot (true) the line "empty_slot", for a damaged
// one (false) "corrupt_slot" (section "common"); for a header record the
// area's display name, the play time under it and, when the record holds a
// player whose definition and layer set are loaded, a small animated
// preview of that player holding its weapon, else its pickaxe. Text lines
// are black, centred in 106 pixels from x 24; the preview stands at (16, L).
// The button keeps the previewed player (read from the header) alive: its
// renderer holds the player weakly, and a list built before it joins the
// stage still has to dress the preview when it gets there.
//
// makeTime(seconds): "[<days>d ]hh:mm:ss", days never padded nor capped.

#include <cstdint>

#include "controls/Button.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::ui {

class AbstractSaveButton : public controls::Button {
 public:
  RT_CLASS(AbstractSaveButton)

  static constexpr double WIDTH = 130;

  AbstractSaveButton(double x, double y);
  explicit AbstractSaveButton(rt::EmptyTag) {}

  void setHeader(const rt::Ref<platform::display::DisplayObjectContainer>& container, const rt::Dynamic& header);

  // The player (a mining::Player) the preview shows, or null.
  rt::Ref<rt::Object> previewPlayer;

  static rt::String makeTime(int32_t seconds);
  // L: the default font's line height rounded to the nearest whole number.
  static double lineHeight();
  // The row height of a slot button, 2L.
  static double rowHeight() { return 2 * lineHeight(); }
};

}  // namespace mining::ui
