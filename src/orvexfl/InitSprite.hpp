#pragma once
// The sprite base that runs `init` each time it joins the stage and `destroy`
// each time it leaves it. Nearly every visible class derives from it: it
// takes its listeners and resources in init and gives them back in destroy.
//
// The constructor registers the sprite's own "addedToStage" -> init and
// "removedFromStage" -> destroy listeners (not capturing, priority 0); they
// call the overrides of the actual class. The platform tells each object of
// a subtree when the subtree joins or leaves the stage, so init runs whenever
// the sprite becomes part of the stage (directly or through an ancestor) and
// destroy whenever it stops being part of it. A sprite added to the stage
// before its constructor registered the hooks hears nothing of that addition
// (the document class dispatches "addedToStage" to itself for this reason).
//
// Both operations must be overridden; the base versions throw
// "This should never be called.", so overrides do not call them.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace orvexfl {

class InitSprite : public platform::display::Sprite {
 public:
  RT_CLASS(InitSprite)

  InitSprite();

  // The stage hooks; `event` is the platform's "addedToStage" /
  // "removedFromStage" event, or null when called directly.
  virtual void init(const rt::Ref<rt::Event>& event);
  virtual void destroy(const rt::Ref<rt::Event>& event);
};

}  // namespace orvexfl
