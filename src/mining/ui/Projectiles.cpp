#include "mining/ui/Projectiles.hpp"

#include "tiles/Tile.hpp"

namespace mining::ui {

Projectiles::Projectiles(const rt::Ref<rt::Object>& owner, int32_t index, const rt::String& slot)
    : object(owner), slot(slot) {
  set_x((tiles::Tile::SIZE + 14) * index + tiles::Tile::SIZE + 32);
  set_y(2);
}

void Projectiles::link(const rt::Ref<Projectiles>& other) {
  if (!other) return;
  next = other->next;
  if (next) next->prev = rt::Ref<Projectiles>(this);
  other->next = rt::Ref<Projectiles>(this);
  prev = other;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Projectiles, "com.tamsinvoll.mining.ui.Projectiles", lerps::LerpSprite)
void mining::ui::Projectiles::__reflect(rt::ClassBuilder<Projectiles>& b) {
  using C = Projectiles;
  b.ctor<rt::Ref<rt::Object>, int32_t, rt::String>()
      .field("slot", &C::slot)
      .field("next", &C::next)
      .method("getPrev", &C::getPrev)
      .field("flashing", &C::flashing)
      .method("link", &C::link);
}
