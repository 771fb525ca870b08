#pragma once
// The row factory of the player's own item lists: item rows (StickyButton)
// that also show a star while the row's item definition is among the
// player's starred ("sticky") items. The player is held weakly.

#include "mining/Player.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class StickyItemRenderer : public ItemRenderer {
 public:
  RT_CLASS(StickyItemRenderer)

  StickyItemRenderer(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& handler);
  explicit StickyItemRenderer(rt::EmptyTag) : ItemRenderer(rt::EmptyTag{}) {}

  rt::Ref<Player> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<Player>& p) { player_ = p; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;

 private:
  rt::WeakRef<Player> player_;
};

}  // namespace mining::ui
