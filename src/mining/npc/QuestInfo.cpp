#include "mining/npc/QuestInfo.hpp"

#include <string>

#include "mining/item/ItemInfo.hpp"

namespace mining::npc {

double QuestInfo::addRequirements(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                                  const rt::Ref<rt::Array<rt::Ref<Requirement>>>& requirements, double width, double x,
                                  double y) {
  if (!c || !requirements) return y;
  for (const rt::Ref<Requirement>& r : requirements->items()) {
    if (!r) continue;
    std::string row;
    if (r->type == std::string_view("item")) {
      rt::Ref<item::ItemInfo> d = item::ItemInfo::get(r->id);
      row = d ? d->getDisplay(rt::Dynamic(), false).std() : r->id.std();
    } else {
      row = r->type.std() + " " + r->id.std();
    }
    if (r->count != 1) row += " x" + std::to_string(r->count);
    y = item::ItemInfo::addFormattedText(c, width, x, y, rt::String(row));
  }
  return y;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::QuestInfo, "com.tamsinvoll.mining.npc.QuestInfo", rt::Object)
void mining::npc::QuestInfo::__reflect(rt::ClassBuilder<QuestInfo>& b) {
  b.staticMethod("addRequirements", &QuestInfo::addRequirements);
}
