/*
 * Rings with a blinking notice, then shows a box of portraits and passes speech on to the current
 * one. The constructor prepares the box completely before `ring` decides whether it appears at
 * once or after the notice. The blink is a chain of lerps, each finishing into the next step
 * through `stage`, which carries the number of blinks left. Speech runs both ways: the box calls
 * `current`, and that portrait calls back into `show` and `stopSound`.
 */
#include "mining/ui/CallerBox.hpp"

#include <algorithm>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/ui/Caller.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CapturedFunction.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using orvexfl::ui::Tooltip;

namespace {

// A callback whose captures the cycle collector sees (the box, the notice).
rt::Ref<rt::Function> captured(std::initializer_list<rt::Dynamic> values, rt::CapturedFunction::Body body,
                               bool quietWhenCleared = false) {
  return rt::make<rt::CapturedFunction>(values, std::move(body), quietWhenCleared);
}

}  // namespace

CallerBox::CallerBox(const rt::String& npc, const rt::Ref<rt::DynArray>& given, bool incoming,
                     const rt::Ref<rt::Function>& onShown) {
  rt::Ref<CallerBox> self(this);
  // The bubble: a missing tile is reported by the registry and leaves an empty icon.
  rt::Ref<platform::display::DisplayObject> bubble =
      tiles::Tile::makeIcon(rt::Dynamic(tiles::Tile::get(rt::String("item_bubble"))));
  bubble->set_y(bubble->get_y() + 2);
  addChild(bubble);

  std::vector<rt::Ref<Caller>> callers;
  // Entries that are not callers are skipped; a null list, or one with no usable entry, falls back
  // to a single portrait made from `npc`.
  for (int32_t i = 0; given && i < given->length(); ++i)
    if (auto c = given->get(i).as<Caller>()) callers.push_back(c);
  if (callers.empty()) callers.push_back(rt::make<Caller>(npc));
  for (const rt::Ref<Caller>& c : callers) {
    c->set_box(self);
    c->set_visible(false);
    addChild(c);
  }
  current = callers.front();
  current->set_visible(true);

  // Mirrored, the box reaches left from its x: it stands far enough in that
  // the whole bubble (the core data's is 32 wide, not one tile) keeps PAD
  // pixels off the screen's left edge.
  set_x(std::max(static_cast<double>(tiles::Tile::SIZE), bubble->get_width()) + PAD);
  set_y(PAD);
  // A bubble 32 wide gives x = 32 + 4 = 36, and the flip maps its 0 to 32 onto 36 down to 4.
  set_scaleX(-1);
  set_alpha(0);
  // Once on the stage: input held until the fade-in has run, then the script goes on.
  rt::make<orvexfl::transition::LerpModal>(self, onShown);
  lerp(rt::make<lerps::AlphaKeyframe>(1), BOX_FADE);
  // Must come last: for an unknown NPC it adds the box to the container at once, so position,
  // alpha, modal and fade have to be in place by then.
  ring(npc, incoming);
}

void CallerBox::addToContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (app && app->container) app->container->addDisplay(rt::Ref<platform::display::DisplayObject>(this), LAYER);
}

void CallerBox::ring(const rt::String& npc, bool incoming) {
  rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(npc);
  if (!def) {
    addToContainer();
    return;
  }
  rt::String anim;
  // Gives the notice's icon the same idle animation as the portrait; left unset when that portrait
  // has no definition.
  if (current && current->caller) anim = current->caller->getAnim(rt::String("idle"));
  auto names = rt::make<rt::StringMap<rt::Dynamic>>();
  names->set(rt::String("{npc}"), rt::Dynamic(def->getDisplay(false, rt::String(), anim)));
  auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(
      orvex::common::Lang::getText(rt::String("common"), rt::String(incoming ? "incoming_call" : "calling")), names);
  // The NPC's display is rich text (its coloured name and its icon): the notice draws it formatted.
  auto notice = rt::make<Tooltip>(128, tiles::Tile::SIZE * 0.5 + PAD, text, Tooltip::DEFAULT_COLOR,
                                  Tooltip::DEFAULT_BG, nullptr, true);
  notice->set_alpha(0);
  fadeIn(notice, RINGS);
  // The end of the last blink takes the notice off: then the box is shown.
  rt::Ref<CallerBox> self(this);
  // The captured reference keeps the box alive while it has no parent, since this callback is what
  // puts it on display.
  rt::make<orvexfl::transition::Modal>(
      notice, captured({rt::Dynamic(self), rt::Dynamic(notice)},
                                             [](const rt::DynArray& c, rt::Args) {
                                               orvexfl::OrvexFL::remove(c.get(1).as<platform::display::DisplayObject>());
                                               if (auto box = c.get(0).as<CallerBox>()) box->addToContainer();
                                               return rt::Dynamic();
                                             }));
}

// Wraps the next blink step as a lerp's completion callback. Box and notice travel as captured
// values because the notice's lerp holds a callback that holds the notice, a cycle the collector
// has to see; `step` and `rings` are plain data and stay in the lambda.
rt::Ref<rt::Function> CallerBox::stage(void (CallerBox::*step)(const rt::Ref<Tooltip>&, int32_t),
                                       const rt::Ref<Tooltip>& notice, int32_t rings) {
  return captured(
      {rt::Dynamic(rt::Ref<CallerBox>(this)), rt::Dynamic(notice)},
      [step, rings](const rt::DynArray& c, rt::Args) {
        auto box = c.get(0).as<CallerBox>();
        auto n = c.get(1).as<Tooltip>();
        if (box && n) ((*box).*step)(n, rings);
        return rt::Dynamic();
      },
      true);
}

void CallerBox::fadeIn(const rt::Ref<Tooltip>& notice, int32_t rings) {
  if (!notice) return;
  // Starting from RINGS = 3 the count arrives here as 3, 2, 1 and 0, `fadeOut` lowering it each
  // time. Three blinks of 3 x 20 frames make 180 frames before the call with 0 removes the notice.
  if (rings <= 0) {
    orvexfl::OrvexFL::remove(notice);
    return;
  }
  notice->lerp(rt::make<lerps::AlphaKeyframe>(1), NOTICE_FADE, stage(&CallerBox::hold, notice, rings));
}

void CallerBox::hold(const rt::Ref<Tooltip>& notice, int32_t rings) {
  if (!notice) return;
  // The alpha is already 1, so this lerp changes nothing visible and serves as the wait before the
  // fade-out.
  notice->lerp(rt::make<lerps::AlphaKeyframe>(1), NOTICE_FADE, stage(&CallerBox::fadeOut, notice, rings));
}

void CallerBox::fadeOut(const rt::Ref<Tooltip>& notice, int32_t rings) {
  if (!notice) return;
  notice->lerp(rt::make<lerps::AlphaKeyframe>(0), NOTICE_FADE, stage(&CallerBox::fadeIn, notice, rings - 1));
}

void CallerBox::end(const rt::Ref<rt::Function>& onEnd) {
  rt::Ref<CallerBox> self(this);
  if (!get_stage()) {
    if (onEnd) onEnd->call(rt::Args());
    return;
  }
  // The same arrangement as in `ring`: the fade below ends by removing the box, and `onEnd` runs
  // from the modal's callback, not from the fade's.
  rt::make<orvexfl::transition::Modal>(
      self, captured({rt::Dynamic(self), rt::Dynamic(onEnd)}, [](const rt::DynArray& c, rt::Args) {
        orvexfl::OrvexFL::remove(c.get(0).as<platform::display::DisplayObject>());
        if (auto f = c.get(1).as<rt::Function>()) f->call(rt::Args());
        return rt::Dynamic();
      }));
  lerp(rt::make<lerps::AlphaKeyframe>(0), BOX_FADE,
       captured(
           {rt::Dynamic(self)},
           [](const rt::DynArray& c, rt::Args) {
             orvexfl::OrvexFL::remove(c.get(0).as<platform::display::DisplayObject>());
             return rt::Dynamic();
           },
           true));
}

void CallerBox::beginSpeak() {
  // The portrait calls back into `show` and `stopSound`; neither starts speech, so this does not
  // recurse.
  if (current) current->beginSpeak();
}

void CallerBox::endSpeak(bool idle) {
  if (current) current->endSpeak(idle);
}

void CallerBox::show(const rt::Ref<Caller>& caller) {
  if (!caller) return;
  // Hiding comes before showing so that a caller who is already current ends up visible.
  if (current) current->set_visible(false);
  current = caller;
  current->set_visible(true);
}

void CallerBox::stopSound() {
  // The slot is emptied before the channel is stopped, so a second call finds null and does
  // nothing.
  if (rt::Ref<platform::media::SoundChannel> s = std::exchange(sound, nullptr)) s->stop();
}

void CallerBox::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // A looping sound has no end of its own, so a box removed in mid-line must stop it here.
  stopSound();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CallerBox, "com.tamsinvoll.mining.ui.CallerBox", lerps::LerpSprite)
void mining::ui::CallerBox::__reflect(rt::ClassBuilder<CallerBox>& b) {
  using C = CallerBox;
  b.ctor<rt::String, rt::Ref<rt::DynArray>, bool, rt::Ref<rt::Function>>()
      .field("current", &C::current)
      .field("sound", &C::sound)
      .staticValue("PAD", C::PAD)
      .method("ring", &C::ring)
      .method("fadeIn", &C::fadeIn)
      .method("hold", &C::hold)
      .method("fadeOut", &C::fadeOut)
      .method("end", &C::end, rt::opt(rt::Ref<rt::Function>()))
      .method("destroy", &C::destroy);
  mining::npc::Speakable::reflectOn(b);
}
