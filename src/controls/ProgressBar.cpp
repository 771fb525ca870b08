/*
 * Builds a progress bar whose shapes are drawn once, in the constructor; afterwards only the
 * fill's horizontal scale changes. setProgress either sets that scale directly or hands a scale
 * keyframe to the fill sprite, which then carries the animation and the completion callback.
 */
#include "controls/ProgressBar.hpp"

#include "lerp/ScaleKeyframe.hpp"
#include "platform/display/Graphics.hpp"

namespace controls {

namespace {
rt::Ref<platform::display::Sprite> filledRect(double x, double y, double w, double h, int32_t color) {
  auto s = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::Graphics> g = s->get_graphics();
  g->beginFill(color, 1);
  g->drawRect(x, y, w, h);
  g->endFill();
  return s;
}
}  // namespace

ProgressBar::ProgressBar(int32_t width, int32_t height, int32_t color, double fraction, bool border,
                         bool background) {
  if (background) {
    rt::Ref<platform::display::Graphics> g = get_graphics();
    g->beginFill(0xFFFFFF, 1);
    g->drawRect(0, 0, width, height);
    g->endFill();
  }
  if (border) {
    // The top and bottom strips are two pixels longer than the bar and so own the corners: at
    // width 100 they run from x = -1 to 101.
    addChild(filledRect(-1, -1, width + 2, 1, 0));   // top
    addChild(filledRect(-1, height, width + 2, 1, 0));  // bottom
    addChild(filledRect(-1, 0, 1, height, 0));          // left
    addChild(filledRect(width, 0, 1, height, 0));       // right
  }
  progress = rt::make<lerps::LerpSprite>();
  // Drawn at full width from x = 0, so scaling keeps the left edge fixed: width 200 at fraction
  // 0.25 shows 50 pixels.
  rt::Ref<platform::display::Graphics> g = progress->get_graphics();
  g->beginFill(color, 1);
  g->drawRect(0, 0, width, height);
  g->endFill();
  progress->set_scaleX(fraction);
  addChild(progress);
}

void ProgressBar::setProgress(double fraction, int32_t frames, const rt::Ref<rt::Function>& onComplete) {
  if (frames <= 0) {
    progress->set_scaleX(fraction);
    // The temporary reference keeps the function alive through its own call.
    if (onComplete) rt::Ref<rt::Function>(onComplete)->call(rt::Args());
    return;
  }
  // Read before lerp() is called, because the question is whether an earlier animation was still
  // running.
  const bool moving = static_cast<bool>(progress->tracks);
  progress->lerp(rt::make<lerps::ScaleKeyframe>(fraction, 1), frames, onComplete);
  // A bar already on its way takes up the new target at once.
  if (moving) progress->handle_frame(nullptr);
}

}  // namespace controls

RT_REGISTER(controls::ProgressBar, "com.tamsinvoll.controls.ProgressBar", platform::display::Sprite)
void controls::ProgressBar::__reflect(rt::ClassBuilder<ProgressBar>& b) {
  using P = ProgressBar;
  b.ctor<int32_t, int32_t, int32_t, double, bool, bool>(rt::opt(1.0), rt::opt(true), rt::opt(true))
      .field("progress", &P::progress)
      .method("setProgress", &P::setProgress, rt::opt(0), rt::opt(rt::Ref<rt::Function>()));
}
