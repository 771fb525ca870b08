#pragma once
// The player's quest-log window.
//
// Interim: nothing is drawn (no quest rows, details or input of its own; a
// plain modal window that "cancel" closes); keeps its player (weakly);
// while a test has set `opened` each window made appends itself there.

#include "mining/ui/PlainWindow.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class QuestLog : public PlainWindow {
 public:
  RT_CLASS(QuestLog)

  QuestLog(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player);

  static rt::Ref<rt::DynArray> opened;

  rt::WeakRef<rt::Object> player;

};

}  // namespace mining::ui
