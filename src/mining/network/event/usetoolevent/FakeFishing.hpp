#pragma once
// A remote player's fishing, played after the cast of a fishing tool
// completed: the rod's "cast" animation again, then, over fishable water,
// the rod's "fishing" animation round after round with the fishing line
// (the tile "fishing_line", its animations "fishing_line." + the rod's) at
// the sprite, until the rod's animation is cleared; elsewhere the cast plays
// once without a line and the player returns to idle. The player's
// "end_tool" (the end of that player's tool use) takes the line away.
//
// The player's "end_tool" listener holds it; the sprite's completion
// callbacks hold it weakly, so nothing is left once the use ended.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::renderer {
class PlayerRendererBase;
}

namespace mining::network::event::_UseToolEvent {

class FakeFishing : public rt::Object {
 public:
  RT_CLASS(FakeFishing)

  FakeFishing() = default;
  explicit FakeFishing(const rt::Ref<renderer::PlayerRendererBase>& renderer);
  // Makes the playback and starts it on the sprite; `withLine` draws the
  // fishing line and goes on fishing, else the cast ends in idle.
  static rt::Ref<FakeFishing> start(const rt::Ref<renderer::PlayerRendererBase>& renderer, bool withLine);

  rt::WeakRef<renderer::PlayerRendererBase> renderer;
  // The fishing line (null when none or once killed).
  rt::Ref<tiles::render::PlayAnimation> string;

  // Plays the rod's equipment animation `name` with `callback` as its
  // completion, and with `line` the line's animation of that name from its
  // first frame.
  void playAnim(const rt::String& name, const rt::Ref<rt::Function>& callback, bool line = true);
  // Completion of a round: another round of "fishing", or `clear` when the
  // animation was cleared.
  void handleNext(bool cleared);
  // Returns the sprite to idle and clears its equipment animation (which
  // ends the tool action and so announces "end_tool").
  void clear(bool cleared = false);
  // Listener of the player's "end_tool": stops listening and takes the line
  // off the display.
  void kill(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::Subscription endTool_;
};

}  // namespace mining::network::event::_UseToolEvent
