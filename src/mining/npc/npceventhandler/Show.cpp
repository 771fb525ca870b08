// What a "show" element puts above the game: a tile picture, a plain
// tooltip, a key tooltip or a popup, placed on a 256 x 144 screen.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSprite.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/display/DisplayObject.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

namespace {

constexpr double kScreenWidth = 256, kScreenHeight = 144;

// A place given as a share of the free room; one that is no number centres.
double shareAttr(const rt::Xml& x, const char* name) {
  const double v = command_b::realAttr(x, name, 0);
  return std::isnan(v) ? 0.5 : v;
}

// A colour written as hexadecimal digits without a prefix; unreadable is 0.
int32_t colourAttr(const rt::Xml& x, const char* name, int32_t absent) {
  const rt::String t = command_b::attr(x, name);
  if (t.isNull()) return absent;
  return rt::parseInt("0x" + t.std()).value_or(0);
}

}  // namespace

rt::Ref<lerps::LerpSpriteBase> NPCEventHandler::createShow(const rt::Xml& x) {
  const double fx = shareAttr(x, "x"), fy = shareAttr(x, "y");
  if (command_b::attr(x, "type") == rt::String("tile")) {
    const rt::String id = x.exists(rt::String("eval")) ? evalString(command_b::attr(x, "eval"), vars)
                                                       : command_b::attr(x, "tile");
    if (id.isNull()) return nullptr;
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(id);  // an unknown id is logged there
    if (!tile) return nullptr;
    auto holder = rt::make<lerps::LerpSprite>();
    // The scene tile picture: still or animated, offsets and start frame.
    holder->addChild(makeTile(tile, x.wrap(x.node()), vars));
    holder->set_x((kScreenWidth - tile->getWidth()) * fx);
    holder->set_y((kScreenHeight - tile->getHeight()) * fy);
    return holder;
  }
  const double px = kScreenWidth * fx, py = kScreenHeight * fy;
  const int32_t color = colourAttr(x, "color", orvexfl::ui::Tooltip::DEFAULT_COLOR);
  const int32_t bg = colourAttr(x, "bg", orvexfl::ui::Tooltip::DEFAULT_BG);
  const rt::String kind = command_b::attr(x, "tooltip");
  if (kind.isNull()) return nullptr;
  rt::Ref<orvex::common::mutables::Mutable> text = orvex::common::Lang::getTextFromTitle(command_b::attr(x, "text"));
  if (kind == rt::String("key"))
    return seam::KeyHintFactory::make(false, command_b::attr(x, "key"), px, py, text, color, bg, true);
  if (kind == rt::String("popup")) {
    const int32_t fadeIn = command_b::intAttr(x, "fadeIn", 20);
    const int32_t fadeOut = command_b::intAttr(x, "fadeOut", fadeIn);
    const int32_t hold = command_b::intAttr(x, "hold", 20);
    const double dy = command_b::realAttr(x, "dy", 0);
    return rt::make<orvexfl::ui::Popup>(px, py, std::isnan(dy) ? 0 : dy, text, color, bg, fadeIn, hold, fadeOut,
                                        nullptr, true, true);
  }
  return rt::make<orvexfl::ui::Tooltip>(px, py, text, color, bg, nullptr, true);
}

}  // namespace mining::npc
