#pragma once
// An item row with a star: the tile "sticky" on the row's bottom-left
// corner (a sheet of tiles wider than 8 pixels is shown at half size),
// visible while the row has data and its definition's id is in the player's
// `stickyItems`. While on the stage the row follows the player's
// "sticky_changed"; reaching the stage refreshes the star. Without the tile
// (reported by the tile registry) the row shows no star.

#include "mining/Player.hpp"
#include "mining/ui/ListButton.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class StickyItemRenderer;

class StickyButton : public ListButton {
 public:
  RT_CLASS(StickyButton)

  StickyButton(const rt::Ref<StickyItemRenderer>& renderer, const rt::Dynamic& data, double x, double y);
  explicit StickyButton(rt::EmptyTag) : ListButton(rt::EmptyTag{}) {}

  rt::Ref<platform::display::DisplayObject> star;  // null without the tile

  rt::Ref<Player> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<Player>& p) { player_ = p; }

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void update_sticky(const rt::Ref<rt::Event>& event);

 private:
  rt::WeakRef<Player> player_;
  rt::Ref<rt::Function> listener_;
  rt::WeakRef<Player> listened_;  // the player `listener_` is registered on
  rt::Ref<rt::Function> listener();
};

}  // namespace mining::ui
