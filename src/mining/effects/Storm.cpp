/*
 * Lays rain over the world, tints the game's container through a colour matrix and times thunder
 * and flashes. `start` and `stop` change only the rain's alpha and its place on the stage; the
 * rain's stage events then run `init` and `destroy`, which switch the effects on and off. While it
 * is live, `handle_frame` copies the rain's alpha to the tint and the sky, so one fade drives all
 * three. `waiting` holds the single callback of a script that waits for a fade, and `settle`
 * releases it.
 */
#include "mining/effects/Storm.hpp"

#include <utility>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/Parallax.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Math.hpp"

namespace mining::effects {

// The storm whose rain is on the stage, set by `init` and cleared by `destroy`; null means there
// is no storm.
rt::Ref<Storm> Storm::instance;
// Both the lightning waits and the flicker draw from this pointer, so replacing it controls both.
double (*Storm::__random)() = &rt::Math::random;

namespace {

const rt::String kThunder("thunder");
const rt::String kRain("rain");

// Gives between half of `WAIT` and all of it: a draw of 0.5 gives 0.75 * `WAIT`.
double lightningWait() { return (Storm::__random() * 0.5 + 0.5) * Storm::WAIT; }

void call(const rt::Ref<rt::Function>& f) {
  if (f) f->call(rt::Args{});
}

}  // namespace

Storm::Storm(const rt::Ref<platform::display::DisplayObject>& world, double power, double theta, double velocity) {
  lightning = false;
  stormPower = 0;
  rain = rt::make<orvexfl::effects::Rain>(world, rt::make<orvex::common::Bounds2D_Int>(RAIN_X, RAIN_Y, RAIN_W, RAIN_H),
                                          power, theta, velocity);
  colorMatrix = rt::make<platform::geom::Matrix4>();
  // Held by the rain: the storm lives while its rain is on the stage.
  rain->addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(rt::Ref<Storm>(this), &Storm::init));
  rain->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(rt::Ref<Storm>(this), &Storm::destroy));
}

bool Storm::hasStorm() { return static_cast<bool>(instance); }

// `init` and `destroy` call this after they change `instance`, so the weight is worked out with
// the new state in place.
void Storm::updateLocalWeight() {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->player) return;
  if (rt::Ref<Player> p = rt::as<Player>(app->player)) p->update_weight();
}

// The callback is taken out before it is called, so it runs once even if it starts or stops the
// storm itself.
void Storm::settle() { call(std::exchange(waiting, nullptr)); }

void Storm::fadedIn() { settle(); }

// Emptying `waiting` first keeps `settle` inside `remove` from calling the same callback a second
// time.
void Storm::fadedOut() { remove(std::exchange(waiting, nullptr)); }

void Storm::start(int32_t fade, const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<Storm> hold(this);
  // A script still waiting on an earlier fade goes on now, before its callback could be
  // overwritten.
  settle();
  lightning_ct = lightningWait();
  if (fade <= 0) {
    rain->set_alpha(1);
    // The sky's value runs opposite to the storm's strength: 0 at full storm, 1 for none.
    renderer::Parallax::setStorm(0);
    // Drops a fade still running from before, which would go on changing the alpha just set.
    rain->tracks = nullptr;
    setStormColor(1);
  } else {
    rain->set_alpha(0);
    renderer::Parallax::setStorm(1);
    waiting = onComplete;
    rain->lerp(rt::make<lerps::AlphaKeyframe>(1), fade, rt::bind(hold, &Storm::fadedIn));
    setStormColor(0);
  }
  // Putting the rain on the stage is what triggers `init`, so the alpha and the callback are set
  // up before this.
  if (rt::Ref<orvexfl::ContainerSprite> box = Main::getContainer()) box->addDisplay(rain, 0);
  orvexfl::adv::sound::FadeMusic::set(kRain, fade);
  // Without a fade the script goes on only once the storm is live.
  if (fade <= 0) call(onComplete);
}

void Storm::stop(int32_t fade, const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<Storm> hold(this);
  // A fade-in cut short: the script waiting for the storm to come in goes on.
  settle();
  if (fade <= 0) {
    remove(onComplete);
    return;
  }
  waiting = onComplete;
  rain->lerp(rt::make<lerps::AlphaKeyframe>(0), fade, rt::bind(hold, &Storm::fadedOut));
}

void Storm::remove(const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<Storm> hold(this);
  settle();
  // The callback runs while the rain is still on the stage; `destroy` follows once the rain is
  // removed below.
  call(onComplete);
  rain->tracks = nullptr;
  orvexfl::OrvexFL::remove(rain);
}

void Storm::init(const rt::Ref<rt::Event>&) {
  rt::Ref<Storm> hold(this);
  // Without an event this only drops this storm's own registration and frame listener, so entering
  // the stage again does not subscribe twice.
  destroy(nullptr);
  if (instance && instance.get() != this) {
    // The old storm is stopped before the new matrix and `instance` are set, because its `destroy`
    // clears both when they are its own. The local reference is needed as `instance` becomes null
    // during the stop.
    rt::Ref<Storm> old = instance;
    old->stop();
  }
  rt::Ref<platform::display::Stage> stage = rain->get_stage();
  frame_ = rt::Subscription(stage, rt::Event::ENTER_FRAME, rt::self(this, &Storm::handle_frame));
  if (auto box = rt::as<orvexfl::FramebufferSprite>(Main::getContainer())) box->colorMatrix = colorMatrix;
  instance = hold;
  updateLocalWeight();
}

void Storm::destroy(const rt::Ref<rt::Event>& event) {
  rt::Ref<Storm> hold(this);
  // Only its own entry is cleared, so a storm that leaves late does not unregister its successor.
  // The matrix below is tested for the same reason.
  if (instance.get() == this) instance = nullptr;
  updateLocalWeight();
  frame_.clear();
  if (!event) return;
  // The rain really left: the picture and the sky come back, and a script
  // still waiting on this storm goes on.
  if (auto box = rt::as<orvexfl::FramebufferSprite>(Main::getContainer()))
    if (box->colorMatrix.get() == colorMatrix.get()) box->colorMatrix = nullptr;
  renderer::Parallax::setStorm(1);
  settle();
}

void Storm::handle_frame(const rt::Ref<rt::Event>&) {
  if (!rain || !rain->get_parent()) return;
  rt::Ref<Storm> hold(this);
  const double delta = orvexfl::OrvexFL::frameTime;
  // The sign of `lightning_ct` tells the phase: from 0 up it counts down to the next strike, below
  // 0 it counts up through the flash. With flashes disallowed the countdown stands still, so there
  // is no thunder either, but a flash already running plays out.
  if (lightning_ct >= 0) {
    if (Main::ALLOW_FLASH) {
      lightning_ct -= delta;
      if (lightning_ct < 0) {
        const rt::String file = orvexfl::adv::sound::Sound::getFile(kThunder);
        if (!file.isNull())
          orvexfl::adv::sound::SoundManager::playSFX(file, false, orvexfl::adv::sound::Sound::getVolume(kThunder));
        // The flash starts even when there is no thunder file.
        lightning_ct = -FLASH;
      }
    }
  } else {
    lightning_ct += delta;
    if (lightning_ct >= 0) lightning_ct = lightningWait();
  }
  const double a = rain->get_alpha();
  setStormColor(a);
  renderer::Parallax::setStorm(1 - a);
}

void Storm::setStormColor(double p) {
  // During a flash each call draws anew, which makes the light flicker. Outside one the test stops
  // early and draws no random number.
  const bool flash = lightning_ct < 0 && __random() < BRIGHT;
  if (stormPower == p && lightning == flash) return;
  stormPower = p;
  lightning = flash;
  // `t` is the share of grey, `s` the share of the own colour and `b` the brightness. At p = 0
  // without a flash they are 0, 1 and 1, which leaves colours unchanged; at p = 1 they are 0.5,
  // 0.5 and 0.65, and a flash raises `b` to 1.5.
  const double t = 0.5 * p, s = 1 - t, b = flash ? 1.5 : 1 - 0.35 * p;
  platform::geom::Matrix4& m = *colorMatrix;
  // Each group of three is one output channel: all take the same grey mix, and the diagonal
  // entries 0, 5 and 10 add the channel's own colour. The other entries of the matrix are not
  // touched.
  m.set(0, s * b + LUM_R * t * b);
  m.set(1, LUM_G * t * b);
  m.set(2, LUM_B * t * b);
  m.set(4, LUM_R * t * b);
  m.set(5, s * b + LUM_G * t * b);
  m.set(6, LUM_B * t * b);
  m.set(8, LUM_R * t * b);
  m.set(9, LUM_G * t * b);
  m.set(10, s * b + LUM_B * t * b);
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Storm, "com.tamsinvoll.mining.effects.Storm", rt::Object)
void mining::effects::Storm::__reflect(rt::ClassBuilder<Storm>& b) {
  using C = Storm;
  // Called by reflection without arguments, `start` and `stop` use a fade of 0 and no callback,
  // and so act at once.
  b.ctor<rt::Ref<platform::display::DisplayObject>, double, double, double>(rt::opt(0.4), rt::opt(30.0))
      .field("rain", &C::rain)
      .field("colorMatrix", &C::colorMatrix)
      .field("stormPower", &C::stormPower)
      .field("lightning", &C::lightning)
      .field("lightning_ct", &C::lightning_ct)
      .field("waiting", &C::waiting)
      .method("start", &C::start, rt::opt(0), rt::opt(rt::Ref<rt::Function>()))
      .method("stop", &C::stop, rt::opt(0), rt::opt(rt::Ref<rt::Function>()))
      .method("remove", &C::remove, rt::opt(rt::Ref<rt::Function>()))
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("handle_frame", &C::handle_frame)
      .method("setStormColor", &C::setStormColor)
      .staticField("instance", &C::instance)
      .staticMethod("hasStorm", &C::hasStorm);
}
