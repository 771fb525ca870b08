#pragma once
// A placeable definition made of several structure definitions side by side
// (a "compound" data element): building it builds each part at its own
// horizontal offset from the asked position, all on the same row. It is not
// a structure and never stands in an area; only its parts do. It lives in
// the structure registry beside the plain definitions, so whatever builds or
// loads a structure by id can name a compound instead. A part may itself be
// a compound.
//
//   <compound id="camp">
//     <structure id="tent"/>            part at the asked x
//     <structure id="fire" x="2.5"/>    40 pixels to the right (x in tiles)
//   </compound>

#include <cstdint>

#include "mining/structure/Buildable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::structure {

class CompoundStructure : public rt::Object, public Buildable {
 public:
  RT_CLASS(CompoundStructure)

  // Reads the parts of a "compound" element (an `rt::Xml` or an
  // `orvexfl::IXml` view); the element's id is the registry's business.
  explicit CompoundStructure(const rt::Dynamic& xml);
  explicit CompoundStructure(rt::EmptyTag) {}

  // The parts' definition ids, in document order.
  rt::Ref<rt::Array<rt::String>> ids;
  // Each part's horizontal offset in pixels (floor(x * 16 + 0.5)).
  rt::Ref<rt::Array<int32_t>> offsets;

  // Builds every part at x + its offset, in order, each through its own
  // definition; answers the last part's structure (null without parts). A
  // part whose id is not registered (reported by the lookup) is skipped.
  rt::Ref<Structure> build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area, int32_t x, int32_t y,
                           const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;
  // Recreates every part at x + its offset: the first part reads the saved
  // payload, the later ones are made fresh (no input); each gets this
  // compound as its `extra`. A missing part is skipped, except that a first
  // part missing from an unframed record (before version 56) throws: the
  // records after it could not be found.
  void load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y, const rt::Dynamic& onLoaded,
            const rt::Dynamic& extra) override;
};

}  // namespace mining::structure
