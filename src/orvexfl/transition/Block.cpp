/*
 * Shows itself by calling add() on construction and overrides onEmptySelect() with an empty body,
 * so a select changes nothing.
 */
#include "orvexfl/transition/Block.hpp"

namespace orvexfl::transition {

Block::Block() { add(); }

void Block::onEmptySelect() {}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::Block, "com.tamsinvoll.orvexfl.transition.Block", orvexfl::transition::Transition)
void orvexfl::transition::Block::__reflect(rt::ClassBuilder<Block>& b) {
  b.ctor<>().method("onEmptySelect", &Block::onEmptySelect);
}
