#include "mining/ui/TitleScreen.hpp"

#include "mining/Main.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/ui/Popup.hpp"

#include <cmath>
#include <vector>

namespace mining::ui {

namespace {
constexpr double SCREEN_W = 256, SCREEN_H = 144;
}

TitleScreen::TitleScreen() {
  auto bg = orvexfl::Drawable::createOf(
      rt::make<orvexfl::SolidDrawableFactory>(BACKGROUND)->create(SCREEN_W, SCREEN_H), 0, 0);
  if (bg) addChild(bg);
  orvexfl::Window::addTextTo(rt::Ref<platform::display::DisplayObjectContainer>(this),
                             rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(Main::PRODUCT))), 0,
                             18, TITLE_COLOR, 2, SCREEN_W);
  std::vector<MenuButton::Entry> list;
  if (!Main::newestSlot().isNull()) list.push_back({"continue", rt::self(this, &TitleScreen::continueGame)});
  list.push_back({"new_game", rt::self(this, &TitleScreen::newGame)});
  list.push_back({"quit", rt::self(this, &TitleScreen::quit)});
  const double rows = static_cast<double>(list.size());
  const double height = rows * MenuButton::height() + (rows - 1) * MenuButton::GAP;
  entries = MenuButton::column(clickables->clickables, rt::Ref<platform::display::DisplayObjectContainer>(this),
                               SCREEN_W / 2, std::floor(SCREEN_H - 16 - height), "title", list);
}

rt::Ref<MenuButton> TitleScreen::entry(const rt::String& key) {
  for (int32_t i = 0; entries && i < entries->length(); ++i)
    if (entries->get(i)->key == key) return entries->get(i);
  return nullptr;
}

rt::String TitleScreen::selectedKey() {
  auto b = rt::as<MenuButton>(clickables->selected);
  return b ? b->key : rt::String();
}

void TitleScreen::continueGame() {
  const rt::String slot = Main::newestSlot();
  if (!slot.isNull()) Main::startGame(slot);
}

void TitleScreen::newGame() {
  const rt::String slot = Main::freeSlot();
  if (slot.isNull()) {
    rt::make<orvexfl::ui::Popup>(128, 72, 0, orvex::common::Lang::getText(rt::String("title"), rt::String("slots_full")));
    return;
  }
  Main::startGame(slot);
}

void TitleScreen::quit() { Main::quitGame(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::TitleScreen, "com.tamsinvoll.mining.ui.TitleScreen", controls::ClickableSprite)
void mining::ui::TitleScreen::__reflect(rt::ClassBuilder<TitleScreen>& b) {
  using T = TitleScreen;
  b.ctor<>()
      .field("entries", &T::entries)
      .method("continueGame", &T::continueGame)
      .method("newGame", &T::newGame)
      .method("quit", &T::quit);
}
