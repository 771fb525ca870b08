/*
 * Runs an iris transition as a chain of keyframe tracks in which the end of one stage starts the
 * next. The constructor draws the iris and its overlay and starts the closing; the end of the
 * scale track calls finish(), which runs the completion callback and starts the opening, and that
 * ends in remove(). A skip through onEmptySelect() uses the same runComplete(), so both ways share
 * one `func` and one saved flag.
 */
#include "orvexfl/transition/EllipseFade.hpp"

#include <exception>
#include <functional>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/ApplicationLink.hpp"
#include "lerp/ScaleKeyframe.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/geom/Matrix.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::transition {

namespace {

// Adapts a plain closure to the function object that lerp() takes as its end callback; the
// closure's caller gets an empty Dynamic.
rt::Ref<rt::Function> call(std::function<void()> f) {
  return rt::nativeFunction(
      [f = std::move(f)](rt::Args) {
        f();
        return rt::Dynamic();
      },
      0);
}

}  // namespace

rt::Ref<platform::display::BitmapData> EllipseFade::image() {
  const rt::String path(IMAGE);
  // A missing image (reported by the asset layer) leaves a blank iris.
  if (rt::Ref<platform::display::BitmapData> bmp = Assets::getBitmapData(path)) return bmp;
  return rt::make<platform::display::BitmapData>(1, 1, true, 0);
}

EllipseFade::EllipseFade(const rt::Ref<rt::Function>& func, int32_t time, double x, double y) {
  this->func = func;
  double w = lerps::ApplicationLink::width();
  double h = lerps::ApplicationLink::height();

  rt::Ref<platform::display::BitmapData> bmp = image();
  // Moves the image's centre to the sprite's origin, about which scaling works: a 200 x 100 image
  // is shifted by -100, -50.
  auto m = rt::make<platform::geom::Matrix>(1, 0, 0, 1, -bmp->get_width() / 2.0, -bmp->get_height() / 2.0);
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->beginBitmapFill(bmp, m, false, false);
  // Large enough for the smallest scale: with w = 800 it spans -6400 to 6400, which at 0.125 is
  // still -800 to 800 around the iris point.
  g->drawRect(-8 * w, -8 * h, 16 * w, 16 * h);
  g->endFill();
  set_x(w / 2 + x);
  set_y(h / 2 + y);

  dark = rt::make<lerps::LerpSprite>();
  rt::Ref<platform::display::Graphics> dg = dark->get_graphics();
  dg->beginFill(0, 1);
  dg->drawRect(-8 * w, -8 * h, 16 * w, 16 * h);
  dg->endFill();
  dark->set_alpha(0);
  addChild(dark);

  // The overlay stays clear for time - 20 frames, then darkens over the last 20.
  lerps::LerpSprite* overlay = dark.get();  // owns the track that holds the callback
  dark->lerp(rt::make<lerps::AlphaKeyframe>(0), time - 20,
             call([overlay] { overlay->lerp(rt::make<lerps::AlphaKeyframe>(1), 20); }));
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1), 10);
  // Copied now because the callback runs many frames later, when the shared flag may have changed.
  __is_action_key = TouchAdapter::__is_action_key;
  set_scaleY(1.5);
  set_scaleX(get_scaleY());
  EllipseFade* self = this;  // owns the track that holds the callback
  // With time = 60 this matches the overlay's 40 clear and 20 darkening frames, so the iris closes
  // as the screen turns black.
  lerp(rt::make<lerps::ScaleKeyframe>(0.125, 0.125), time, call([self, time] { self->finish(time); }));
  add();
}

void EllipseFade::finish(int32_t time) {
  // Without a parent the transition has already been removed, so there is nothing left to complete
  // or reopen.
  if (!parentRaw()) return;
  rt::Ref<EllipseFade> hold(this);
  // A callback that throws does not leave the screen black: the iris opens
  // all the same, and the error passes on afterwards.
  std::exception_ptr error;
  try {
    runComplete();
  } catch (...) {
    error = std::current_exception();
  }
  if (!stageRaw()) add();
  lerp(rt::make<lerps::ScaleKeyframe>(1.5, 1.5), time, rt::self(this, &Transition::remove));
  dark->lerp(rt::make<lerps::AlphaKeyframe>(0), 20);
  EllipseFade* self = this;
  // Alpha is normally 1 by now, so the first track only waits: with time = 60 it holds for 50
  // frames, then fades over 10 while the iris finishes opening.
  lerp(rt::make<lerps::AlphaKeyframe>(1), time - 10,
       call([self] { self->lerp(rt::make<lerps::AlphaKeyframe>(0), 10); }));
  // Comes last, once the opening tracks are in place to uncover the screen.
  if (error) std::rethrow_exception(error);
}

void EllipseFade::runComplete() { runOnce(func, __is_action_key); }

void EllipseFade::onEmptySelect() {
  completeThenClose([this] { runComplete(); });
}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::EllipseFade, "com.tamsinvoll.orvexfl.transition.EllipseFade",
            orvexfl::transition::Transition)
void orvexfl::transition::EllipseFade::__reflect(rt::ClassBuilder<EllipseFade>& b) {
  using E = EllipseFade;
  b.ctor<rt::Ref<rt::Function>, int32_t, double, double>()
      .field("dark", &E::dark)
      .field("func", &E::func)
      .field("__is_action_key", &E::__is_action_key)
      .method("finish", &E::finish)
      .method("runComplete", &E::runComplete)
      .method("onEmptySelect", &E::onEmptySelect);
}
