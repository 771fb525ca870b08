#pragma once
// A minecart: a storehouse (type "minecart") that runs on rails. A player
// walking into it pushes it along in the step's direction, but only onto
// cells whose ore-layer tile is a rail of the cart's kind (the item's "rail"
// attribute against the rail's ore definition; two missing kinds match),
// never into another minecart and never into a cell that blocks the player;
// at the end of a rail it comes to rest on the last rail cell. The push is
// no local change (every game moves the cart from the players' steps, so it
// is not sent). Its picture is a tile animation whose frame only pushes
// advance (the wheels turn); the storehouse's open/close look does not apply.
// It is always on the NPC layer (3), and its bounds grow half a tile above
// and below for hits and overlaps.

#include "mining/world/StorehouseObject.hpp"

namespace mining::world {

class Minecart : public StorehouseObject {
 public:
  RT_CLASS(Minecart)
  // How far (pixels) the hit and overlap boxes reach above and below.
  static constexpr int32_t REACH = 8;

  Minecart() = default;
  Minecart(const rt::Ref<ObjectInfo>& info, double x, double y);
  explicit Minecart(rt::EmptyTag) : StorehouseObject(rt::EmptyTag{}) {}

  // The item's rail kind, or null.
  rt::String railKind();
  // The cell (tile coordinates) holds a rail of the cart's kind.
  bool canEnterTile(int32_t tx, int32_t ty) override;
  // The push of a player's step (dx, dy pixels; delta turns the wheels).
  void onPlayerMove(const rt::Dynamic& player, const rt::Dynamic& dx, const rt::Dynamic& dy,
                    const rt::Dynamic& delta) override;
  // The push of a remote player's step with this frame's delta; false.
  bool moveRemotePlayer(const rt::Dynamic& player, const rt::Dynamic& dx, const rt::Dynamic& dy) override;

  bool hasPriority(const rt::Ref<rt::Object>& player, bool kind) override;
  int32_t getLayer() override;
  rt::Ref<platform::geom::Rectangle> getHitbox(bool flag = false) override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double ratio) override;
  // No animation: the callback runs at once.
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) override;
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;

 private:
  // Moves to (x, y) as no local change and turns the wheels by `delta`.
  void rollTo(int32_t x, int32_t y, double delta);
};

}  // namespace mining::world
