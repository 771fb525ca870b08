/*
 * Makes the menus' labelled buttons and stacks them in columns. The font sets the size: height
 * feeds both the two faces built in the constructor and the row spacing in column, so the default
 * font should be in place before buttons are made.
 */
#include "mining/ui/MenuButton.hpp"

#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"

#include <cmath>

namespace mining::ui {

namespace {

rt::Ref<rt::Object> face(int32_t fill, int32_t line) {
  return rt::make<orvexfl::SolidDrawableFactory>(fill, 1, line, 1)->create(MenuButton::WIDTH, MenuButton::height());
}

}  // namespace

double MenuButton::height() {
  double lh = 0;
  if (orvex::text::FontManager::defaultFont)
    if (auto font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()) lh = font->lineHeight;
  // A lineHeight of 9.6 gives floor(10.1) + 4 = 14; without a font only the 4 remains.
  return std::floor(lh + 0.5) + 4;
}

MenuButton::MenuButton(double x, double y, const rt::String& section, const rt::String& key,
                       const rt::Ref<rt::Function>& action)
    : controls::Button(x, y, face(FACE, FACE_LINE), face(HIGHLIGHT, HIGHLIGHT_LINE),
                       orvex::common::Lang::getText(section, key), 0xFFFFFF, 1, nullptr),
      key(key) {
  onClickFunc = action;
}

rt::Ref<rt::Array<rt::Ref<MenuButton>>> MenuButton::column(
    const rt::Ref<controls::ClickableColumns>& columns,
    const rt::Ref<platform::display::DisplayObjectContainer>& parent, double centerX, double top,
    const char* section, const std::vector<Entry>& entries) {
  auto made = rt::make<rt::Array<rt::Ref<MenuButton>>>();
  // Rounded down to a whole pixel: centerX 160.5 gives 110.
  const double x = std::floor(centerX - WIDTH / 2);
  double y = top;
  for (const Entry& e : entries) {
    auto button = rt::make<MenuButton>(x, y, rt::String(section), rt::String(e.key), e.action);
    parent->addChild(button);
    columns->addClickable(button, parent, 1);
    made->push(button);
    // With a height of 14 the rows are 14 + 4 = 18 apart.
    y += height() + GAP;
  }
  return made;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MenuButton, "com.tamsinvoll.mining.ui.MenuButton", controls::Button)
void mining::ui::MenuButton::__reflect(rt::ClassBuilder<MenuButton>& b) { b.field("key", &MenuButton::key); }
