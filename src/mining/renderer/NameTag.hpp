#pragma once
// A player's user name drawn as a formatted tooltip above a world object.
// The tag is a child of the object's renderer and recomputes its scale and
// place on every stage frame, so it keeps one size on screen and is never
// mirrored whatever the renderer's facing and scale. The local player's tag
// is never shown. It runs on the stage's own "enterFrame", so it keeps its
// place while the world is paused. A frame in which nothing it depends on
// changed (the world view's scale, the renderer and its scale, the object's
// size and hitbox, the offsets, the tag's own place and scale as it left
// them) does no work: the tag stays exactly as that frame would leave it.

#include "mining/renderer/OverSpritePlacing.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Object;
}

namespace mining::renderer {

class NameTag : public platform::display::Sprite {
 public:
  RT_CLASS(NameTag)

  NameTag(const rt::Ref<world::Object>& object, const rt::Ref<Player>& player);
  explicit NameTag(rt::EmptyTag) {}

  // The object the tag belongs to (weak: its renderer holds the tag).
  rt::WeakRef<world::Object> object;
  rt::Ref<world::Object> get_object() const;
  // Offsets added on every frame: first where the constructor put the tag,
  // then, from the first init on, the displacement its owner applied.
  double offX = 0;
  double offY = 0;
  // True until the first init.
  bool first = true;

  // Shows the player's name, or hides the tag (null, the local player, or
  // no user name).
  void setPlayer(const rt::Ref<Player>& player);
  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  void handle_frame(const rt::Ref<rt::Event>& event = nullptr);
  // The stage frame: handle_frame, unless nothing it reads or writes changed
  // since it last placed the tag.
  void frameStep(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::Ref<rt::Function> frameListener_;
  // What the latest handle_frame that placed the tag read and wrote.
  OverSpritePlacing placing_;
};

}  // namespace mining::renderer
