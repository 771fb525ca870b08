#pragma once
// What the pen, the lair and the lair window share: windows of later
// subsystems made by class name, the game's window layer, lenient integer
// attributes.

#include <initializer_list>

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace mining::structure::pen_detail {

// A new instance of the class of that name with the arguments; while no
// class of that name is registered, "<what> is not available yet: no
// <class>" is logged and the answer is null.
rt::Ref<rt::Object> createByName(const rt::String& className, std::initializer_list<rt::Dynamic> args,
                                 const char* what);
// Adds a display object to sub-layer 2 of the game's window layer (nothing
// without a running application or for a non-display value); gives what
// the layer's add gives.
rt::Dynamic addToWindowLayer(const rt::Ref<rt::Object>& window);
// The game's window layer, or null.
rt::Ref<rt::Object> windowLayer();
// The attribute as a lenient integer: a text that does not start with a
// number, or no attribute, gives `fallback`.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t fallback = 0);
int32_t intAttr(const rt::Ref<rt::Xml>& xml, const char* name, int32_t fallback = 0);

}  // namespace mining::structure::pen_detail
