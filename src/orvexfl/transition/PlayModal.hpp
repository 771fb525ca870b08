#pragma once
// Makes the game wait while a renderer in the world plays an animation (the
// event scripts' animation command with modal="true"). A Modal that follows
// the renderer and adopts it (stepping it while the hub is paused); every
// frame it ends itself (Modal.kill: the renderer's animations finish, then
// `onClose`) once the renderer's current animation name differs from
// `animation`, and steps `other` (only its track set with `otherTracks`)
// when its canAdvanceModal() holds. A confirm or cancel ends it only when
// `skippable`.
//
// `animation` starts as the renderer's animation name at construction, so
// the modal waits until the renderer switches to another animation; it may
// be set by name.

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace orvexfl::transition {

class PlayModal : public Modal {
 public:
  RT_CLASS(PlayModal)

  PlayModal(const rt::Ref<tiles::render::TileAnimationRenderer>& renderer, const rt::Ref<rt::Function>& onClose,
            bool skippable, const rt::Ref<lerps::LerpSpriteBase>& other = nullptr, bool otherTracks = false);

  rt::String animation;
  bool skippable = false;
  rt::Ref<lerps::LerpSpriteBase> other;
  bool otherTracks = false;

  rt::Ref<tiles::render::TileAnimationRenderer> get_renderer() const { return renderer_.lock(); }
  void set_renderer(const rt::Ref<tiles::render::TileAnimationRenderer>& r) { renderer_ = r; }

  void enter_frame(const rt::Ref<rt::Event>& event) override;
  void onEmptySelect() override;

 private:
  rt::WeakRef<tiles::render::TileAnimationRenderer> renderer_;  // holds this modal through its listeners
};

}  // namespace orvexfl::transition
