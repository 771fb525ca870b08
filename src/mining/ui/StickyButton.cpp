/*
 * Builds the star once, in the constructor, and afterwards toggles its visibility instead of
 * recreating it. init and destroy tie the row to its player for the time on the stage, and
 * update_sticky works the star out anew from the row's data and the player's set, ignoring the
 * event it is given.
 */
#include "mining/ui/StickyButton.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/ui/StickyItemRenderer.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

StickyButton::StickyButton(const rt::Ref<StickyItemRenderer>& renderer, const rt::Dynamic& data, double x, double y)
    : ListButton(renderer, data, x, y) {
  player_ = renderer->get_player();
  if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("sticky"))) {
    star = tiles::Tile::makeIcon(rt::Dynamic(tile));
    if (star) {
      if (tile->getWidth() > 8) {
        star->set_scaleX(0.5);
        star->set_scaleY(0.5);
      }
      star->set_x(0);
      // Rounded to a whole pixel: a row 20 high with a 16-pixel tile at scale 0.5 gives floor(20 -
      // 8 + 0.5) = 12.
      star->set_y(std::floor(renderer->getHeight(data) - star->get_scaleY() * tile->getHeight() + 0.5));
      addChild(star);
    }
  }
  update_sticky(nullptr);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &StickyButton::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &StickyButton::destroy));
}

// Keeps one function object, so that adding and removing pass the same one.
rt::Ref<rt::Function> StickyButton::listener() {
  if (!listener_) listener_ = rt::self(this, &StickyButton::update_sticky);
  return listener_;
}

void StickyButton::init(const rt::Ref<rt::Event>& event) {
  // Drops an earlier registration first, so a repeated init does not leave two.
  destroy(event);
  if (rt::Ref<Player> p = player_.lock()) {
    p->addEventListener(Player::STICKY_CHANGED, listener());
    listened_ = p;
  }
  update_sticky(nullptr);
}

void StickyButton::destroy(const rt::Ref<rt::Event>&) {
  // Uses the player registered on, which differs from player_ once set_player has replaced it.
  if (rt::Ref<Player> p = listened_.lock()) p->removeEventListener(Player::STICKY_CHANGED, listener());
  listened_ = rt::WeakRef<Player>();
}

void StickyButton::update_sticky(const rt::Ref<rt::Event>&) {
  if (!star) return;
  rt::Ref<item::ItemCt> entry = item.as<item::ItemCt>();
  rt::Ref<Player> p = player_.lock();
  star->set_visible(entry && entry->item && p && p->stickyItems && p->stickyItems->exists(entry->item->id));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StickyButton, "com.tamsinvoll.mining.ui.StickyButton", mining::ui::ListButton)
void mining::ui::StickyButton::__reflect(rt::ClassBuilder<StickyButton>& b) {
  using B = StickyButton;
  b.ctor<rt::Ref<StickyItemRenderer>, rt::Dynamic, double, double>()
      .property("player", &B::get_player, &B::set_player)
      .field("star", &B::star)
      .method("init", &B::init)
      .method("destroy", &B::destroy)
      .method("update_sticky", &B::update_sticky);
}
