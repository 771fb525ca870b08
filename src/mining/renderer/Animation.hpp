#pragma once
// A small scripted show over a sprite, a structure or a world object: the
// event-script interpreter run over the child elements of an
// "addAnimation" element, with five commands of its own that drive one
// keyframe sprite (`sprite`):
//   "add"    builds a `_Animation.MyPlayAnimation` ("tile", else "id", as the
//            tile; "animation" (default "single"), "fps" (15), "offsetX",
//            "offsetY", "x", "y", "alpha") as a child of `sprite`, kept in
//            the variables under "id";
//   "lerp"   fades the sprite named by "id" (else `sprite`) to "alpha" over
//            the element's duration, rounded to whole frames; waits when
//            "modal" is "true";
//   "play"   plays "animation" on the player named by "id"; waits for its
//            end when "modal" is "true", else loops when "loop" is "true";
//   "sprite" sets "alpha" on the sprite named by "id" (else `sprite`);
//   "wait"   waits the element's duration, rounded to whole frames.
// Every other element is a base command. A duration of 0 frames or less
// does nothing and does not wait.
//
// The script starts when `sprite` first reaches the stage (only then: a
// later arrival does not run it again) and, when it runs out, takes
// `sprite` off the display (`remove`). While `sprite` is off the stage
// every element halts the script for good.
//
// `runPaused` (a modal "addAnimation"): `sprite` and the players step on the
// stage's own frame, so they run while the world is paused; otherwise the
// frame hub steps them and they pause with the world.
//
// A command whose target cannot play (no such player, a value of the wrong
// kind, a player without a tile, an animation that is not defined) is
// logged and the script goes on, so a modal script never hangs on it.

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

namespace _Animation {
class MyPlayAnimation;
}

class Animation : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(Animation)

  // file: the script's file name (for messages); xml: the element whose
  // children are the script; thisObject: the script's "this" (or null);
  // vars: the variable map (null: a fresh one).
  Animation(const rt::String& file, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& thisObject, bool runPaused,
            const rt::Ref<rt::DynStringMap>& vars);
  explicit Animation(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> sprite;
  bool runPaused = false;

  void init(const rt::Ref<rt::Event>& event);
  void remove();
  bool handleNode(const rt::Xml& x) override;
  rt::Ref<_Animation::MyPlayAnimation> makeAnim(const rt::Xml& node);
  static void setSpriteParams(const rt::Ref<platform::display::DisplayObject>& target, const rt::Xml& node);

 private:
  bool started_ = false;
  // The continuation of a waiting command.
  rt::Ref<rt::Function> next();
  // The variable named id when set and not null, else `sprite`.
  rt::Dynamic targetOf(const rt::String& id);
  // The element's duration rounded to whole frames.
  static int32_t framesOf(const rt::Xml& x);
};

}  // namespace mining::renderer
