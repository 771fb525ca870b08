#pragma once
// The sprite of a planted crop. While the crop grows it shows the frame of
// the crop's "grow" animation that matches its growth (frame 0 just
// planted, the last frame ripe), frozen between growth changes; a ripe crop
// loops its "idle" animation; a harvest plays "harvest" once (when the tile
// has it) before the grow frames return. A bubble over it shows the crop's
// ready products. A crop whose slot is empty draws nothing.
//
// Progress is that of the slot's first product: 1 - growth / (time x 200);
// 1 without products, and 1 for a product whose time is 0 or less (it is
// ripe at once).

#include <cstdint>

#include "mining/renderer/ItemBubble.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::item {
class FarmItem;
}

namespace mining::structure {

class Crop;

class FarmUpgradeRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(FarmUpgradeRenderer)

  explicit FarmUpgradeRenderer(const rt::Ref<Crop>& crop);

  // The crop drawn.
  rt::Ref<Crop> crop;
  // The first product of the crop's slot, heard while the sprite is on the
  // stage; null otherwise.
  rt::Ref<item::FarmItem> farmItem;
  // The bubble of ready products (a child), or null while the slot is empty.
  rt::Ref<renderer::ItemBubble> bubble;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The slot's crop changed (and at init): tile, product heard and bubble.
  void update_crop(const rt::Ref<rt::Event>& event = nullptr);
  // The product's growth changed: grow frame, idle loop or harvest.
  void update_grow(const rt::Ref<rt::Event>& event = nullptr);
  // Shows the grow frame of the current progress.
  void updateFrame(const rt::Ref<rt::Event>& event = nullptr);
  void addBubble();
  // Frames advance with time except while the grow animation shows.
  void advanceFrame(double delta) override;

  // The crop's progress (see above).
  double progress() const;

 private:
  rt::Ref<rt::Function> cropListener_;
  rt::Ref<rt::Function> growListener_;
  rt::Ref<rt::Function> frameCallback_;
  // The animation ids of the three states ("grow" of the planted
  // definition, "idle" and "harvest" of the crop's), looked up again only
  // when a definition, the animation registry or day and night change.
  void refreshNames() const;
  rt::String growAnim() const;
  mutable rt::String growName_, idleName_, harvestName_;
  mutable rt::Ref<StructureInfo> growInfo_, ownInfo_;
  mutable uint64_t namesGeneration_ = ~uint64_t{0};
  mutable bool namesNight_ = false;
};

}  // namespace mining::structure
