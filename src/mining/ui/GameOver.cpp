#include "mining/ui/GameOver.hpp"

#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/Window.hpp"
#include "runtime/io/Bytes.hpp"

#include <cmath>
#include <vector>

namespace mining::ui {

namespace {
constexpr double SCREEN_W = 256, SCREEN_H = 144;

// The slot the ended game came from, when it holds a save to go back to.
bool canContinue() {
  if (network::Server::instance || network::Client::instance) return false;
  const rt::String slot = Main::slot;
  if (slot.isNull() || !orvexfl::adv::AdvApp::saves || !orvexfl::adv::AdvApp::saves->exists(slot)) return false;
  auto bytes = orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
  return bytes && bytes->length() > 0;
}
}  // namespace

GameOver::GameOver(const rt::Ref<rt::Object>& player) : player(player) {
  auto bg = orvexfl::Drawable::createOf(
      rt::make<orvexfl::SolidDrawableFactory>(BACKGROUND)->create(SCREEN_W, SCREEN_H), 0, 0);
  if (bg) addChild(bg);
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  orvexfl::Window::addTextTo(self, orvex::common::Lang::getText(rt::String("game_over"), rt::String("title")), 0, 40,
                             TEXT_COLOR, 2, SCREEN_W);
  std::vector<MenuButton::Entry> list;
  if (canContinue()) list.push_back({"continue", rt::self(this, &GameOver::continueGame)});
  list.push_back({"to_title", rt::self(this, &GameOver::toTitle)});
  entries = MenuButton::column(clickables->clickables, self, SCREEN_W / 2, 84, "game_over", list);
}

rt::Ref<MenuButton> GameOver::entry(const rt::String& key) {
  for (int32_t i = 0; entries && i < entries->length(); ++i)
    if (entries->get(i)->key == key) return entries->get(i);
  return nullptr;
}

rt::String GameOver::selectedKey() {
  auto b = rt::as<MenuButton>(clickables->selected);
  return b ? b->key : rt::String();
}

void GameOver::continueGame() {
  if (canContinue()) Main::startGame(Main::slot);
}

void GameOver::toTitle() { Main::titleScreen(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::GameOver, "com.tamsinvoll.mining.ui.GameOver", controls::ClickableSprite)
void mining::ui::GameOver::__reflect(rt::ClassBuilder<GameOver>& b) {
  using G = GameOver;
  b.ctor<rt::Ref<rt::Object>>()
      .field("player", &G::player)
      .field("entries", &G::entries)
      .method("continueGame", &G::continueGame)
      .method("toTitle", &G::toTitle);
}
