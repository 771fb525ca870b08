#pragma once
// The player's quest-log window.
//
// Interim: nothing is drawn (no quest rows, details or input); keeps its
// player (weakly) and answers `close` (off its parent, then `onClose`
// once); while a test has set `opened` each window made appends itself
// there.

#include "orvexfl/InitSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class QuestLog : public orvexfl::InitSprite {
 public:
  RT_CLASS(QuestLog)

  QuestLog(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player);
  explicit QuestLog(rt::EmptyTag) {}

  static rt::Ref<rt::DynArray> opened;

  rt::WeakRef<rt::Object> player;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first, so it runs once).
  void close();

  // Nothing to hook up while the window draws nothing.
  void init(const rt::Ref<rt::Event>&) override {}
  void destroy(const rt::Ref<rt::Event>&) override {}
};

}  // namespace mining::ui
