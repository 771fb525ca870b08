#pragma once
// Makes key hints for the game's lower folders (world objects, vehicles,
// blueprints, structures, the fishing game) without their knowing the hint's
// widget: a one-line tooltip whose text starts with the glyph of the key or
// button bound to a logical control ("select", "cancel", "up" ...). The
// user-interface layer registers the maker at start-up (the key hint's own
// source does, when its object file is loaded; the engine library is linked
// whole). The hint comes back as the tooltip box it is, already on the
// user-interface layer; asking before a maker is registered throws "No key
// hint maker".

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Function.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining::seam {

class KeyHintFactory {
 public:
  using Mutable = orvex::common::mutables::Mutable;
  static constexpr int32_t DEFAULT_COLOR = 0xFFFFFF;
  static constexpr int32_t DEFAULT_BG = static_cast<int32_t>(0xFF000000u);

  // What a hint is made from: behind (index 0 of its layer), the control,
  // the place, the observable text, colours, game markup, and the action
  // touching the glyph runs (null: it presses the control).
  using Maker = rt::Ref<orvexfl::ui::Tooltip> (*)(bool behind, const rt::String& key, double x, double y,
                                                  const rt::Ref<Mutable>& message, int32_t color, int32_t bgColor,
                                                  bool formatted, const rt::Ref<rt::Function>& action);

  static void install(Maker maker) noexcept { maker_ = maker; }

  static rt::Ref<orvexfl::ui::Tooltip> make(bool behind, const rt::String& key, double x, double y,
                                            const rt::Ref<Mutable>& message, int32_t color = DEFAULT_COLOR,
                                            int32_t bgColor = DEFAULT_BG, bool formatted = false,
                                            const rt::Ref<rt::Function>& action = nullptr);

 private:
  static constinit inline Maker maker_ = nullptr;
};

}  // namespace mining::seam
