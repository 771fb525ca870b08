#pragma once
// The bar of a pooled storage (power, water, ...): cached value over cached
// maximum, 50 x 3, shown only while the maximum is 1 or more. Showing or
// hiding tells the holding stack, which moves the bars above it. Follows the
// storage's "updated" while on the stage.

#include "mining/item/Storage.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/StatusBars.hpp"

namespace mining::ui {

class StorageBar : public MyBar {
 public:
  RT_CLASS(StorageBar)

  StorageBar(const rt::Ref<StatusBars>& status, const rt::Ref<item::Storage>& storage, const rt::String& icon,
             int32_t color);
  explicit StorageBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // The stack holding the bar and the pool shown (both weak).
  rt::WeakRef<StatusBars> status;
  rt::WeakRef<item::Storage> storage;
  rt::Ref<StatusBars> get_status() const { return status.lock(); }
  rt::Ref<item::Storage> get_storage() const { return storage.lock(); }

  void update(const rt::Ref<rt::Event>& event = nullptr);

 protected:
  void refresh() override;
};

}  // namespace mining::ui
