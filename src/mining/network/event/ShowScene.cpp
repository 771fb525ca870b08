/*
 * Plays a cutscene as a chain of callbacks: `fire` queues a call, that call starts a fade, the
 * fade's callback starts the show, and the show's end callback fades once more and removes what
 * was shown. Each step returns before the next runs, so whatever a later step needs is handed
 * along in its callback.
 */
#include "mining/network/event/ShowScene.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

namespace {

// Wraps a body with the objects it will need. The body finds them by position, so the order in
// `held` must match the indexes it passes to `c.get`.
rt::Ref<rt::Function> later(std::initializer_list<rt::Dynamic> held, rt::CapturedFunction::Body body) {
  return rt::make<rt::CapturedFunction>(held, std::move(body), true);
}

}  // namespace

// The tests run left to right, so the scene and its map are known to exist before the show name is
// looked up.
bool ShowScene::isValid() {
  return PlayerNetworkEvent::isValid() && scene && scene->map && !show.isNull() && scene->map->exists(show);
}

void ShowScene::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // Checked before the header goes out, so a failing write leaves no partial body, and `scene->id`
  // below is never read through null.
  if (!scene) rt::throwString(NO_SCENE);
  PlayerNetworkEvent::write(out, users);
  out->writeStr(scene->id);
  out->writeStr(show);
}

void ShowScene::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  scene = effects::Scene::get(in->readStr());
  show = in->readStr();
}

void ShowScene::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // The queued callback holds this reference, which keeps the event available after `fire` has
  // returned.
  rt::Ref<ShowScene> self(this);
  Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(
      later({rt::Dynamic(self), rt::Dynamic(rt::Ref<rt::Object>(player))},
            [](const rt::DynArray& c, rt::Args) {
              if (auto e = c.get(0).as<ShowScene>()) e->fade(c.get(1).as<rt::Object>());
              return rt::Dynamic();
            }),
      0));
}

void ShowScene::fade(const rt::Ref<rt::Object>& player) {
  rt::Ref<ShowScene> self(this);
  rt::make<orvexfl::transition::FadeOut>(later({rt::Dynamic(self), rt::Dynamic(player)},
                                               [](const rt::DynArray& c, rt::Args) {
                                                 if (auto e = c.get(0).as<ShowScene>())
                                                   e->__show(c.get(1).as<rt::Object>());
                                                 return rt::Dynamic();
                                               }),
                                         FADE_FRAMES);
}

// Without a scene the chain ends here, with neither a show nor a closing fade.
void ShowScene::__show(const rt::Ref<rt::Object>& player) {
  if (!scene) return;
  // The callback takes the shown display object as its one argument. It needs nothing from the
  // event, which is why `hide` is static.
  auto ended = rt::nativeFunction(
      [](rt::Args a) {
        hide(rt::arg(a, 0).as<platform::display::DisplayObject>());
        return rt::Dynamic();
      },
      1);
  scene->show(show, player, ended, 0, true);
}

void ShowScene::hide(const rt::Ref<platform::display::DisplayObject>& shown) {
  if (!shown) return;
  // Removal sits in the fade's callback, not after this call, because the call only starts the
  // fade and removing at once would cut it short.
  rt::make<orvexfl::transition::FadeOut>(later({rt::Dynamic(shown)},
                                               [](const rt::DynArray& c, rt::Args) {
                                                 orvexfl::OrvexFL::remove(c.get(0).as<platform::display::DisplayObject>());
                                                 return rt::Dynamic();
                                               }),
                                         FADE_FRAMES);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ShowScene, "com.tamsinvoll.mining.network.event.ShowScene",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::ShowScene::__reflect(rt::ClassBuilder<ShowScene>& b) {
  using E = ShowScene;
  b.ctor<>()
      .field("scene", &E::scene)
      .field("show", &E::show)
      .method("fade", &E::fade)
      .method("__show", &E::__show)
      .staticMethod("hide", &E::hide)
      .staticValue("CODE", E::CODE);
}
