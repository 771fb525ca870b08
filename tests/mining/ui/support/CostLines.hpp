#pragma once
// Reading back requirement lists drawn into a sprite: the text sprites in
// drawing order (name, then amount, per line) with their tint.

#include <string>
#include <vector>

#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace costlines {

struct Shown {
  std::string text;
  bool red = false;  // tinted 0xff0000
};

inline std::vector<Shown> texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
  std::vector<Shown> out;
  for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
    if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i))) {
      auto tint = t->getColorTransform();
      out.push_back({t->text ? t->text->toString().std() : std::string(),
                     tint->redMultiplier == 1 && tint->greenMultiplier == 0 && tint->blueMultiplier == 0});
    }
  return out;
}

}  // namespace costlines
