#include "mining/ui/NPCLocator.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::String>> NPCLocator::located;
rt::Ref<rt::DynArray> NPCLocator::calls;

namespace {

void record(const char* name, const rt::Ref<rt::Object>& player, const rt::String& id, const rt::Dynamic& toggle) {
  if (!NPCLocator::calls) return;
  auto entry = rt::make<rt::DynArray>();
  entry->push(rt::Dynamic(rt::String(name)));
  entry->push(rt::Dynamic(player));
  entry->push(rt::Dynamic(id));
  entry->push(toggle);
  NPCLocator::calls->push(rt::Dynamic(entry));
}

int32_t indexOf(const rt::String& id) {
  if (!NPCLocator::located) return -1;
  for (int32_t i = 0; i < NPCLocator::located->length(); ++i)
    if (NPCLocator::located->get(i) == id) return i;
  return -1;
}

}  // namespace

bool NPCLocator::isLocated(const rt::String& id) { return indexOf(id) >= 0; }

void NPCLocator::locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle) {
  record("locate", player, id, rt::Dynamic(toggle));
  const int32_t at = indexOf(id);
  if (at >= 0) {
    if (toggle) located->splice(at, 1);
    return;
  }
  if (!located) located = rt::make<rt::Array<rt::String>>();
  located->push(id);
}

void NPCLocator::unlocate(const rt::Ref<rt::Object>& player, const rt::String& id) {
  record("unlocate", player, id, rt::Dynamic());
  const int32_t at = indexOf(id);
  if (at >= 0) located->splice(at, 1);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NPCLocator, "com.tamsinvoll.mining.ui.NPCLocator", rt::Object)
void mining::ui::NPCLocator::__reflect(rt::ClassBuilder<NPCLocator>& b) {
  b.ctor<>()
      .staticField("located", &NPCLocator::located)
      .staticField("calls", &NPCLocator::calls)
      .staticMethod("locate", &NPCLocator::locate)
      .staticMethod("unlocate", &NPCLocator::unlocate)
      .staticMethod("isLocated", &NPCLocator::isLocated);
}
