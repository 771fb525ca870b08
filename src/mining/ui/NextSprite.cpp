/*
 * Shows banners one at a time, each fading in, holding, fading out and then passing its turn to
 * the next. `Achievement::current` marks the banner whose turn it is, and the waiting ones hang
 * from it through `next`. Open windows hide the banner and pause its animation.
 */
#include "mining/ui/NextSprite.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/ui/Achievement.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"

namespace mining::ui {

NextSprite::NextSprite() {
  set_scaleX(0.5);
  set_scaleY(0.5);
  set_alpha(0);
  // The fade is set up here but advances only in handle_frame, so a waiting banner that gets no
  // frames keeps its full fade-in.
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES, rt::self(this, &NextSprite::hold));
}

void NextSprite::joinQueue() {
  rt::Ref<NextSprite> cur = Achievement::current;
  if (!cur) {
    show();
    return;
  }
  // Joins directly behind the current banner: with A showing and B waiting, C makes the order A,
  // C, B. The old `next` must be taken over before it is replaced, or B would be lost.
  next = cur->next;
  cur->next = rt::Ref<NextSprite>(this);
}

void NextSprite::show() {
  rt::Ref<NextSprite> self(this);
  if (rt::Ref<orvexfl::Application> app = orvexfl::Application::instance; app && app->container)
    app->container->addDisplay(self, LAYER);
  Achievement::current = self;
  standClear();
}

// Does nothing by default; an override runs once, the first time the banner's turn meets no open
// window.
void NextSprite::appear() {}

bool NextSprite::standClear() {
  const bool clear = orvexfl::WindowCount::window_ct == 0;
  if (get_visible() != clear) set_visible(clear);
  if (clear && !appeared_) {
    appeared_ = true;
    appear();
  }
  return clear;
}

void NextSprite::handle_frame(const rt::Ref<rt::Event>& event) {
  // Skipping the base step freezes the fade or hold where it is, and it goes on once the last
  // window closes.
  if (standClear()) LerpSprite::handle_frame(event);
}

void NextSprite::hold() {
  // Animating from 1 to 1 changes nothing visible and serves as the hold's timer.
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), HOLD_FRAMES, rt::self(this, &NextSprite::fade_out));
}

void NextSprite::fade_out() {
  lerp(rt::make<lerps::AlphaKeyframe>(0.0), FADE_FRAMES, rt::self(this, &NextSprite::remove));
}

void NextSprite::remove() {
  rt::Ref<NextSprite> self(this);  // the queue may hold the last reference
  orvexfl::OrvexFL::remove(self);
  // A banner that never reached the stage still hands over its turn.
  if (Achievement::current.get() == this) Achievement::current = nullptr;
  // The link is cut before the successor is shown, so a finished banner does not keep the rest of
  // the queue alive. `current` is cleared above because show sets it anew.
  rt::Ref<NextSprite> n = next;
  next = nullptr;
  if (n) n->show();
}

void NextSprite::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // Without an event the turn is kept.
  if (event && Achievement::current.get() == this) Achievement::current = nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NextSprite, "com.tamsinvoll.mining.ui.NextSprite", lerps::LerpSprite)
void mining::ui::NextSprite::__reflect(rt::ClassBuilder<NextSprite>& b) {
  using T = NextSprite;
  b.ctor<>()
      .field("next", &T::next)
      .method("show", &T::show)
      .method("appear", &T::appear)
      .method("hold", &T::hold)
      .method("fade_out", &T::fade_out)
      .method("remove", &T::remove);
}
