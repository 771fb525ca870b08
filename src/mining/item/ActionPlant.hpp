#pragma once
// The planting rule: whether a plant of a pixel size fits at a position,
// and the place sound and the action's planting function when it is placed.
//
// A check (`canPlace`) runs the position constraints, then the unfinished
// blueprints over the footprint (unless overlapBlueprints="true"), every
// cell of the footprint and of the soil row under it (grass by default,
// water with onWater, nothing with on_air; a surface is any tile but
// "empty", and every cell of an interior), the structures meeting the
// footprint (unless overlapStructures="true"), and last the first room met:
// a plant in a room must lie wholly inside it. One warning is kept; with
// `adjust` a refused plant may move sideways next to what blocks it.
//
// Flags are `Action::parseFlags` in planting mode (onGrass on unless
// "false").

#include <cstdint>

#include "mining/Player.hpp"
#include "mining/item/ActionAbstractBuild.hpp"
#include "runtime/Function.hpp"

namespace mining::world {
class Area;
}

namespace mining::item {
class ItemInfo;
}

namespace mining::item::_Action {

class Plant : public AbstractBuild {
 public:
  RT_CLASS(Plant)

  Plant(rt::Ref<mining::Player> player, rt::Ref<rt::Function> doPlant, rt::Ref<orvexfl::IXml> xml, int32_t width,
        int32_t height, const rt::Ref<ItemInfo>& info);
  explicit Plant(rt::EmptyTag) : AbstractBuild(rt::EmptyTag{}) {}

  // The action's planting function, called with (player, x, y).
  rt::Ref<rt::Function> doPlant;
  int32_t width = 0;
  int32_t height = 0;
  int32_t flags = 0;
  rt::String sfx;

  int32_t getWidth() override;
  int32_t getHeight() override;
  rt::Ref<Point> canPlace(bool adjust, int32_t x, int32_t y, bool show) override;
  // The place sound (when the sound registry knows it), then doPlant.
  void onPlace(int32_t x, int32_t y) override;

  // Water for a plant: the cell holds water, or it is a dock's cell whose
  // front tile is "empty".
  static bool isWater(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
};

}  // namespace mining::item::_Action
