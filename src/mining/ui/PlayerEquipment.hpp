#pragma once
// The player's equipment window, and the skill-point window it opens.
//
// Interim: nothing is drawn; keeps its player, and while a test has set
// `opened` each window made appends itself there; `allocateSkill` appends
// the player to `skillCalls` while a test has set it.

#include "orvexfl/InitSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class PlayerEquipment : public orvexfl::InitSprite {
 public:
  RT_CLASS(PlayerEquipment)

  PlayerEquipment(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);
  explicit PlayerEquipment(rt::EmptyTag) {}

  static rt::Ref<rt::DynArray> opened;
  static rt::Ref<rt::DynArray> skillCalls;

  rt::WeakRef<rt::Object> player;

  // Nothing to hook up while the window draws nothing.
  void init(const rt::Ref<rt::Event>&) override {}
  void destroy(const rt::Ref<rt::Event>&) override {}

  static void allocateSkill(const rt::Ref<rt::Object>& player);
};

}  // namespace mining::ui
