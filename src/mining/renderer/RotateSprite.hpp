#pragma once
// A sprite that turns continuously at `speed` degrees per time unit while
// it is on the stage, stepped by the frame hub (so it stops with the
// world). Every rotating sprite starts at the rotation where the most
// recently stepped one stood (`lastRot`), so lights made one after the
// other turn together. Rotating torchlight sprites use it. The hub holds
// it while it is registered (from its arrival on the stage to its removal).

#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class RotateSprite : public orvexfl::InitSprite, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(RotateSprite)

  explicit RotateSprite(double speed);
  explicit RotateSprite(rt::EmptyTag) {}

  double speed = 0;
  double rot = 0;
  static double lastRot;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void enter_frame(double delta) override;
};

}  // namespace mining::renderer
