#include "mining/ui/QuestLog.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::DynArray> QuestLog::opened;

QuestLog::QuestLog(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& player) : player(player) {
  if (opened) opened->push(rt::Dynamic(rt::Ref<QuestLog>(this)));
}

void QuestLog::close() {
  rt::Ref<QuestLog> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestLog, "com.tamsinvoll.mining.ui.QuestLog", orvexfl::InitSprite)
void mining::ui::QuestLog::__reflect(rt::ClassBuilder<QuestLog>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("onClose", &QuestLog::onClose)
      .method("close", &QuestLog::close)
      .staticField("opened", &QuestLog::opened);
}
