#include "mining/familiar/FamiliarHandler.hpp"

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"

namespace mining::familiar {

FamiliarHandler::FamiliarHandler(const rt::Ref<Player>& owner) : player(owner) {}

void FamiliarHandler::hide() { ++hides; }

void FamiliarHandler::init(const rt::Ref<Player>& owner) {
  if (owner) player = owner;
  ++inits;
  if (rt::Ref<Player> p = player.lock()) writeSnapshot(p->xPos, p->yTile, 1);
}

void FamiliarHandler::writeSnapshot(int32_t x, int32_t y, int32_t flags) {
  rt::Ref<Player> p = player.lock();
  if (!p || !p->mutex) return;
  rt::Mutex::Lock hold(*p->mutex);
  p->__familiar_x = x;
  p->__familiar_y = y;
  p->__familiar_flags = flags;
}

RT_REGISTER(FamiliarHandler, "com.tamsinvoll.mining.familiar.FamiliarHandler", rt::Object)
void FamiliarHandler::__reflect(rt::ClassBuilder<FamiliarHandler>& b) {
  b.field("hides", &FamiliarHandler::hides);
  b.field("inits", &FamiliarHandler::inits);
  b.method("hide", &FamiliarHandler::hide);
  b.method("init", &FamiliarHandler::init, rt::opt(rt::Ref<Player>()));
  b.method("writeSnapshot", &FamiliarHandler::writeSnapshot);
  b.field("familiar", &FamiliarHandler::familiar);
  b.field("changes", &FamiliarHandler::changes);
  b.method("change_familiar", &FamiliarHandler::change_familiar, rt::opt(rt::Dynamic()));
}

// ---- summoning, as the player's actions ask it ----

bool FamiliarHandler::change_familiar(const rt::Dynamic&) {
  ++changes;
  if (familiar) {
    hide();
    familiar = nullptr;
  }
  rt::Ref<Player> p = player.lock();
  if (!p || !p->equipment) return false;
  rt::Ref<item::Item> it = p->equipment->getItem(rt::String("familiar"));
  if (!it || !it->info) return false;
  familiar = it->info;
  return true;
}

}  // namespace mining::familiar
