#pragma once
// The display shown while start-up loads: a thin bar across the middle of
// the 1280 x 720 window on its black background. The bar's colour is white
// on a dark background (perceived luminosity 0.299 R + 0.587 G + 0.114 B
// below 70), else black; the frame is a rectangle (0, 0, 1220, 7) at
// (30, 356.5) in that colour at alpha 0.07, the fill a rectangle
// (0, 0, 1216, 3) at (32, 358.5) at alpha 0.35, whose horizontal scale shows
// the loaded fraction (0 at first).
//
// onUpdate(loaded, total) sets that scale to loaded / total, at most 1 (a
// total of 0 or less counts as everything loaded); onLoaded() dispatches
// "complete" on the display, which is how start-up learns that loading is
// done (Kelvane::create listens for it).

#include "platform/display/Sprite.hpp"

class NMEPreloader : public platform::display::Sprite {
 public:
  RT_CLASS(NMEPreloader)

  NMEPreloader();

  rt::Ref<platform::display::Sprite> outline;   // the bar's frame
  rt::Ref<platform::display::Sprite> progress;  // the bar's fill

  int32_t getBackgroundColor() const { return 0; }
  double getWidth() const { return 1280; }
  double getHeight() const { return 720; }
  void onInit() {}
  void onLoaded();
  void onUpdate(int32_t bytesLoaded, int32_t bytesTotal);
};
