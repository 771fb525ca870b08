#pragma once
// The HUD's quest-log button: a half-size PlayerButton showing `tile`, bound
// to a controller action, with a count of new quests.
//
// Interim: the count is kept in `quests`; no badge is drawn.

#include <cstdint>

#include "mining/ui/PlayerButton.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_GUI {

class QuestButton : public PlayerButton {
 public:
  RT_CLASS(QuestButton)

  QuestButton(const rt::Ref<rt::Object>& player, const rt::String& tile, const rt::Ref<rt::Function>& onClick,
              const rt::String& key, double pos);

  rt::WeakRef<rt::Object> player;
  int32_t quests = 0;

  void setQuests(int32_t n) { quests = n; }
};

}  // namespace mining::ui::_GUI
