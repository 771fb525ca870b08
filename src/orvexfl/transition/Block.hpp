#pragma once
// An invisible input lock on the transition layer: shown from construction
// until its owner calls remove(); neither confirm nor cancel closes it.

#include "orvexfl/transition/Transition.hpp"

namespace orvexfl::transition {

class Block : public Transition {
 public:
  RT_CLASS(Block)

  Block();

  void onEmptySelect() override;
};

}  // namespace orvexfl::transition
