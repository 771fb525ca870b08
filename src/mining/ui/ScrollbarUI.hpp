#pragma once
// The skin of scroll bars, from the "scrollbar" sheet (7 x 7 tiles): column 0
// the track, column 1 the knob; in each column row 0 is the top cap, row 1
// the repeated middle, row 2 the bottom cap. Bars are 7 wide, knobs at least
// 14 high, and the bar hides when the content fits.

#include <cstdint>

#include "controls/scroll/ScrollUI.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

namespace _ScrollbarUI {

// A vertical strip of column `tx` of the sheet (0 a track, 1 a knob),
// redrawn by each setHeight.
class Scrollbar : public orvexfl::TileLayer {
 public:
  RT_CLASS(Scrollbar)

  Scrollbar(const rt::Ref<orvexfl::AutoTileBitmap>& bitmap, int32_t tx);
  explicit Scrollbar(rt::EmptyTag) {}

  rt::Ref<orvexfl::AutoTileBitmap> bitmap;
  int32_t tx = 0;

  // Draws the strip for height h: middles from y 7, the top cap at 0, the
  // bottom cap at h - 7 (drawn last). Returns this strip.
  rt::Ref<Scrollbar> setHeight(double h);
};

}  // namespace _ScrollbarUI

class ScrollbarUI : public rt::Object, public controls::scroll::ScrollUI {
 public:
  RT_CLASS(ScrollbarUI)

  static constexpr const char* SHEET = "scrollbar";
  static constexpr int32_t TILE = 7;

  ScrollbarUI() = default;
  explicit ScrollbarUI(rt::EmptyTag) {}

  bool isAlwaysVisible() override { return false; }
  double getWidth() override { return 7; }
  double getMinKnobHeight() override { return 14; }
  rt::Ref<platform::display::DisplayObject> createScrollbar(double height) override;
  rt::Ref<platform::display::DisplayObject> createKnob() override;
  // `knob` must come from createKnob.
  void setKnobHeight(const rt::Ref<platform::display::DisplayObject>& knob, double height) override;
};

}  // namespace mining::ui
