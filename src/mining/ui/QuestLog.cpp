#include "mining/ui/QuestLog.hpp"


namespace mining::ui {

rt::Ref<rt::DynArray> QuestLog::opened;

QuestLog::QuestLog(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player)
    : PlainWindow(container), player(player) {
  if (opened) opened->push(rt::Dynamic(rt::Ref<QuestLog>(this)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestLog, "com.tamsinvoll.mining.ui.QuestLog", mining::ui::PlainWindow)
void mining::ui::QuestLog::__reflect(rt::ClassBuilder<QuestLog>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .staticField("opened", &QuestLog::opened);
}
