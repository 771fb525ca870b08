/*
 * Offers the save slots for export, building on the cloud save list. A slot's header decides both
 * whether its row is enabled and what choosing it does: export, a damage notice, or nothing but
 * closing.
 */
#include "mining/ui/ExportList.hpp"

#include "mining/Main.hpp"
#include "mining/ui/Options.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Anon.hpp"

namespace mining::ui {

ExportList::ExportList(const rt::Ref<rt::Object>& container, double x, double y)
    : network::CloudSaveList(container, orvex::common::Lang::getText(rt::String("options"), rt::String("export")),
                             false, x, y) {}

bool ExportList::isEnabled(const rt::Dynamic& slot) {
  if (!network::CloudSaveList::isEnabled(slot)) return false;
  // A readable header is an object, so any other value, such as null or the false of a damaged
  // slot, fails the cast and disables the row.
  return Main::getSlotHeader(slotName(slot.toInt())).as<rt::Anon>() != nullptr;
}

void ExportList::onSelect(const rt::Dynamic& slot) {
  // Keeps the list alive until the method returns, even if closing it drops the last other
  // reference.
  rt::Ref<ExportList> hold(this);
  const int32_t index = slot.toInt();
  if (isEnabled(slot)) {
    Options::saveFile(index);
  } else if (const rt::Dynamic h = Main::getSlotHeader(slotName(index)); h.isBool() && !h.toBool()) {
    // A damaged slot chosen: say so rather than close without a word.
    showCorrupt();
  }
  close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ExportList, "com.tamsinvoll.mining.ui.ExportList", mining::network::CloudSaveList)
void mining::ui::ExportList::__reflect(rt::ClassBuilder<ExportList>& b) {
  using C = ExportList;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& x = rt::arg(a, 1);
     const rt::Dynamic& y = rt::arg(a, 2);
     // Only a missing coordinate becomes 0.5; an explicit 0 is kept.
     return C::make<C>(rt::arg(a, 0).as<rt::Object>(), x.isNull() ? 0.5 : x.toFloat(), y.isNull() ? 0.5 : y.toFloat());
   })
      .method("isEnabled", &C::isEnabled)
      .method("onSelect", &C::onSelect);
}
