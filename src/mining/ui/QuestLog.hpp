#pragma once
// The player's quest-log window.
//
// Interim: nothing is drawn; keeps its player, and while a test has set
// `opened` each window made appends itself there.

#include "orvexfl/InitSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class QuestLog : public orvexfl::InitSprite {
 public:
  RT_CLASS(QuestLog)

  QuestLog(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);
  explicit QuestLog(rt::EmptyTag) {}

  static rt::Ref<rt::DynArray> opened;

  rt::WeakRef<rt::Object> player;

  // Nothing to hook up while the window draws nothing.
  void init(const rt::Ref<rt::Event>&) override {}
  void destroy(const rt::Ref<rt::Event>&) override {}
};

}  // namespace mining::ui
