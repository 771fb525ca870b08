#pragma once
// A cutscene started for every player of a session (code 104): the scene
// and the name of its show, about the player who started it. The state
// watcher builds it when a shown-to-all scene starts; the host plays it and
// passes it on to everyone but that player's own game. Each game plays it
// for the starting player's copy a frame later, under a 60-frame fade, and
// fades out again (60 frames) before the show is taken away.
//
// Body (little-endian): u8 the user's index in the session's user list
// (0xFF when absent), the scene id and the show name as strings. Valid when
// the user resolves, the scene exists and defines the show; an empty scene
// id reads as no scene without a warning.
//
// An event without a scene is never sent: the host does not forward one,
// and writing one fails with a clear error, so no game is sent a body that
// names no scene.

#include "mining/effects/Scene.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class ShowScene : public PlayerNetworkEvent {
 public:
  RT_CLASS(ShowScene)
  static constexpr int32_t CODE = 104;
  // The fades before and after the show, in frames.
  static constexpr int32_t FADE_FRAMES = 60;
  static constexpr const char* NO_SCENE = "A scene event without a scene cannot be sent";

  ShowScene() = default;
  ShowScene(rt::String user, rt::Ref<effects::Scene> scene, rt::String show)
      : PlayerNetworkEvent(std::move(user)), scene(std::move(scene)), show(std::move(show)) {}

  rt::Ref<effects::Scene> scene;
  rt::String show;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool shouldForward() const override { return static_cast<bool>(scene); }
  // Throws NO_SCENE without a scene.
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Schedules the playback for the next frame; returns at once.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;

  // The playback's steps: the fade, under it the show, and when the show
  // ends a fade that takes it away.
  void fade(const rt::Ref<rt::Object>& player);
  void __show(const rt::Ref<rt::Object>& player);
  static void hide(const rt::Ref<platform::display::DisplayObject>& shown);
};

}  // namespace mining::network::event
