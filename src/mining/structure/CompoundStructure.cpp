/*
 * Turns a compound element into two parallel arrays, part ids and pixel offsets, and places the
 * parts from them. The constructor only stores ids; build and load look each one up in the
 * registry when they run, so a part may be defined after the compound that names it. Both walk the
 * arrays in the same order, and each part is placed through its own Buildable.
 */
#include "mining/structure/CompoundStructure.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

CompoundStructure::CompoundStructure(const rt::Dynamic& xml)
    : ids(rt::make<rt::Array<rt::String>>()), offsets(rt::make<rt::Array<int32_t>>()) {
  static const rt::String kStructure("structure"), kId("id"), kX("x");
  const rt::String compoundId = ElementValue::attr(xml, kId);
  Iteration::forEach(ElementValue::elementsNamed(xml, kStructure), [&](const rt::Dynamic& part) {
    const rt::String id = ElementValue::attr(part, kId);
    double tiles = 0;
    if (ElementValue::exists(part, kX)) {
      tiles = rt::parseFloat(ElementValue::attr(part, kX).view());
      // Converting a NaN or infinite value to int32_t below would be undefined, so it becomes 0
      // first.
      if (!std::isfinite(tiles)) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: compound ") + (compoundId.isNull() ? rt::String("null") : compoundId) +
                             ": the x of part " + (id.isNull() ? rt::String("null") : id) +
                             " is not a number; it stands at offset 0"));
        tiles = 0;
      }
    }
    // One push to each array per part keeps index i meaning the same part in both.
    ids->push(id);
    // Rounds to the nearest pixel with halves going up: an x of -0.3 is -4.8 pixels and gives -5,
    // while -0.03125 is -0.5 and gives 0.
    offsets->push(static_cast<int32_t>(std::floor(tiles * tiles::Tile::SIZE + 0.5)));
  });
}

rt::Ref<Structure> CompoundStructure::build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area,
                                            int32_t x, int32_t y, const rt::Ref<orvexfl::IXml>& element,
                                            const rt::Ref<rt::DynStringMap>& vars) {
  // Keeps this definition alive until the loop ends, whatever a part's build does to the registry.
  rt::Ref<CompoundStructure> hold(this);
  rt::Ref<Structure> result;
  for (int32_t i = 0; i < ids->length(); ++i) {
    rt::Ref<rt::Object> entry = StructureInfo::get(ids->get(i));
    Buildable* part = Buildable::of(entry);
    if (!part) continue;
    result = part->build(player, area, x + offsets->get(i), y, element, vars);
  }
  return result;
}

void CompoundStructure::load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y,
                             const rt::Dynamic& onLoaded, const rt::Dynamic&) {
  rt::Ref<CompoundStructure> hold(this);
  const rt::Dynamic self(hold);
  for (int32_t i = 0; i < ids->length(); ++i) {
    rt::Ref<rt::Object> entry = StructureInfo::get(ids->get(i));
    Buildable* part = Buildable::of(entry);
    if (!part) {
      // Only index 0 is handed the payload, so a later missing part costs no input. From version
      // 56 on, a missing first part leaves its payload unread and the remaining parts are still
      // made without input.
      if (i == 0 && input && version < 56)
        rt::throwString("Compound structure part " + (ids->get(i).isNull() ? std::string("null") : ids->get(i).std()) +
                        " (save version " + std::to_string(version) +
                        ") has no definition; the records after it cannot be read");
      continue;
    }
    part->load(i == 0 ? input : nullptr, version, x + offsets->get(i), y, onLoaded, self);
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::CompoundStructure, "com.tamsinvoll.mining.structure.CompoundStructure", rt::Object)
void mining::structure::CompoundStructure::__reflect(rt::ClassBuilder<CompoundStructure>& b) {
  using C = CompoundStructure;
  b.ctor<rt::Dynamic>()
      .implements(Buildable::__staticClass())
      .field("ids", &C::ids)
      .field("offsets", &C::offsets)
      .method("build", &C::build)
      .method("load", &C::load);
}
