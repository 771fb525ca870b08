/*
 * Supplies the chat list with rows and their sizes. A row wraps the display its ChatItem has
 * already laid out, and the height is the one measured then, so both agree without a new layout.
 */
#include "mining/network/ChatItemRenderer.hpp"

#include <cmath>

#include "mining/network/ChatItem.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::network {

double ChatItemRenderer::lineHeight() {
  // Both a missing default font and one that is not a Font give 0.
  if (!orvex::text::FontManager::defaultFont) return 0;
  auto font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>();
  return font ? std::round(font->lineHeight) : 0;
}

rt::Ref<platform::display::DisplayObject> ChatItemRenderer::create(const rt::Dynamic& item, double x, double y) {
  auto row = rt::make<platform::display::Sprite>();
  // An item that is no chat line, or whose layout failed, gives an empty sprite.
  if (auto line = item.as<_ChatWindow::ChatItem>(); line && line->text) row->addChild(line->text);
  row->set_x(x);
  row->set_y(y);
  return row;
}

// Empty because a row has no state of its own to refresh.
void ChatItemRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ChatItemRenderer::getWidth() { return WIDTH; }

double ChatItemRenderer::getHeight(const rt::Dynamic& item) {
  if (auto line = item.as<_ChatWindow::ChatItem>()) return line->height;
  return lineHeight() * 0.5;
}

}  // namespace mining::network

RT_REGISTER(mining::network::ChatItemRenderer, "com.tamsinvoll.mining.network.ChatItemRenderer", rt::Object)
void mining::network::ChatItemRenderer::__reflect(rt::ClassBuilder<ChatItemRenderer>& b) {
  b.ctor<>();
  controls::ListItemRenderer::reflectOn(b);
}
