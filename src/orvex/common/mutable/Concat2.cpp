/*
 * Packs two values into the array that ListMutable joins and follows, leaving caching,
 * subscriptions and the null delimiter to that base: "x" and "y" with delimiter "-" read as "x-y".
 */
#include "orvex/common/mutable/Concat2.hpp"

#include <utility>

namespace orvex::common::mutables {

Concat2::Concat2(rt::Ref<Mutable> a, rt::Ref<Mutable> b, rt::String delim)
    : ListMutable(rt::make<rt::Array<rt::Ref<Mutable>>>(std::vector<rt::Ref<Mutable>>{std::move(a), std::move(b)}),
                  std::move(delim)) {}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::Concat2, "com.tamsinvoll.orvex.common.mutable.Concat2",
            orvex::common::mutables::ListMutable)
void orvex::common::mutables::Concat2::__reflect(rt::ClassBuilder<Concat2>& b) {
  b.ctor<rt::Ref<Mutable>, rt::Ref<Mutable>, rt::String>();
}
