// The show card a "show" element makes: an image or a text placed on screen.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/ShowCard.hpp"

namespace mining::npc {

// Builds a card from the element's image path, resolved against the node path, and its text,
// evaluated with the handler's variables, then returns it without adding it to a display.
rt::Ref<lerps::LerpSpriteBase> NPCEventHandler::createShow(const rt::Xml& x) {
  const rt::String image = command_b::attr(x, "image");
  const rt::String text = command_b::attr(x, "text");
  if (image.isNull() && text.isNull()) return nullptr;
  // A text-only element skips path resolution and hands the card a null path.
  const rt::String path = image.isNull() ? rt::String() : resolve(nodePath(), image);
  auto card = rt::make<ShowCard>(path, text.isNull() ? rt::String() : evalString(text, vars));
  const double px = command_b::evaluated(command_b::attr(x, "x"), vars).toFloat();
  const double py = command_b::evaluated(command_b::attr(x, "y"), vars).toFloat();
  // Each axis is checked alone, so a non-finite x leaves a usable y in force.
  if (std::isfinite(px)) card->set_x(px);
  if (std::isfinite(py)) card->set_y(py);
  return card;
}

}  // namespace mining::npc
