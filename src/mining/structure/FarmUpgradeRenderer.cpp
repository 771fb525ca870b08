/*
 * Keeps a planted crop's sprite in step with its slot through events. At init and on each
 * "update_crop" the picture is rebuilt: children are cleared, the tile is taken from the planted
 * definition, the first product is listened to and the bubble is placed. Each "update_percent" of
 * that product then runs update_grow, which chooses between the idle loop, the harvest animation
 * and a still grow frame. While a harvest plays, onComplete is set, and that holds back the grow
 * frames until updateFrame clears it.
 */
#include "mining/structure/FarmUpgradeRenderer.hpp"

#include <algorithm>

#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/structure/Crop.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::structure {

namespace {

const rt::Atom kFarmUpgradeRendererUpdateCrop("update_crop");
const rt::Atom kUpdatePercent("update_percent");

// Any missing link, from the crop to what its slot holds, gives null, which update_crop and
// addBubble take as an empty slot.
rt::Ref<StructureInfo> plantedInfo(const rt::Ref<Crop>& crop) {
  return crop && crop->slot && crop->slot->info ? crop->slot->info->structure : nullptr;
}

rt::Ref<rt::Object> plantedTile(const rt::Ref<Crop>& crop) {
  rt::Ref<StructureInfo> info = plantedInfo(crop);
  return info ? info->tile.as<rt::Object>() : nullptr;
}

// The attribute as an integer when it is present and parses, else 0.
int32_t farmUpgradeRendererIntAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String key(name);
  if (!xml->exists(key)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(xml->get(key));
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

FarmUpgradeRenderer::FarmUpgradeRenderer(const rt::Ref<Crop>& c)
    : PlayAnimation(plantedTile(c), rt::String(), 10, true, nullptr), crop(c) {
  // This first bubble is replaced at init, when update_crop clears the children and adds a new
  // one.
  addBubble();
}

void FarmUpgradeRenderer::refreshNames() const {
  StructureInfo* planted =
      crop && crop->slot && crop->slot->info ? crop->slot->info->structure.get() : nullptr;
  StructureInfo* own = crop ? crop->info.get() : nullptr;
  const bool night = StructureInfo::isNight();
  if (planted == growInfo_.get() && own == ownInfo_.get() && tiles::TileAnimation::generation == namesGeneration_ &&
      night == namesNight_)
    return;
  static const rt::String kGrow("grow"), kIdle("idle"), kHarvest("harvest");
  growName_ = planted ? planted->getAnim(kGrow) : rt::String();
  idleName_ = own ? own->getAnim(kIdle) : rt::String();
  // Only an animation of the tile's own: the state is its own fallback, so a
  // tile without one goes straight back to the grow frames.
  harvestName_ = own ? own->getAnim(kHarvest, kHarvest) : rt::String();
  if (!harvestName_.isNull() && !tiles::TileAnimation::find(harvestName_)) harvestName_ = rt::String();
  // The keys are held as references, so an old definition stays alive while its pointer is
  // compared and a new one cannot turn up at the same address.
  growInfo_ = rt::Ref<StructureInfo>(planted);
  ownInfo_ = rt::Ref<StructureInfo>(own);
  namesGeneration_ = tiles::TileAnimation::generation;
  namesNight_ = night;
}

rt::String FarmUpgradeRenderer::growAnim() const {
  refreshNames();
  return growName_;
}

double FarmUpgradeRenderer::progress() const {
  if (!crop || !crop->slot || !crop->slot->items || crop->slot->items->length() == 0) return 1;
  rt::Ref<item::FarmItem> first = crop->slot->items->get(0);
  if (!first) return 1;
  // With a time of 30 and a speed of 200 the whole is 6000; a remaining growth of 1500 then gives
  // 1 - 0.25 = 0.75.
  const double whole = static_cast<double>(first->time) * item::FarmItem::FARM_SPEED;
  // A product without growing time is ripe at once.
  if (!(whole > 0)) return 1;
  // The limits also matter to update_grow, which compares with exactly 0 and 1: a growth above the
  // whole counts as just planted.
  return std::clamp(1 - first->growth / whole, 0.0, 1.0);
}

void FarmUpgradeRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  if (!cropListener_) cropListener_ = rt::self(this, &FarmUpgradeRenderer::update_crop);
  if (crop && crop->slot) {
    // Removing first keeps a second init without a destroy between from leaving the listener
    // registered twice.
    crop->slot->removeEventListener(kFarmUpgradeRendererUpdateCrop, cropListener_);
    crop->slot->addEventListener(kFarmUpgradeRendererUpdateCrop, cropListener_);
  }
  update_crop();
}

void FarmUpgradeRenderer::destroy(const rt::Ref<rt::Event>& event) {
  PlayAnimation::destroy(event);
  if (crop && crop->slot && cropListener_)
    crop->slot->removeEventListener(kFarmUpgradeRendererUpdateCrop, cropListener_);
  if (farmItem) {
    if (growListener_) farmItem->removeEventListener(kUpdatePercent, growListener_);
    farmItem = nullptr;
  }
}

void FarmUpgradeRenderer::update_crop(const rt::Ref<rt::Event>&) {
  // Clearing comes before the test for an empty slot, so that a crop taken out also loses its old
  // picture and bubble.
  clearAll();
  bubble = nullptr;
  // Drops a harvest still playing for the former crop; otherwise update_grow would go on waiting
  // for its end.
  onComplete = nullptr;
  tile = plantedTile(crop);
  if (farmItem) {
    // The former product must be let go before the field is overwritten, or its growth would go on
    // driving this sprite with nothing left to unregister it by.
    if (growListener_) farmItem->removeEventListener(kUpdatePercent, growListener_);
    farmItem = nullptr;
  }
  // An empty slot draws nothing: no tile, no product, no bubble.
  if (!plantedInfo(crop)) return;
  if (crop->slot->items && crop->slot->items->length() > 0) {
    farmItem = crop->slot->items->get(0);
    if (!growListener_) growListener_ = rt::self(this, &FarmUpgradeRenderer::update_grow);
    if (farmItem) farmItem->addEventListener(kUpdatePercent, growListener_);
  }
  // Called by hand once, since the product reports only later changes and the first picture would
  // otherwise be missing.
  update_grow();
  addBubble();
}

void FarmUpgradeRenderer::update_grow(const rt::Ref<rt::Event>&) {
  if (!crop || !crop->info || !tile) return;
  const double p = progress();
  refreshNames();
  const rt::String& idle = idleName_;
  if (p == 1) {
    setAnimation(idle);
    loop = true;
    onComplete = nullptr;
  } else if (p == 0 && animation == idle) {
    // Progress 0 while the idle animation still shows means that a ripe crop has just started
    // over, which is how a harvest is recognised. Without a harvest animation the grow frame
    // returns at once.
    if (!harvestName_.isNull()) {
      const rt::String harvest = harvestName_;
      if (!frameCallback_) frameCallback_ = rt::self(this, &FarmUpgradeRenderer::updateFrame);
      setAnimation(harvest);
      loop = false;
      // While this is set, growth events below 1 skip the last branch, so they cannot cut the
      // harvest short. At its end updateFrame shows the progress reached by then.
      onComplete = frameCallback_;
    } else {
      updateFrame();
    }
  } else if (!onComplete) {
    updateFrame();
  }
}

void FarmUpgradeRenderer::updateFrame(const rt::Ref<rt::Event>&) {
  setAnimation(growAnim());
  loop = false;
  onComplete = nullptr;
  // If getMaxFrame() answers 8, a progress of 0.75 asks for frame 6.
  if (crop && crop->slot && crop->slot->items && crop->slot->items->length() > 0)
    setFrame(progress() * getMaxFrame());
}

void FarmUpgradeRenderer::addBubble() {
  if (!crop || !crop->info || !plantedInfo(crop)) return;
  const int32_t w = crop->info->width;
  const int32_t h = crop->info->height;
  rt::Ref<orvexfl::IXml> xml = crop->info->xml;
  // Half the width centres the bubble, and the attributes shift it. A structure 64 wide and 40
  // high without them gets x = 32 and y = 40 - 35 = 5.
  const int32_t x = (w >> 1) + farmUpgradeRendererIntAttr(xml, "speechX");
  const int32_t y = h + farmUpgradeRendererIntAttr(xml, "speechY") - 35;
  bubble = rt::make<renderer::ItemBubble>(x, y, rt::Ref<rt::Object>(crop));
  addChild(bubble);
}

void FarmUpgradeRenderer::advanceFrame(double delta) {
  // The null test comes first because growAnim() can be null too, and two null names would then
  // pass for the grow animation.
  if (animation.isNull() || animation != growAnim()) {
    PlayAnimation::advanceFrame(delta);
    return;
  }
  // The grow frame follows growth, not time: only the keyframe tracks step.
  LerpSpriteBase::advanceFrame(delta);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::FarmUpgradeRenderer, "com.tamsinvoll.mining.structure.FarmUpgradeRenderer",
            tiles::render::PlayAnimation)
void mining::structure::FarmUpgradeRenderer::__reflect(rt::ClassBuilder<FarmUpgradeRenderer>& b) {
  using R = FarmUpgradeRenderer;
  b.ctor<rt::Ref<Crop>>()
      .field("crop", &R::crop)
      .field("farmItem", &R::farmItem)
      .field("bubble", &R::bubble)
      .method("update_crop", &R::update_crop, rt::opt(rt::Ref<rt::Event>()))
      .method("update_grow", &R::update_grow, rt::opt(rt::Ref<rt::Event>()))
      .method("updateFrame", &R::updateFrame, rt::opt(rt::Ref<rt::Event>()))
      .method("addBubble", &R::addBubble)
      .method("advanceFrame", &R::advanceFrame)
      .method("progress", &R::progress);
}
