#include "mining/ui/InventoryTab.hpp"

#include <cmath>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

orvexfl::ButtonFactory& skin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

double fontLineHeight() {
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

// The picture of a tab: the word "all", the icon of the item definition the
// category's icon id names, else the tile of that id (an unknown tile is
// reported by the tile registry and leaves the picture empty). The word is
// drawn dark, as every button's label is: white letters at half size
// vanish on the tab's pale face and on its orange focus look.
rt::Ref<platform::display::DisplayObject> contentOf(const rt::Ref<item::ItemCategory>& category) {
  if (!category) {
    auto text = rt::make<orvexfl::TextSprite>(orvex::common::Lang::getText("common", "all"),
                                              rt::make<orvex::text::CharacterPlacer>(0, 0), 0x000000, 0.5, nullptr);
    text->set_y(std::floor((10 - fontLineHeight() * 0.5) * 0.5 + 0.5));
    return text;
  }
  const rt::String& icon = category->icon;
  if (icon.isNull() || icon.length() == 0) return rt::make<platform::display::Sprite>();
  if (rt::Ref<item::ItemInfo> info = item::ItemInfo::_get(icon)) {
    if (rt::Ref<platform::display::DisplayObject> o = info->createIcon()) return o;
    return rt::make<platform::display::Sprite>();
  }
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(icon);  // reports "No Tile found: " for an unknown id
  if (!tile) return rt::make<platform::display::Sprite>();
  if (rt::Ref<platform::display::DisplayObject> o = tiles::Tile::makeIcon(rt::Dynamic(tile))) return o;
  return rt::make<platform::display::Sprite>();
}

}  // namespace

rt::Ref<InventoryTabs> InventoryTab::get_tabs() const { return tabs_.lock(); }

InventoryTab::InventoryTab(const rt::Ref<InventoryTabs>& tabs, double y, const rt::Ref<item::ItemCategory>& tab)
    : controls::Button(X, y, skin().createBG(WIDTH, -1), skin().createHover(WIDTH, -1)), tab(tab), tabs_(tabs) {
  content = contentOf(tab);
  content->set_x(2);
  content->set_y(content->get_y() + 1);
  // An icon taller than the tab (a 16-pixel item icon on a 12-pixel tab) is
  // drawn at half size, a whole number of screen pixels per icon pixel,
  // centred on the tab.
  const double h = _bounds ? _bounds->height : 0;
  if (tab && h > 0 && content->get_height() > h - 2) {
    content->set_scaleX(0.5);
    content->set_scaleY(0.5);
    content->set_x(std::floor((WIDTH - content->get_width()) * 0.5));
    content->set_y(std::floor((h - content->get_height()) * 0.5));
  }
  addChild(content);
}

int32_t InventoryTab::getTextAlign() { return controls::Button::getTextAlign(); }

bool InventoryTab::onClick() {
  rt::Ref<InventoryTab> keep(this);
  rt::Ref<InventoryTabs> bar = tabs_.lock();
  if (!bar) return true;
  if (bar->selected_tab) lerps::DarkenKeyframe::setDarkness(bar->selected_tab, 0.6);
  bar->selected_tab = keep;
  lerps::DarkenKeyframe::setDarkness(keep, 1.0);
  if (rt::Ref<rt::Function> f = bar->onSetTab) {
    rt::Dynamic arg(tab);
    f->call(rt::Args(&arg, 1));
  }
  bar->keepInView(get_y());
  return true;
}

void InventoryTab::onHover(bool over) {
  if (over)
    if (rt::Ref<InventoryTabs> bar = tabs_.lock()) bar->keepInView(get_y());
  controls::Button::onHover(over);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryTab, "com.tamsinvoll.mining.ui.InventoryTab", controls::Button)
void mining::ui::InventoryTab::__reflect(rt::ClassBuilder<InventoryTab>& b) {
  using T = InventoryTab;
  b.ctor<rt::Ref<InventoryTabs>, double, rt::Ref<item::ItemCategory>>()
      .property("tabs", &T::get_tabs, nullptr)
      .field("tab", &T::tab)
      .field("content", &T::content)
      .method("getTextAlign", &T::getTextAlign)
      .method("onHover", &T::onHover)
      .method("onClick", &T::onClick);
}
