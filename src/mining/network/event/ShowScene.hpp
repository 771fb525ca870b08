#pragma once
// A cutscene started for every player of a session (code 104): the scene
// and the name of its show, about the player who started it. Built by the
// state watcher when a shown-to-all scene starts; replayed on each other
// game after a 60-frame fade, with the starting player as the show's
// player, and faded out again (60 frames) before the show is taken away.
//
// Body (little-endian): u8 the user's place in the session's player list
// (0xFF when absent), the scene id and the show name as string records.
// Valid when the user is known, the scene exists and defines the show.
//
// Interim: no session sends or receives it; the code is not in the
// session's registry yet, since the attack events still use 104 there.

#include "mining/effects/Scene.hpp"
#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class ShowScene : public NetworkEvent {
 public:
  RT_CLASS(ShowScene)
  static constexpr int32_t CODE = 104;
  // The fades before and after the show, in frames.
  static constexpr int32_t FADE_FRAMES = 60;

  ShowScene() = default;
  ShowScene(const rt::String& user, const rt::Ref<effects::Scene>& scene, const rt::String& show)
      : user(user), scene(scene), show(show) {}

  // The name of the player who started the scene.
  rt::String user;
  rt::Ref<effects::Scene> scene;
  rt::String show;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  // Plays the scene for the user's remote player (nothing without one).
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // The playback's steps: a frame later the fade, under it the show, and
  // when the show ends a fade that takes it away.
  void fire(const rt::Ref<rt::Object>& player);
  void fade(const rt::Ref<rt::Object>& player);
  void __show(const rt::Ref<rt::Object>& player);
  static void hide(const rt::Ref<platform::display::DisplayObject>& shown);
};

}  // namespace mining::network::event
