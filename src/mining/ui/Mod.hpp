#pragma once
// One entry of the HUD's modifier row: a stat's icon with the time left on
// its temporary modifier. While on the stage it hears the stat's
// "update_time": with time above 0 it shows the time as text, tints the icon
// red (1, 0.2, 0.2) for a negative modifier and back to the row's gold for a
// positive one, and becomes visible (the row re-lays itself); when the time
// is over it hides again. It starts hidden and transparent at y 2.
//
// Interim: the time is a plain string (`text`), and showing and hiding set
// the alpha at once instead of fading over 10 frames.

#include "lerp/LerpSprite.hpp"
#include "mining/Stat.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Mods;

class Mod : public lerps::LerpSprite {
 public:
  RT_CLASS(Mod)

  Mod(const rt::Ref<platform::display::DisplayObject>& icon, const rt::Ref<Stat>& stat, const rt::Ref<Mods>& list);

  rt::Ref<Stat> mod;
  rt::String text;
  rt::WeakRef<Mods> mods;
  rt::Ref<platform::display::DisplayObject> icon;
  bool red = false;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void change(const rt::Ref<rt::Event>& event = nullptr);
  void hide();

 private:
  rt::Subscription time_;
};

}  // namespace mining::ui
