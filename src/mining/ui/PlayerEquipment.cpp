#include "mining/ui/PlayerEquipment.hpp"

#include <algorithm>
#include <cmath>

#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/StatIterator.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerEquipmentVanitySlots.hpp"
#include "mining/ui/SkillWindow.hpp"
#include "mining/ui/StatsWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

constexpr double kButtonShift = 109;
constexpr double kButtonWidth = 106;
// The buttons under the window overlap its bottom frame by a pixel: with
// the title tab on the screen's top row, a button at the window's height
// ended a pixel past the screen's bottom.
constexpr double kBelowY = PlayerEquipment::HEIGHT - 1;
// The top row's button: 2 pixels from the title tab.
constexpr double kTopGap = 2;
// The title tab's height (InventoryWindow::addLabel's default).
constexpr double kTabHeight = 16;

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

// The width by which every second column (16-pixel vanity rows instead of
// 80-pixel slot rows) narrows the list.
double vanityShift() { return EquipmentSlotRenderer::WIDTH - tiles::Tile::SIZE - 4; }

}  // namespace

rt::Ref<rt::DynArray> PlayerEquipment::opened;
rt::Ref<rt::DynArray> PlayerEquipment::skillCalls;

PlayerEquipment::PlayerEquipment(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container)
    : EquipmentWindow(Deferred{}, player, container, 2) {
  vanity = rt::make<_PlayerEquipment::VanitySlots>(rt::Ref<PlayerEquipment>(this), rt::cast<Player>(player));
  build(nullptr);
  const double shift = vanityShift();
  list->list->_width -= shift;
  if (list->scrollbar) list->scrollbar->set_x(list->scrollbar->get_x() - shift);
  if (opened) opened->push(rt::Dynamic(rt::Ref<PlayerEquipment>(this)));
}

double PlayerEquipment::getHeight() { return HEIGHT; }

void PlayerEquipment::addSlot(const rt::String& slot) {
  rowSlots.push_back(slot);
  addItem(rt::Dynamic(slot));
  if (vanity) list->addMixedItem(rt::Dynamic(slot), vanity->renderer);
}

double PlayerEquipment::getSlotsWidth() {
  return EquipmentWindow::getSlotsWidth() - EquipmentSlotRenderer::WIDTH + tiles::Tile::SIZE + 4;
}

void PlayerEquipment::addInfo(double x) {
  rt::Ref<Player> player = rt::cast<Player>(object);
  const double width = getWidth();
  auto panel = rt::make<CharacterPanel>(player, static_cast<int32_t>(INFO_WIDTH + 8),
                                        static_cast<int32_t>(std::floor(HEIGHT - 3 + 0.5)));
  panel->set_x(x - 1);
  addChild(panel);
  const double statY = panel->stat_button_y;
  auto place = [&](double y, const rt::Ref<orvex::common::mutables::Mutable>& label,
                   const rt::Ref<rt::Function>& onClick, double shift = kButtonShift) {
    auto button = rt::make<TextButton>(width, y, label, onClick, kButtonWidth);
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    button->set_x(button->get_x() - shift);
    if (button->_bounds) button->_bounds->x -= shift;
  };
  // The statistics button on the window's top row, left of the title tab,
  // as wide as the room there allows: nothing of the HUD lies there, while
  // below the window the status bars and the hotkeys do, and the equipment
  // buttons that show once something is worn. Its x is the one it had below
  // the window, so the window's controller navigation keeps its columns.
  auto besideTitle = [&](const rt::Ref<orvex::common::mutables::Mutable>& label,
                         const rt::Ref<rt::Function>& onClick) {
    const double x = width - 2 * kButtonShift;
    const double tabLeft = title ? title->get_x() : width;
    const double w = std::min(kButtonWidth, std::floor(tabLeft - kTopGap - x));
    auto button = rt::make<TextButton>(x, 0, label, onClick, w);
    // Level with the title tab (16 high), which stands above the window's frame.
    if (title && button->_bounds)
      button->moveBy(0, std::floor(title->get_y() + (kTabHeight - button->_bounds->height) / 2 + 0.5));
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  };
  if (player->info && player->info->stats && rt::make<StatIterator>(player->info->stats, player)->hasNext()) {
    // Below the last stat line, unless the font's lines leave no room there
    // above the experience row: then on the top row, left of the title.
    if (statY + TextButton::getHeight() <= panel->bottom_rows_y)
      place(statY, orvex::common::Lang::getText("stats", "view"), rt::self(this, &PlayerEquipment::viewStats));
    else
      besideTitle(orvex::common::Lang::getText("stats", "view"), rt::self(this, &PlayerEquipment::viewStats));
  }
  if (player->levelFromExperience(player->experience) != 0 && player->info && player->info->skills_ordered &&
      player->info->skills_ordered->length() > 0) {
    rt::WeakRef<Player> weak{player};
    place(kBelowY, orvex::common::Lang::getText("skill", "allocate"), rt::fn([weak]() {
            if (rt::Ref<Player> p = weak.lock()) allocateSkill(p);
          }));
  }
}

void PlayerEquipment::onHover(const rt::Dynamic& slot) {
  // A cleared hover (null) keeps the row a vanity row has just named.
  if (!slot.isNull()) hovered = slot.toString();
  EquipmentWindow::onHover(slot);
}

void PlayerEquipment::centreDetails() {
  if (!details || !list) return;
  const double top = list->get_y();
  const double view = list->viewportHeight;
  double rowMiddle = -1;
  for (size_t i = 0; i < rowSlots.size(); ++i)
    if (!hovered.isNull() && rowSlots[i] == hovered)
      rowMiddle = static_cast<double>(i) * EquipmentSlotRenderer::HEIGHT - list->scrollPosition() +
                  EquipmentSlotRenderer::HEIGHT * 0.5;
  // Centred across the slot panel, whose right edge the character panel overlaps by one pixel.
  details->set_x(std::max(0.0, std::floor((getSlotsWidth() - 1 - INFO_WIDTH) * 0.5)));
  // A row in the upper half (or none) puts the pane at the list's bottom.
  const bool bottom = rowMiddle < view * 0.5;
  details->set_y(std::max(0.0, std::floor(bottom ? top + view - details->_height : top)));
}

void PlayerEquipment::_showInventory() { GUI::showInventory(rt::cast<Player>(object)); }

void PlayerEquipment::viewStats() {
  rt::Ref<Player> player = rt::cast<Player>(object);
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  auto window = rt::make<StatsWindow>(rt::Ref<rt::Object>(c), player,
                                      rt::Ref<rt::Object>(orvex::common::Lang::getText("stats", "view")));
  if (c) c->addDisplay(window, 2, false);
}

void PlayerEquipment::allocateSkill(const rt::Ref<rt::Object>& player) {
  if (skillCalls) skillCalls->push(rt::Dynamic(player));
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  if (!player) return;
  auto window = rt::make<SkillWindow>(rt::Ref<rt::Object>(c), player,
                                      rt::Dynamic(orvex::common::Lang::getText("skill", "allocate")));
  if (c) c->addDisplay(window, 2, false);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerEquipment, "com.tamsinvoll.mining.ui.PlayerEquipment", mining::ui::EquipmentWindow)
void mining::ui::PlayerEquipment::__reflect(rt::ClassBuilder<PlayerEquipment>& b) {
  using C = PlayerEquipment;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("vanity", &C::vanity)
      .method("getHeight", &C::getHeight)
      .method("addSlot", &C::addSlot)
      .method("addInfo", &C::addInfo)
      .method("_showInventory", &C::_showInventory)
      .method("getSlotsWidth", &C::getSlotsWidth)
      .method("viewStats", &C::viewStats)
      .staticField("opened", &C::opened)
      .staticField("skillCalls", &C::skillCalls)
      .staticMethod("allocateSkill", &C::allocateSkill);
}
