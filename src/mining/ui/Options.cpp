#include "mining/ui/Options.hpp"

#include "mining/Main.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/Window.hpp"

#include <cmath>
#include <vector>

namespace mining::ui {

namespace {
constexpr double PAD = 8;
constexpr int32_t ROWS = 2;

double windowHeight() {
  const double lh = MenuButton::height() - 4;
  return PAD + lh + PAD + ROWS * MenuButton::height() + (ROWS - 1) * MenuButton::GAP + PAD;
}
}  // namespace

rt::Ref<rt::Object> Options::background() {
  return rt::make<orvexfl::SolidDrawableFactory>(BACKGROUND, 1, BORDER, 1)->create(WIDTH, windowHeight());
}

Options::Options(const rt::Ref<rt::Object>& container, bool inGame)
    : controls::ClickableWindow(container, background()), inGame(inGame) {
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  orvexfl::Window::addTextTo(self, orvex::common::Lang::getText(rt::String("menu"), rt::String("paused")), 0, PAD,
                             0xFFFFFF, 1, WIDTH);
  const double top = PAD + (MenuButton::height() - 4) + PAD;
  entries = MenuButton::column(clickables->clickables, self, WIDTH / 2, top, "menu",
                               {{"resume", rt::self(this, &Options::resume)},
                                {"save_quit", rt::self(this, &Options::saveAndQuit)}});
}

rt::Ref<MenuButton> Options::entry(const rt::String& key) {
  for (int32_t i = 0; entries && i < entries->length(); ++i)
    if (entries->get(i)->key == key) return entries->get(i);
  return nullptr;
}

rt::String Options::selectedKey() {
  auto b = rt::as<MenuButton>(clickables->selected);
  return b ? b->key : rt::String();
}

void Options::onOpened() { opened = true; }

void Options::onCancel() {
  if (opened) close();
}

void Options::resume() { close(); }

void Options::saveAndQuit() { Main::saveAndQuit(); }

void Options::updateSettings() {
  if (orvexfl::adv::AdvApp::settings) Main::readOptions(orvexfl::adv::AdvApp::settings->data);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Options, "com.tamsinvoll.mining.ui.Options", controls::ClickableWindow)
void mining::ui::Options::__reflect(rt::ClassBuilder<Options>& b) {
  using O = Options;
  b.ctor<rt::Ref<rt::Object>, bool>(rt::opt(true))
      .field("inGame", &O::inGame)
      .field("opened", &O::opened)
      .field("entries", &O::entries)
      .method("resume", &O::resume)
      .method("saveAndQuit", &O::saveAndQuit)
      .staticMethod("updateSettings", &O::updateSettings)
      .staticField("saveFilters", &O::saveFilters)
      .staticMethod("saveFile", &O::saveFile);
}
