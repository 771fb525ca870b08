#pragma once
// The thin bar under a growing product in a product list: 2 pixels high, in
// the game's progress colour, showing the product's progress (0 just
// planted, 1 ready). It follows the product's "update_percent" only while it
// is on the stage.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "mining/item/FarmItem.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace mining::item::_CropInfo {

class FarmProgressBar : public controls::ProgressBar {
 public:
  RT_CLASS(FarmProgressBar)

  static constexpr int32_t HEIGHT = 2;
  // Frames the fill takes to slide to a new progress.
  static constexpr int32_t FRAMES = 5;

  FarmProgressBar(const rt::Ref<FarmItem>& farm, int32_t width);
  explicit FarmProgressBar(rt::EmptyTag) : controls::ProgressBar(rt::EmptyTag{}) {}

  rt::Ref<FarmItem> farm;

  // Arrival on the stage: subscribes to the product (never twice).
  virtual void init(const rt::Ref<rt::Event>& e = nullptr);
  // Removal from the stage: unsubscribes.
  virtual void destroy(const rt::Ref<rt::Event>& e = nullptr);
  // Slides the fill to the product's progress.
  virtual void update(const rt::Ref<rt::Event>& e = nullptr);

 private:
  rt::Ref<rt::Function> updateListener_;
};

}  // namespace mining::item::_CropInfo
