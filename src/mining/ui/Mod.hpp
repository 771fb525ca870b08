#pragma once
// One entry of the HUD's modifier row: a stat's icon with the time left on
// its temporary modifier. While on the stage it hears the stat's
// "update_time": with time above 0 it shows the time (short number format,
// white, right-aligned in 10 pixels at x 18), tints the icon red (1, 0.2,
// 0.2) for a negative modifier and back to the row's gold for a positive
// one, and fades in over 10 frames (the row re-lays itself first); when the
// time is over (0 or less) it fades out over 10 frames and then leaves the
// row. Updates while shown or fading in change only the text and tint; a
// modifier that starts again while the entry fades out fades it back in
// instead of letting the fade's end hide a running modifier. It starts
// hidden and transparent at y 2.

#include "lerp/LerpSprite.hpp"
#include "mining/Stat.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Mods;

class Mod : public lerps::LerpSprite {
 public:
  RT_CLASS(Mod)

  Mod(const rt::Ref<platform::display::DisplayObject>& icon, const rt::Ref<Stat>& stat, const rt::Ref<Mods>& list);

  rt::Ref<Stat> mod;
  // The remaining-time text.
  rt::Ref<orvex::common::mutables::Mutable> value;
  rt::WeakRef<Mods> mods;
  rt::Ref<platform::display::DisplayObject> icon;
  bool red = false;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void change(const rt::Ref<rt::Event>& event = nullptr);
  void hide();
  // The remaining-time text now shown.
  rt::String text() const;

 private:
  rt::Subscription time_;
  // A fade-out runs whose end hides the entry.
  bool fadingOut_ = false;
};

}  // namespace mining::ui
