#pragma once
// Quest presentation helpers.
//
// Interim: `addRequirements` only, one formatted row per requirement ("item"
// requirements show the item's display text and, above 1, " x" and the
// count; other kinds their kind, id and count); no icons, no hidden rows.

#include "mining/npc/Requirement.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class QuestInfo : public rt::Object {
 public:
  RT_CLASS(QuestInfo)

  // Draws the rows from (x, y) within the width; returns the y below them.
  static double addRequirements(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                                const rt::Ref<rt::Array<rt::Ref<Requirement>>>& requirements, double width, double x,
                                double y);

 private:
  QuestInfo() = default;
};

}  // namespace mining::npc
