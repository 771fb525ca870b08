/*
 * Shows or hides one timed modifier as its stat changes. init subscribes and change compares the
 * remaining time with the current visibility to choose between updating, fading in and fading out;
 * hide ends a fade-out. Visibility stays true during that fade, so fadingOut_ is what tells a
 * leaving entry from a settled one.
 */
#include "mining/ui/Mod.hpp"

#include "mining/Stat.hpp"
#include "mining/ui/Mods.hpp"
#include "orvex/common/Utils.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

Mod::Mod(const rt::Ref<platform::display::DisplayObject>& icon, const rt::Ref<Stat>& stat, const rt::Ref<Mods>& list)
    : mod(stat), mods(list), icon(icon) {
  value = rt::make<orvex::common::mutables::Mutable>();
  // Set before the TextSprite is made, so the label starts with an empty text instead of a null
  // value.
  value->set(rt::Dynamic(rt::String("")));
  if (icon) addChild(icon);
  auto time = rt::make<orvexfl::TextSprite>(value, rt::make<orvex::text::CharacterPlacer>(10, 2), 0xFFFFFF, 1, nullptr);
  time->set_x(tiles::Tile::SIZE + 2);
  addChild(time);
  set_visible(false);
  set_alpha(0);
  set_y(2);
}

void Mod::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::init(event);
  if (mod) time_ = rt::Subscription(mod, Stat::UPDATE_TIME_EVENT, rt::self(this, &Mod::change));
  // Reads the current state at once, so a modifier already running shows without waiting for the
  // next event.
  change();
}

void Mod::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::destroy(event);
  time_.clear();
}

void Mod::change(const rt::Ref<rt::Event>&) {
  if (!mod) return;
  const bool shown = mod->temp_buff_time > 0;
  if (shown) {
    value->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(mod->temp_buff_time)));
    const bool negative = mod->temp_buff < 0;
    // Recolours only when the sign changes. red starts false, so a first positive modifier keeps
    // the colour the icon came with; a modifier of 0 counts as positive.
    if (negative != red && icon) {
      red = negative;
      icon->setColorTransform(negative ? platform::geom::ColorTransform(1, 0.2, 0.2)
                                       : platform::geom::ColorTransform(Mods::GOLD_R, Mods::GOLD_G, Mods::GOLD_B));
    }
  }
  if (shown == get_visible()) {
    // Back before the fade-out ended: fade in again, which also drops the
    // pending hide.
    if (shown && fadingOut_) {
      fadingOut_ = false;
      lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
    }
    return;
  }
  if (shown) {
    set_visible(true);
    // Visibility is set first, so that the row already finds this entry visible when it is
    // updated. The weak reference may be gone, and then there is no row to tell.
    if (rt::Ref<Mods> list = mods.lock()) list->update();
    lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
  } else {
    fadingOut_ = true;
    // hide is passed along to run at the end; hiding at once would cut the fade short.
    lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::self(this, &Mod::hide));
  }
}

rt::String Mod::text() const {
  rt::Dynamic v = value->get();
  return v.isNull() ? rt::String("") : v.toString();
}

void Mod::hide() {
  fadingOut_ = false;
  set_visible(false);
  if (rt::Ref<Mods> list = mods.lock()) list->update();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Mod, "com.tamsinvoll.mining.ui.Mod", lerps::LerpSprite)
void mining::ui::Mod::__reflect(rt::ClassBuilder<Mod>& b) {
  using C = Mod;
  // change is registered with an optional event, matching its default argument.
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<mining::Stat>, rt::Ref<Mods>>()
      .field("mod", &C::mod)
      .field("value", &C::value)
      .method("text", &C::text)
      .field("icon", &C::icon)
      .field("red", &C::red)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("change", &C::change, rt::opt(rt::Ref<rt::Event>()))
      .method("hide", &C::hide);
}
