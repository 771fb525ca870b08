#pragma once
// A player's familiar manager: it knows its owner, writes the familiar's
// part of the owner's position snapshot under the owner's lock and hides
// the familiar on request.
// Interim: no familiar is summoned or drawn yet; `hide` and `init` are
// counted.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::familiar {

class FamiliarHandler : public rt::Object {
 public:
  RT_CLASS(FamiliarHandler)
  explicit FamiliarHandler(const rt::Ref<Player>& player);
  explicit FamiliarHandler(rt::EmptyTag) {}

  // The player the familiar belongs to (weak: the player holds its handler).
  rt::WeakRef<Player> player;
  // How often `hide` ran.
  int32_t hides = 0;

  // Fades the current familiar out and stops following the player.
  void hide();
  // How often `init` ran.
  int32_t inits = 0;
  // Attaches the handler to `owner` (its player from now on) and shows the
  // current familiar; the familiar's snapshot starts at the owner's place.
  void init(const rt::Ref<Player>& owner = nullptr);
  // Writes the familiar's snapshot (`__familiar_x`, `__familiar_y`,
  // `__familiar_flags`) of the owner under the owner's `mutex`.
  void writeSnapshot(int32_t x, int32_t y, int32_t flags);

  // ---- summoning, as the player's actions ask it ----
  // The familiar summoned now, or null (interim: the familiar item's
  // definition stands for it).
  rt::Ref<rt::Object> familiar;
  // How often `change_familiar` ran.
  int32_t changes = 0;
  // Switches to the familiar of the item in the player's "familiar"
  // equipment slot: the old one is hidden, the new one taken up. True when
  // a familiar is summoned afterwards. Interim: no familiar is drawn; the
  // slot's item definition becomes `familiar`.
  bool change_familiar(const rt::Dynamic& event = rt::Dynamic());
};

}  // namespace mining::familiar
