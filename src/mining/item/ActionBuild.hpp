#pragma once
// The placement rule of a structure built over time: it checks a position
// exactly as `SimpleBuild` does, but placing puts a blueprint object of the
// definition "blueprint" into the area (set up from the item whose action
// asked for the build) instead of the structure. With the option
// `Player.BLUEPRINT_PLACE` on, the player starts building it at once.

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/structure/StructureInfo.hpp"

namespace mining::item::_Action {

class Build : public SimpleBuild {
 public:
  RT_CLASS(Build)

  Build(rt::Ref<mining::Player> player, rt::Ref<ItemInfo> item, rt::Ref<structure::StructureInfo> struc,
        int32_t flags, rt::Ref<orvexfl::IXml> xml, rt::Dynamic ignore);
  explicit Build(rt::EmptyTag) : SimpleBuild(rt::EmptyTag{}) {}

  // The item definition whose action places the structure.
  rt::Ref<ItemInfo> item;

  // The place sound, then the blueprint at (x, y). Without a "blueprint"
  // definition ("No Object found: blueprint") nothing is placed.
  void onPlace(int32_t x, int32_t y) override;
};

}  // namespace mining::item::_Action
