/*
 * Builds a two-layer progress bar once, in the constructor, and afterwards changes nothing but the
 * horizontal scale of the fill. Progress and completion are separate paths: onUpdate moves the
 * fill without dispatching anything, and onLoaded dispatches the event without touching the fill,
 * so a full bar alone does not end loading.
 */
#include "Kelvane/NMEPreloader.hpp"

#include <algorithm>

#include "runtime/Event.hpp"

NMEPreloader::NMEPreloader() {
  int32_t c = getBackgroundColor();
  double luminosity = 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
  int32_t bar = luminosity < 70 ? 0xFFFFFF : 0x000000;

  const double x = 30, height = 7, y = getHeight() / 2 - height / 2, width = getWidth() - 2 * x, inset = 2;

  outline = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = outline->get_graphics();
  g->beginFill(bar, 0.07);
  g->drawRect(0, 0, width, height);
  g->endFill();
  outline->set_x(x);
  outline->set_y(y);
  addChild(outline);

  progress = rt::make<platform::display::Sprite>();
  g = progress->get_graphics();
  g->beginFill(bar, 0.35);
  // Drawn from x = 0 and placed through set_x, so scaling stretches the fill rightwards from a
  // fixed left edge.
  g->drawRect(0, 0, width - 2 * inset, height - 2 * inset);
  g->endFill();
  progress->set_x(x + inset);
  progress->set_y(y + inset);
  progress->set_scaleX(0);
  addChild(progress);
}

void NMEPreloader::onLoaded() { dispatchEvent(rt::make<rt::Event>(rt::Event::COMPLETE)); }

void NMEPreloader::onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {
  // Nothing to load is everything loaded (and never a NaN scale).
  double fraction = bytesTotal > 0 ? static_cast<double>(bytesLoaded) / bytesTotal : 1.0;
  // The cast above keeps the division fractional: 512 of 2048 bytes gives 0.25, where integer
  // division would give 0.
  progress->set_scaleX(std::min(1.0, fraction));
}

RT_REGISTER(NMEPreloader, "com.tamsinvoll.NMEPreloader", platform::display::Sprite)
void NMEPreloader::__reflect(rt::ClassBuilder<NMEPreloader>& b) {
  b.ctor<>()
      .field("outline", &NMEPreloader::outline)
      .field("progress", &NMEPreloader::progress)
      .method("getBackgroundColor", &NMEPreloader::getBackgroundColor)
      .method("getWidth", &NMEPreloader::getWidth)
      .method("getHeight", &NMEPreloader::getHeight)
      .method("onInit", &NMEPreloader::onInit)
      .method("onLoaded", &NMEPreloader::onLoaded)
      .method("onUpdate", &NMEPreloader::onUpdate);
}
