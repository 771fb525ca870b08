#pragma once
// What the mod list's details pane shows for one mod: the name as the
// title (no icon, no element), then the author, "version: <version>" (the
// label alone without a version), the description (markup) and, only when
// the mod requires others, a "requires" header and one line per required
// mod id in the description's order. A line whose text the description
// left out (no author, no description) is not drawn.

#include "mining/item/InfoItem.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::mods {

class ModInfoItem : public rt::Object, public item::InfoItem {
 public:
  RT_CLASS(ModInfoItem)

  static constexpr int32_t GREY = 0x333333;
  static constexpr int32_t HEADER = 0x000099;
  // The most characters of a name shown (a mod's, a signed-in user's): a row
  // holds a fraction of that, and laying out an endless name would stall the
  // screen that shows it.
  static constexpr int32_t MAX_NAME = 40;

  // The name as shown: up to MAX_NAME characters (code points, never cut
  // inside one), a longer one cut to MAX_NAME - 3 followed by "..."; null stays null.
  static rt::String shownName(const rt::String& name);

  explicit ModInfoItem(const rt::Ref<orvexfl::adv::ModInfo>& mod);

  rt::Ref<orvexfl::adv::ModInfo> mod;

  // A fixed text holding the mod's name as shown.
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
  rt::Dynamic getElement() override { return rt::Dynamic(); }
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
};

}  // namespace mining::mods
