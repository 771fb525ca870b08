/*
 * Draws a status bar with an icon that blinks while the value is low. Values enter through
 * `setProgress`, directly or by way of `showFraction`, and set the `flashing` countdown that
 * `enter_frame` runs down on the stage's frames. `init` and `destroy` follow the bar on and off
 * the stage, and attach and detach the frame listener and the sources named with `watch`. A
 * derived bar overrides `refresh` to read its value again when such a source reports a change.
 */
#include "mining/ui/MyBar.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Bars.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace {
const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");
}  // namespace

void MyBar::startAt(double f, bool visible) {
  // Goes to the base method directly, so a starting value neither starts the blinking nor gets the
  // one-pixel minimum.
  controls::ProgressBar::setProgress(std::isfinite(f) ? f : 0);
  set_visible(visible);
}

void MyBar::showFraction(double f, bool visible, const rt::Ref<Bars>& stack) {
  // The stack is told only when visibility really flips. A hidden bar keeps its old fill, as the
  // progress is set only while visible.
  if (visible != get_visible()) {
    set_visible(visible);
    if (stack) stack->updateVisible(rt::Ref<platform::display::DisplayObject>(this));
  }
  if (visible) setProgress(f, 5);
}

double MyBar::ratio(double value, double max) {
  // Written as a negation so that a NaN maximum is caught too. 30 of 120 gives 0.25, while 5 of 0
  // gives NaN.
  if (!(max > 0) || std::isnan(value)) return std::nan("");
  return value / max;
}

rt::Ref<platform::display::DisplayObject> MyBar::makeIcon(const rt::String& name) {
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(name);
  // An empty sprite instead of null lets the constructor place and add the icon without a check.
  if (!tile) return rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::DisplayObject> icon;
  if (tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(name))
    icon = rt::make<tiles::render::StaticPlayAnimation>(rt::Ref<rt::Object>(tile), name, 10.0, true, nullptr);
  else
    icon = item::ItemInfo::_createIcon(rt::Dynamic(rt::Ref<rt::Object>(tile)));
  if (tile->getTileHeight(0, 0) >= 16) {
    icon->set_scaleX(0.5);
    icon->set_scaleY(0.5);
  }
  return icon;
}

MyBar::MyBar(const rt::String& iconName, int32_t width, int32_t height, int32_t color, double p)
    : controls::ProgressBar(width, height, color, std::isfinite(p) ? p : 0.0, false, false) {
  flashing = 0;
  // Must come before the background is inserted at index 0, which moves the fill up by one;
  // afterwards this would dim the background instead.
  getChildAt(0)->set_alpha(FILL_ALPHA);
  rt::Ref<platform::display::DisplayObject> bg =
      tiles::Tile::makeIcon(rt::Dynamic(rt::Ref<rt::Object>(tiles::Tile::get(rt::String("bar")))));
  bg->set_x(-1);
  bg->set_y(-1);
  addChildAt(bg, 0);
  icon = makeIcon(iconName);
  icon->set_x(-10);
  icon->set_y(-3);
  addChild(icon);
  // The whole bar is mirrored here, so the icon is turned and flipped within it and shifted from
  // (-10, -3) to (-2, 5).
  if (mining::Main::TOUCHSCREEN) {
    icon->set_rotation(-90);
    icon->set_y(icon->get_y() + 8);
    icon->set_x(icon->get_x() + 8);
    icon->set_scaleY(-1);
    set_scaleX(-1);
  }
  _width = width;
  this->color = color;
  addEventListener(kAddedToStage, rt::self(this, &MyBar::init));
  addEventListener(kRemovedFromStage, rt::self(this, &MyBar::destroy));
}

void MyBar::setProgress(double p, int32_t frames, const rt::Ref<rt::Function>& onComplete) {
  if (!std::isfinite(p)) {
    // Nothing to show: an empty fill, no blinking.
    controls::ProgressBar::setProgress(0, 0, onComplete);
    flashing = 0;
    return;
  }
  // Keeps a tiny value visible: at width 40, a p of 0.01 would be 0.4 pixels and is raised to
  // 1/40, or 0.025. Zero stays empty.
  if (p > 0 && _width * p < 1) p = 1.0 / _width;
  // A fill already resting at the target has nothing to slide.
  if (frames > 0 && !progress->tracks && progress->get_scaleX() == p) frames = 0;
  controls::ProgressBar::setProgress(p, frames, onComplete);
  // Exactly 0.25 blinks, and so does an empty bar with p = 0.
  if (p > LOW)
    flashing = 0;
  else if (flashing == 0)
    flashing = FLASH_FRAMES;
}

void MyBar::init(const rt::Ref<rt::Event>&) {
  // This is a virtual call, so an override of `destroy` runs here as well and must cope with a
  // null event and with nothing subscribed yet.
  destroy();
  // Made once and kept, because removing a listener takes the same function that was added.
  if (!frameListener_) frameListener_ = rt::self(this, &MyBar::enter_frame);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, frameListener_);
  if (watched_.empty()) return;
  if (!refreshListener_) refreshListener_ = rt::self(this, &MyBar::onWatched);
  // Sources that no longer exist fail to lock and are passed over.
  for (const Watched& w : watched_)
    if (rt::Ref<rt::EventDispatcher> s = w.source.lock()) s->addEventListener(w.event, refreshListener_);
  refresh();
}

void MyBar::watch(const rt::Ref<rt::EventDispatcher>& source, const rt::Atom& event) {
  // Only notes the source; `init` does the subscribing, so one added while the bar is on the stage
  // is heard from the next `init` on.
  if (source) watched_.push_back(Watched{rt::WeakRef<rt::EventDispatcher>(source), event});
}

void MyBar::onWatched(const rt::Ref<rt::Event>&) { refresh(); }

void MyBar::destroy(const rt::Ref<rt::Event>&) {
  if (frameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
  if (refreshListener_)
    for (const Watched& w : watched_)
      if (rt::Ref<rt::EventDispatcher> s = w.source.lock()) s->removeEventListener(w.event, refreshListener_);
}

void MyBar::enter_frame(const rt::Ref<rt::Event>&) {
  if (!icon) return;
  if (flashing > 0) {
    flashing -= orvexfl::OrvexFL::frameTime;
    if (flashing <= 0) {
      flashing = FLASH_FRAMES;
      // The exact comparison holds because 0.25 has an exact binary form. With a frame time of 1
      // the icon changes every 30 frames.
      icon->set_alpha(icon->get_alpha() == DIM_ALPHA ? 1.0 : DIM_ALPHA);
    }
  } else {
    // Brings back full alpha when the value recovers while the icon is dim.
    icon->set_alpha(1);
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MyBar, "com.tamsinvoll.mining.ui.MyBar", controls::ProgressBar)
void mining::ui::MyBar::__reflect(rt::ClassBuilder<MyBar>& b) {
  using T = MyBar;
  // The defaults repeat those in the class declaration and have to be changed together with them.
  b.ctor<rt::String, int32_t, int32_t, int32_t, double>(rt::opt(1.0))
      .field("icon", &T::icon)
      .field("_width", &T::_width)
      .field("color", &T::color)
      .field("flashing", &T::flashing)
      .method("setProgress", &T::setProgress, rt::opt(0), rt::opt(rt::Ref<rt::Function>()))
      .method("init", &T::init, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("enter_frame", &T::enter_frame, rt::opt(nullptr))
      .staticMethod("ratio", &T::ratio)
      .staticMethod("makeIcon", &T::makeIcon);
}
