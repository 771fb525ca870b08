#pragma once
// The picture or text card a "show" script element puts on the screen
// (the top layer of the application container). A picture card shows its
// image centred at its position; a text card keeps its text.
// Interim: the text of a text card is kept, not drawn.

#include "lerp/LerpSprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class ShowCard : public lerps::LerpSprite {
 public:
  RT_CLASS(ShowCard)

  // `image`: a resolved image path (null for a text card); `text` the card's text.
  ShowCard(const rt::String& image, const rt::String& text);

  rt::String image;
  rt::String text;
};

}  // namespace mining::npc
