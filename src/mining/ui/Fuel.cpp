/*
 * Shows a holder's fuel as a label, an amount such as have/most, and a bar, and blinks the text
 * red when the fuel runs out. Joining the stage subscribes to the holder's fuel updates and to the
 * frame event. Updates refresh the bar and the amount and start or stop the countdown; the frame
 * handler runs that countdown and alone changes the colour after construction. The countdown in
 * flashing is the state the two share, with 0 meaning steady.
 */
#include "mining/ui/Fuel.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/structure/IFuelable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Event.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::mutables::Mutable;

const rt::String kFuelCommon("common"), kBarFuel("bar_fuel"), kSlash("/");

// The line height of a text sprite's font, rounded half up (0 without a font).
int32_t lineHeightOf(const rt::Ref<orvexfl::TextSprite>& s) {
  // A sprite without its own font is measured with the default one.
  rt::Ref<Mutable> fm = s && s->font ? s->font : orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = fm ? fm->get().as<orvex::text::Font>() : nullptr;
  return f ? static_cast<int32_t>(std::floor(f->lineHeight + 0.5)) : 0;
}

// Sets the red multiplier of the sprite's colour transform; green and blue
// stay 0, alpha and offsets as they are.
void setRed(const rt::Ref<platform::display::Sprite>& s, double red) {
  if (!s) return;
  rt::Ref<platform::geom::ColorTransform> ct = s->getColorTransform();
  // Skips the write when the colour is already right, which is the usual case, as the frame
  // handler asks for black on every steady frame.
  if (ct->redMultiplier == red && ct->greenMultiplier == 0 && ct->blueMultiplier == 0) return;
  ct->redMultiplier = red;
  ct->greenMultiplier = 0;
  ct->blueMultiplier = 0;
  s->setColorTransform(*ct);
}

}  // namespace

// The holder is stored before the bar is made, because percent() reads the level through it.
Fuel::Fuel(const rt::Ref<rt::Object>& holder, double width, const rt::String& key) {
  flashing = 0;
  fuelable = holder;
  // The amount sprite is built on this mutable, so update changes the shown text by setting it,
  // without touching the sprite.
  fuel_num = rt::make<Mutable>();
  fuel_num->set(rt::Dynamic(rt::String("")));
  // Both texts draw black through the container's tint.
  text = rt::make<platform::display::Sprite>();
  addChild(text);
  setRed(text, 0);
  auto label = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText(kFuelCommon, key),
                                             rt::make<orvex::text::CharacterPlacer>(width, 0), 0xffffff, 1.0, nullptr);
  text->addChild(label);
  auto amount = rt::make<orvexfl::TextSprite>(fuel_num, rt::make<orvex::text::CharacterPlacer>(width, 2), 0xffffff,
                                              1.0, nullptr);
  text->addChild(amount);
  progress = createFuelBar(percent());
  // With a 12-pixel line the bar sits at y = 14, and the 5 added below bring _height to 19.
  _height = lineHeightOf(amount) + 2;
  // The 60-pixel bar centred under the text line.
  progress->set_x(std::floor((width - 60) * 0.5 + 0.5));
  progress->set_y(_height);
  addChild(progress);
  _height += 5;
}

// The gauge is built in the ordinary way first, since the constructor takes the bar's level from
// fuelable. Only then is the holder moved to inside_ and fuelable cleared.
rt::Ref<Fuel> Fuel::inside(const rt::Ref<rt::Object>& holder, double width, const rt::String& key) {
  auto gauge = rt::make<Fuel>(holder, width, key);
  gauge->inside_ = holder;
  gauge->fuelable = nullptr;
  return gauge;
}

double Fuel::percent() const {
  const rt::Ref<rt::Object> held = holder();
  structure::IFuelable* f = structure::IFuelable::of(held);
  // A holder that takes no fuel, or has no capacity, counts as 0.
  if (!f || f->getMaxFuel() <= 0) return 0;
  const double p = f->getFuelPercent();
  // Needed before the clamp, which would let NaN through; an infinite value also gives 0, not 1.
  // Finite values are clamped, so 1.2 becomes 1.
  if (!std::isfinite(p)) return 0;
  return std::clamp(p, 0.0, 1.0);
}

rt::Ref<controls::ProgressBar> Fuel::createFuelBar(double value) {
  if (!std::isfinite(value)) value = 0;
  auto bar = rt::make<controls::ProgressBar>(60, 3, Main::PROGRESS_COL, value, false, false);
  // Must come before the frame is added: the frame is inserted at index 0, and the fading would
  // then hit the frame instead of the bar's own first child.
  if (bar->get_numChildren() > 0) bar->getChildAt(0)->set_alpha(0.75);
  rt::Ref<platform::display::DisplayObject> frame =
      tiles::Tile::makeIcon(rt::Dynamic(rt::Ref<rt::Object>(tiles::Tile::get(kBarFuel))));
  if (frame) {
    // Shifted by one pixel up and left so that the frame's border lies outside the bar.
    frame->set_x(-1);
    frame->set_y(-1);
    bar->addChildAt(frame, 0);
  }
  return bar;
}

void Fuel::init(const rt::Ref<rt::Event>& event) {
  // Drops earlier subscriptions, so joining the stage twice does not handle events twice.
  destroy(event);
  const rt::Ref<rt::Object> held = holder();
  structure::IFuelable* f = structure::IFuelable::of(held);
  if (f) {
    rt::Ref<rt::EventDispatcher> d(f->fuelDispatcher());
    updates_ = rt::Subscription(d, structure::IFuelable::UPDATE_FUEL, rt::self(this, &Fuel::update));
  }
  // Catches up with fuel changes made while the gauge was not listening.
  update(nullptr);
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    frames_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(stage), rt::Event::ENTER_FRAME,
                               rt::self(this, &Fuel::handle_frame));
}

void Fuel::destroy(const rt::Ref<rt::Event>&) {
  updates_.clear();
  frames_.clear();
}

void Fuel::update(const rt::Ref<rt::Event>&) {
  const rt::Ref<rt::Object> held = holder();
  structure::IFuelable* f = structure::IFuelable::of(held);
  const double p = percent();
  if (progress) progress->setProgress(p, 5);
  // A holder that takes no fuel reads as 0/0.
  const int32_t have = f ? f->getFuel() : 0, most = f ? f->getMaxFuel() : 0;
  fuel_num->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(have) + kSlash +
                            orvex::common::Utils::largeNumberFormat(most)));
  // Nothing to run out of without a capacity: steady.
  const bool empty = most > 0 && !(p > 0);
  // The countdown starts only if it is not already running; otherwise frequent updates on an empty
  // tank would keep resetting it and the text would never blink. Once there is fuel again it drops
  // to 0, and the next frame turns the text black.
  if (empty && !(flashing > 0))
    flashing = FLASH_FRAMES;
  else if (!empty && flashing > 0)
    flashing = 0;
}

void Fuel::handle_frame(const rt::Ref<rt::Event>&) {
  if (!(flashing > 0)) {
    setRed(text, 0);
    return;
  }
  // Counts down by frame time rather than by calls, so the blink rate does not hang on the frame
  // rate.
  flashing -= orvexfl::OrvexFL::frameTime;
  if (flashing > 0) return;
  flashing = FLASH_FRAMES;
  // The current colour is the blink's only memory: black turns to FLASH_RED and anything else back
  // to black, one switch per FLASH_FRAMES.
  const double red = text ? text->getColorTransform()->redMultiplier : 0;
  setRed(text, red == 0 ? FLASH_RED : 0);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Fuel, "com.tamsinvoll.mining.ui.Fuel", orvexfl::InitSprite)
void mining::ui::Fuel::__reflect(rt::ClassBuilder<mining::ui::Fuel>& b) {
  using T = mining::ui::Fuel;
  // The label key may be left out and is then "fuel"; the holder and the width are required.
  b.ctor<rt::Ref<rt::Object>, double, rt::String>(rt::opt(rt::String("fuel")))
      .field("fuelable", &T::fuelable)
      .field("progress", &T::progress)
      .field("text", &T::text)
      .field("fuel_num", &T::fuel_num)
      .field("_height", &T::_height)
      .field("flashing", &T::flashing)
      .method("init", &T::init, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("update", &T::update, rt::opt(nullptr))
      .method("handle_frame", &T::handle_frame, rt::opt(nullptr))
      .method("percent", &T::percent)
      .staticMethod("createFuelBar", &T::createFuelBar);
}
