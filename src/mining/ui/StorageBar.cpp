/*
 * Turns a storage's value and maximum into a bar's fill and visibility. The constructor sets the
 * starting state without telling the stack; later events go through update to refresh, which tells
 * it only when the visibility flips.
 */
#include "mining/ui/StorageBar.hpp"

#include "mining/item/Storage.hpp"
#include "mining/ui/StatusBars.hpp"

namespace mining::ui {

namespace {
// A missing storage or a maximum of 0 or less gives 0, which also avoids dividing by zero; 30 of
// 120 gives 0.25.
double fillOf(const rt::Ref<item::Storage>& s) {
  if (!s || s->getMaxValue() <= 0) return 0;
  return static_cast<double>(s->getValue()) / static_cast<double>(s->getMaxValue());
}
}  // namespace

StorageBar::StorageBar(const rt::Ref<StatusBars>& st, const rt::Ref<item::Storage>& s, const rt::String& icon,
                       int32_t color)
    : MyBar(icon, 50, 3, color, fillOf(s)), status(st), storage(s) {
  set_x(12);
  set_visible(s && s->getMaxValue() > 0);
  if (s) watch(s, rt::Atom(item::Storage::UPDATED));
}

void StorageBar::refresh() {
  // Once the weakly held storage is gone, the next refresh hides the bar.
  rt::Ref<item::Storage> s = storage.lock();
  const bool show = s && s->getMaxValue() >= 1;
  if (show != get_visible()) {
    set_visible(show);
    if (rt::Ref<StatusBars> st = status.lock()) st->updateVisible(rt::Ref<platform::display::DisplayObject>(this));
  }
  if (show) setProgress(fillOf(s), 5);
}

void StorageBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StorageBar, "com.tamsinvoll.mining.ui.StorageBar", mining::ui::MyBar)
void mining::ui::StorageBar::__reflect(rt::ClassBuilder<StorageBar>& b) {
  using T = StorageBar;
  b.ctor<rt::Ref<mining::ui::StatusBars>, rt::Ref<mining::item::Storage>, rt::String, int32_t>()
      .property("status", &T::get_status, nullptr)
      .property("storage", &T::get_storage, nullptr)
      .method("update", &T::update, rt::opt(nullptr));
}
