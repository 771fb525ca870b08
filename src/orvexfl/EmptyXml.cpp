#include "orvexfl/EmptyXml.hpp"

#include "orvex/common/NullIterator.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

namespace {

rt::Dynamic nothing() { return rt::Dynamic(rt::make<orvex::common::NullIterator>()); }

}  // namespace

bool EmptyXml::exists(const rt::String&) { return false; }
rt::String EmptyXml::get(const rt::String&) { return rt::String(); }
void EmptyXml::set(const rt::String&, const rt::String&) {}
rt::String EmptyXml::getPathForAttr(const rt::String&) { return rt::String(); }
rt::Ref<IXml> EmptyXml::firstElement() { return nullptr; }
rt::Dynamic EmptyXml::elementsNamed(const rt::String&) { return nothing(); }
rt::Dynamic EmptyXml::elementPathsNamed(const rt::String&) { return nothing(); }
rt::Dynamic EmptyXml::elements() { return nothing(); }
rt::String EmptyXml::nodeName() { return rt::String(""); }
rt::String EmptyXml::toString() { return rt::String("<empty />"); }
rt::Dynamic EmptyXml::tristate(const rt::String&) { return rt::Dynamic(); }

RT_REGISTER(EmptyXml, "com.tamsinvoll.orvexfl.EmptyXml", IXml)
void EmptyXml::__reflect(rt::ClassBuilder<EmptyXml>& b) { b.ctor<>(); }

}  // namespace orvexfl
