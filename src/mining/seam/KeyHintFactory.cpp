/*
 * Passes a hint request unchanged to the one registered maker.
 */
#include "mining/seam/KeyHintFactory.hpp"

#include "runtime/Throw.hpp"

namespace mining::seam {

rt::Ref<orvexfl::ui::Tooltip> KeyHintFactory::make(bool behind, const rt::String& key, double x, double y,
                                                   const rt::Ref<Mutable>& message, int32_t color,
                                                   int32_t bgColor, bool formatted,
                                                   const rt::Ref<rt::Function>& action) {
  // Tested first because calling through a null function pointer is undefined behaviour; `install`
  // with null brings this state back.
  if (!maker_) throw rt::Throw(rt::Dynamic("No key hint maker"));
  return maker_(behind, key, x, y, message, color, bgColor, formatted, action);
}

}  // namespace mining::seam
