/*
 * Builds tile offset records from XML or bytes and writes them back as bytes. read and write
 * mirror each other field by field, so a change of order or width in one must be made in the
 * other. The byte form leaves out clipY, and a hidden record also loses its tile and offset.
 */
#include "orvexfl/TileOffset.hpp"

#include "orvexfl/XmlAttr.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

// read hands out this very object, so changing a field on it changes every record that was read as
// hidden.
rt::Ref<TileOffset> TileOffset::HIDDEN = rt::make<TileOffset>(rt::String(), 0, true);

rt::Ref<TileOffset> TileOffset::fromXML(const rt::Ref<rt::Xml>& xml) {
  if (!xml) rt::throwString("Null Object Reference");
  int32_t offset = 0;
  // Presence decides: when both attributes are given, "offset" wins and "value" is not looked at.
  if (xml->exists(rt::String("offset")))
    offset = XmlAttr::parseInt(xml->get(rt::String("offset")));
  else if (xml->exists(rt::String("value")))
    offset = XmlAttr::parseInt(xml->get(rt::String("value")));
  // The match is exact, so "True" or "1" leaves the record visible.
  const rt::String hidden = xml->get(rt::String("hidden"));
  return rt::make<TileOffset>(xml->get(rt::String("tile")), offset, hidden && hidden == rt::String("true"));
}

rt::Ref<TileOffset> TileOffset::read(const rt::Ref<rt::io::Input>& input) {
  if (!input) rt::throwString("Null Object Reference");
  const int32_t offset = input->readInt32();
  if (offset == HIDDEN_CODE) return HIDDEN;
  const int32_t len = input->readUInt16();
  rt::String tile;
  if (len != NO_TILE) tile = input->readString(len);
  return rt::make<TileOffset>(tile, offset, false);
}

void TileOffset::write(const rt::Ref<rt::io::Output>& output) const {
  if (!output) rt::throwString("Null Object Reference");
  if (hidden) {
    output->writeInt32(HIDDEN_CODE);
    return;
  }
  // Written out, this offset would be read back as the hidden record, leaving the length and tile
  // bytes in the stream to be taken for the next data.
  if (offset == HIDDEN_CODE) rt::throwString("TileOffset: the offset 16777215 cannot be written on a visible record");
  // A length of 65,535 would read back as no tile, and a longer one does not fit the uint16. Both
  // checks come before the first write, so a refused record leaves no partial bytes.
  if (tile && tile.byteLength() >= static_cast<uint32_t>(NO_TILE))
    rt::throwString("TileOffset: tile id too long to write");
  output->writeInt32(offset);
  if (!tile) {
    output->writeUInt16(NO_TILE);
    return;
  }
  output->writeUInt16(static_cast<int32_t>(tile.byteLength()));
  output->writeString(tile);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::TileOffset, "com.tamsinvoll.orvexfl.TileOffset", rt::Object)
void orvexfl::TileOffset::__reflect(rt::ClassBuilder<TileOffset>& b) {
  using T = TileOffset;
  b.ctor<rt::String, int32_t, bool>()
      .field("tile", &T::tile)
      .field("offset", &T::offset)
      .field("hidden", &T::hidden)
      .field("clipY", &T::clipY)
      .staticField("HIDDEN", &T::HIDDEN)
      .staticMethod("fromXML", &T::fromXML)
      .staticMethod("read", &T::read)
      .method("write", &T::write);
}
