#pragma once
// A named tile offset applied to one layer of a layered figure: it hides the
// layer, replaces its tile, shifts its tile column and/or clips its top rows
// (`clipY`, pixels from the top of the cell; set by scripts only).
//
// XML form ("offset" element): "tile", "offset" (else "value", else 0) and
// "hidden" ("true" hides). Byte form, little-endian: int32 offset, where
// HIDDEN_CODE alone stands for the shared hidden record and ends it; then a
// uint16 tile length, NO_TILE meaning no tile and nothing after it, else that
// many bytes of UTF-8. A truncated record throws "Eof".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace orvexfl {

class TileOffset : public rt::Object {
 public:
  RT_CLASS(TileOffset)

  static constexpr int32_t HIDDEN_CODE = 0x00FFFFFF;
  static constexpr int32_t NO_TILE = 0xFFFF;

  TileOffset(const rt::String& tile, int32_t offset = 0, bool hidden = false)
      : tile(tile), offset(offset), hidden(hidden) {}

  rt::String tile;
  int32_t offset = 0;
  bool hidden = false;
  int32_t clipY = 0;

  // The one shared hidden record.
  static rt::Ref<TileOffset> HIDDEN;

  static rt::Ref<TileOffset> fromXML(const rt::Ref<rt::Xml>& xml);
  static rt::Ref<TileOffset> read(const rt::Ref<rt::io::Input>& input);
  // Writes the byte form `read` takes back. A hidden record is HIDDEN_CODE
  // alone; an offset equal to HIDDEN_CODE on a visible record, or a tile id
  // longer than 65,534 bytes, cannot be written and throws.
  void write(const rt::Ref<rt::io::Output>& output) const;
};

}  // namespace orvexfl
