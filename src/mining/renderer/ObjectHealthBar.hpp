#pragma once
// The thin health bar over a world object: a 2-pixel-high progress bar as
// wide as the object's hitbox, its top 3 pixels above the object's top edge,
// shown only while the object is hurt. It is a child of the object's
// renderer (whose origin is the object's centre) and follows the object's
// health through its "change_health" event, the fill sliding to the new
// fraction over 5 frames. With `flip` (the default) it cancels the
// renderer's scale and mirroring on every stage frame, so it is always drawn
// unscaled and unmirrored above the object; it runs on the stage's own
// "enterFrame", so it keeps its place while the world is paused. A frame in
// which nothing it depends on changed (the renderer's scale, the object's
// size and hitbox, the bar's own place and scale as it left them) does no
// work: the bar stays exactly as that frame would have left it.
//
// It listens to nothing until it reaches the stage: each arrival subscribes
// (`init`, never twice), each removal unsubscribes (`destroy`). Where the
// owner moved the bar before its first arrival is kept as an offset.
// A maximum health of 0 or less gives no fraction: the bar stays hidden and
// its fill empty. A renderer scaled to 0 (or to no number) leaves the bar
// where it is for that frame.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "mining/renderer/OverSpritePlacing.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Object;
}

namespace mining::renderer {

class ObjectHealthBar : public controls::ProgressBar {
 public:
  RT_CLASS(ObjectHealthBar)

  static constexpr int32_t DEFAULT_COLOR = 0x990000;
  static constexpr int32_t HEIGHT = 2;
  static constexpr int32_t GAP = 3;
  static constexpr int32_t FRAMES = 5;

  ObjectHealthBar(const rt::Ref<world::Object>& object, int32_t color = DEFAULT_COLOR, bool flip = true);
  explicit ObjectHealthBar(rt::EmptyTag) : controls::ProgressBar(rt::EmptyTag{}) {}
  ~ObjectHealthBar() override;

  // The object whose health is shown (weak: its renderer holds the bar).
  rt::WeakRef<world::Object> object;
  rt::Ref<world::Object> get_object() const;
  // The bar's constructed position, then, from the first init on, the
  // displacement its owner applied before the bar reached the stage.
  double offX = 0;
  double offY = 0;
  // True until the first init.
  bool first = true;
  // Whether the bar cancels the renderer's scale and mirroring every frame.
  bool flip = true;

  // Arrival on the stage: subscribes (after dropping any earlier
  // subscription), takes the owner's offset the first time, refreshes.
  virtual void init(const rt::Ref<rt::Event>& e = nullptr);
  // Shows the object's health: visible while below full, the fill sliding
  // to the fraction over 5 frames.
  virtual void update(const rt::Ref<rt::Event>& e = nullptr);
  // Removal from the stage: stops listening.
  void destroy(const rt::Ref<rt::Event>& e = nullptr);
  // Places the bar against the renderer's current scale and facing.
  void handle_frame(const rt::Ref<rt::Event>& e = nullptr);
  // The stage frame: handle_frame, unless nothing it reads or writes changed
  // since it last placed the bar.
  void frameStep();

  // Moves a sprite drawn over `o` (already placed for the object's box and
  // scaled against its renderer) onto the definition's hitbox, when it has
  // one: mirrored (scaleX < 0) by the hitbox's right margin, else by its
  // left edge, and down by its top. Name tags place themselves the same way.
  static void shiftByHitbox(platform::display::DisplayObject& sprite, const world::Object& o);

  // health / maximum health as a floating-point division; not a number
  // without an object or for a maximum of 0 or less.
  static double ratioOf(const rt::Ref<world::Object>& object);

 private:
  rt::Ref<rt::Function> updateListener_;
  rt::Ref<rt::Function> frameListener_;
  // What the latest handle_frame that placed the bar read and wrote.
  OverSpritePlacing placing_;
};

}  // namespace mining::renderer
