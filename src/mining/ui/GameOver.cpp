/*
 * Lays out the game-over picture with its buttons and carries out the one pressed. A press goes to
 * onSelect, which starts a fade whose callback does the work. For a retry that is loadAndHeal,
 * which reloads the saved slot when neither a server nor a client instance exists, and otherwise
 * brings the existing player back. init and destroy keep the shared window count in balance.
 */
#include "mining/ui/GameOver.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

#include <cmath>

namespace mining::ui {

namespace {
constexpr double SCREEN_W = 256, SCREEN_H = 144;

// Each string is both the text key for Lang and the value onSelect compares, so a new entry needs
// a branch there too.
rt::Ref<rt::Array<rt::String>> makeItems() {
  auto items = rt::make<rt::Array<rt::String>>();
  items->push(rt::String("retry"));
  items->push(rt::String("title"));
  return items;
}
}  // namespace

rt::Ref<rt::Array<rt::String>> GameOver::ITEMS = makeItems();

GameOver::GameOver(const rt::Ref<rt::Object>& player) : player(player) {
  const int32_t n = ITEMS->length();
  // BUTTON_STEP is a button of 80 plus a gap of 3; the added 3 makes up for the gap after the last
  // button. With two buttons, (256 + 3 - 166) * 0.5 is 46.5, and adding 0.5 and flooring gives 47.
  const double x = std::floor((SCREEN_W + 3 - BUTTON_STEP * n) * 0.5 + 0.5);
  const double y = SCREEN_H - TextButton::getHeight() - BOTTOM;
  set_x(x);
  set_y(y);
  // A missing tile is reported by the registry; the screen then shows only the buttons.
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String(TILE));
  if (auto icon = tiles::Tile::makeIcon(tile ? rt::Dynamic(tile) : rt::Dynamic())) {
    // The icon is a child of this shifted sprite, so the negative offset cancels the shift.
    icon->set_x(-x);
    icon->set_y(-y);
    addChild(icon);
  }
  buttons = rt::make<rt::Array<rt::Ref<TextButton>>>();
  for (int32_t i = 0; i < n; ++i) {
    const rt::String key = ITEMS->get(i);
    // The screen holds its buttons, so a strong reference in the callback would form a cycle.
    const rt::WeakRef<GameOver> weak(this);
    auto button = rt::make<TextButton>(BUTTON_STEP * i, 0, orvex::common::Lang::getText(rt::String("common"), key),
                                       rt::fn([weak, key]() {
                                         if (rt::Ref<GameOver> self = weak.lock()) self->onSelect(key);
                                       }),
                                       BUTTON_WIDTH);
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    buttons->push(button);
  }
}

void GameOver::init(const rt::Ref<rt::Event>& event) {
  controls::ClickableSprite::init(event);
  // The flag makes a repeated init count once and lets destroy take back only what init added.
  if (!counted_) {
    counted_ = true;
    orvexfl::WindowCount::window_ct += 2;
  }
}

void GameOver::destroy(const rt::Ref<rt::Event>& event) {
  controls::ClickableSprite::destroy(event);
  if (counted_) {
    counted_ = false;
    orvexfl::WindowCount::window_ct -= 2;
  }
}

void GameOver::onSelect(const rt::String& item) {
  if (item == rt::String("retry")) {
    rt::make<orvexfl::transition::FadeOut>(rt::self(this, &GameOver::loadAndHeal), FADE);
  } else if (item == rt::String("title")) {
    rt::make<orvexfl::transition::FadeOut>(rt::fn([]() { Main::titleScreen(); }), FADE);
  }
}

// For example, type stamina 100, base 20, perma_buff 5 and temp_buff 10 give 135 while
// temp_buff_time is at least 1, else 125. A missing info or stat adds 0, and halves round up.
int32_t GameOver::staminaCap(const rt::Ref<Player>& p) {
  double cap = p->info ? p->info->stamina : 0;
  if (p->stats && p->stats->stats)
    if (const rt::Ref<Stat>* found = p->stats->stats->find(rt::String("stamina")))
      if (const rt::Ref<Stat>& s = *found) {
        cap += s->base + s->perma_buff;
        if (s->temp_buff_time >= 1) cap += s->temp_buff;
      }
  return static_cast<int32_t>(std::floor(cap + 0.5));
}

void GameOver::loadAndHeal() {
  if (!network::Server::instance && !network::Client::instance) {
    rt::Ref<Player> dead = rt::as<Player>(player);
    // These stay null without a dead player and are passed to load that way.
    rt::Dynamic colors, offsets, entry;
    if (dead) {
      colors = rt::Dynamic(dead->colors);
      offsets = rt::Dynamic(dead->offsets);
      entry = rt::Dynamic(orvexfl::adv::ModHandler::getEntryById(dead->entry));
    }
    auto m = Main::current();
    if (!m) return;
    rt::Ref<Player> p = m->load(Main::slot, colors, offsets, entry).as<Player>();
    if (!p) return;
    // addHealth takes a difference: a rounded maximum of 100 with health 30 gives 70. A player at
    // or above the maximum is left unchanged.
    const int32_t missingHealth = static_cast<int32_t>(std::floor(p->getMaxHealth() + 0.5)) - p->health;
    if (missingHealth > 0) p->addHealth(missingHealth);
    const int32_t missingStamina = staminaCap(p) - p->stamina;
    if (missingStamina > 0) p->addStamina(missingStamina);
    return;
  }
  auto m = Main::current();
  rt::Ref<Player> lp = m ? rt::as<Player>(m->player) : nullptr;
  if (!lp) {
    RT_TRACE(rt::Dynamic(rt::String("No local player to bring back into the session")));
    return;
  }
  // Respawning comes before the area lookup, so the lookup uses __location_id as it stands
  // afterwards.
  if (lp->health < 1) lp->onRespawn();
  rt::Ref<world::Area> area = rt::as<world::Area>(lp->getDefaultArea());
  // The default area is the fallback; a non-null entry in __areas for the player's location
  // replaces it.
  if (world::Area::__areas)
    if (const rt::Ref<world::Area>* live = world::Area::__areas->find(lp->__location_id))
      if (*live) area = *live;
  Main::doLoad(rt::Dynamic(lp), area, Main::_getGameTime(), Main::SAVE_VERSION);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GameOver, "com.tamsinvoll.mining.ui.GameOver", controls::ClickableSprite)
void mining::ui::GameOver::__reflect(rt::ClassBuilder<GameOver>& b) {
  using G = GameOver;
  b.ctor<rt::Ref<rt::Object>>()
      .field("player", &G::player)
      .field("buttons", &G::buttons)
      .method("onSelect", &G::onSelect)
      .method("loadAndHeal", &G::loadAndHeal)
      .staticField("ITEMS", &G::ITEMS);
}
