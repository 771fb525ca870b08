#pragma once
// The character appearance window: the player type's colour choices and
// layer offsets, edited on copies. Confirming keeps the copies (the change
// callback gets them); cancelling changes nothing. Closing takes the window
// off its parent and runs `onClose` once.
//
// Interim: nothing is drawn (no swatches, preview or buttons) and the
// confirmed look is not stored as the default appearance in the settings
// store: a plain modal window that "cancel" closes. The window keeps what
// it was opened with, lets a caller edit the copies through `colors` and
// `offsets`, and answers `confirm`; while a test has set `opened`, every
// window made appends itself there.

#include "mining/ui/PlainWindow.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/LayerManager.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class PlayerInfo;
}

namespace mining::ui {

class CharacterColorWindow : public PlainWindow {
 public:
  RT_CLASS(CharacterColorWindow)

  // (player type definition, change callback (colours, offsets), colour
  // choices, offsets, title); the two maps are copied.
  CharacterColorWindow(const rt::Ref<PlayerInfo>& info, const rt::Ref<rt::Function>& onChange,
                       const rt::Ref<rt::StringMap<int32_t>>& colors,
                       const rt::Ref<orvexfl::LayerManager::Offsets>& offsets,
                       const rt::Ref<orvex::common::mutables::Mutable>& title);

  rt::Ref<PlayerInfo> info;
  rt::Ref<rt::Function> onChange;
  // The copies being edited.
  rt::Ref<rt::StringMap<int32_t>> colors;
  rt::Ref<orvexfl::LayerManager::Offsets> offsets;
  rt::Ref<orvex::common::mutables::Mutable> title;

  // Hands the edited copies to the change callback, then closes.
  void confirm();

  static rt::Ref<rt::Array<rt::Ref<CharacterColorWindow>>> opened;
};

}  // namespace mining::ui
