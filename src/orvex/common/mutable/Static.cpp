/*
 * Registers the constant value class by name, as a Mutable constructed from one dynamic value.
 */
#include "orvex/common/mutable/Static.hpp"

RT_REGISTER(orvex::common::mutables::Static, "com.tamsinvoll.orvex.common.mutable.Static",
            orvex::common::mutables::Mutable)
void orvex::common::mutables::Static::__reflect(rt::ClassBuilder<Static>& b) { b.ctor<rt::Dynamic>(); }
