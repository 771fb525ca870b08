/*
 * Takes a show from its first frame to its hand-over. The constructor chooses the ending by
 * `fade`, puts the show on the stage and then starts the script; the script's end arrives in
 * `endFading` or `endAtOnce`, and both lead to `complete`. The two private flags join a script
 * that ends early to a fade-in that is still running. Leaving the stage goes through `destroy`,
 * which brings back the world whichever way the show ended.
 */
#include "mining/effects/Show.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/SceneEventHandler.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CapturedFunction.hpp"

namespace mining::effects {

namespace {

// Called both when a fade-out starts and when the show leaves the stage, so a fading show that
// plays to its end moves the clock 2/1500 hour in all, and one without a fade 1/1500.
void advanceClock() { Main::__setGameTime(Main::_getGameTime() + Show::CLOCK_STEP); }

}  // namespace

Show::Show(const rt::String& id, const rt::Ref<rt::Object>& player, const rt::Ref<Scene>& scene,
           const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Function>& onComplete, int32_t fade, bool showToAll)
    : id(id), scene(scene), onComplete(onComplete), fade(fade) {
  rt::Ref<Show> hold(this);
  static const rt::String kSound("sound");
  if (xml && xml->exists(kSound)) {
    const rt::String sound = xml->get(kSound);
    const rt::String file = orvexfl::adv::sound::Sound::getFile(sound);
    // Without a file the channel stays null, and `destroy` then has nothing to stop.
    if (!file.isNull())
      channel = orvexfl::adv::sound::SoundManager::playSFX(file, true, orvexfl::adv::sound::Sound::getVolume(sound));
  }
  // The end actions hold the show weakly: the stage holds it while it plays.
  rt::Ref<rt::Function> end = fade > 0 ? rt::self(this, &Show::endFading) : rt::self(this, &Show::endAtOnce);
  if (fade > 0) {
    set_alpha(0);
    // Set before the script starts: a script that ends inside `runAll` below must find the flag,
    // so that its end waits for `fadedIn`.
    fadingIn_ = true;
    _lerp(rt::make<lerps::AlphaKeyframe>(1), fade, rt::self(this, &Show::fadedIn));
  } else {
    hideBelow();
  }
  // The show must be on the stage before the script runs, since the handler ends a script whose
  // show has no stage, and both end methods then do nothing.
  if (auto box = Main::getContainer()) box->addDisplay(hold, 3);
  auto handler = rt::make<SceneEventHandler>(xml, player, hold, showToAll, end, nullptr);
  npc::NPCEventHandler::runAll(handler);
}

void Show::_lerp(const rt::Ref<lerps::Keyframe>& keyframe, int32_t frames, const rt::Ref<rt::Function>& callback) {
  auto modal = rt::make<orvexfl::transition::LerpModal>(rt::Ref<lerps::LerpSpriteBase>(this), nullptr);
  lerp(keyframe, frames,
       rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(modal), rt::Dynamic(callback)},
                                      [](const rt::DynArray& c, rt::Args) {
                                        // The modal is closed before the callback runs, because
                                        // the callback may start the next `_lerp` with a modal of
                                        // its own, as `fadedIn` does through `endFading`.
                                        if (auto m = c.get(0).as<orvexfl::transition::LerpModal>()) m->kill(nullptr);
                                        if (!c.get(1).isNull()) rt::callFunction(c.get(1), {});
                                        return rt::Dynamic();
                                      },
                                      true));
}

void Show::hideBelow() {
  Main::setAmbient(nullptr, orvex::renderer::Color::WHITE);
  Main::layersBelowVisible(3, false);
}

void Show::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // A call without an event does only the base class's part; the world, clock and sound are left
  // as they are.
  if (!event) return;
  Main::layersBelowVisible(3, true);
  advanceClock();
  if (rt::Ref<platform::media::SoundChannel> c = std::exchange(channel, nullptr)) c->stop();
}

void Show::fadedIn() {
  // Cleared before `endFading` is called, which would otherwise set `endWaits_` again and never
  // fade out. With a fade of 25 and a script that ends at frame 10, the fade-out starts at about
  // frame 25 and completes at about 50.
  fadingIn_ = false;
  hideBelow();
  if (std::exchange(endWaits_, false)) endFading();
}

void Show::endFading() {
  // A show taken off the stage has ended without its completion.
  if (!get_stage()) return;
  if (fadingIn_) {
    endWaits_ = true;
    return;
  }
  // The world must be visible before the fade starts, so that it shows through as the show's alpha
  // falls.
  Main::layersBelowVisible(3, true);
  advanceClock();
  _lerp(rt::make<lerps::AlphaKeyframe>(0), fade, rt::self(this, &Show::complete));
}

void Show::endAtOnce() {
  // A show taken off the stage has ended without its completion.
  if (get_stage()) complete();
}

void Show::complete() {
  rt::Ref<Show> hold(this);
  // The field is emptied before the call, so a callback that leads back here cannot be called
  // twice. `hold` keeps the show alive while the callback takes it off the stage.
  if (rt::Ref<rt::Function> f = std::exchange(onComplete, nullptr)) {
    rt::callFunction(rt::Dynamic(f), {rt::Dynamic(hold)});
    return;
  }
  // Nobody takes the show off the stage: it leaves by itself, and the world comes back.
  orvexfl::OrvexFL::remove(hold);
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Show, "com.tamsinvoll.mining.effects.Show", lerps::LerpSprite)
void mining::effects::Show::__reflect(rt::ClassBuilder<Show>& b) {
  using S = Show;
  // Only the blank constructor is registered, so a show made by reflection neither goes on the
  // stage nor starts a script.
  b.ctor<>()
      .field("id", &S::id)
      .field("scene", &S::scene)
      .field("channel", &S::channel)
      .field("onComplete", &S::onComplete)
      .field("fade", &S::fade)
      .method("_lerp", &S::_lerp)
      .method("hideBelow", &S::hideBelow)
      .method("destroy", &S::destroy)
      .method("fadedIn", &S::fadedIn)
      .method("endFading", &S::endFading)
      .method("endAtOnce", &S::endAtOnce)
      .method("complete", &S::complete)
      .staticValue("CLOCK_STEP", S::CLOCK_STEP);
}
