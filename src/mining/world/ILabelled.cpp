/*
 * Writes and reads a text label at the end of a record, keeping it within MAX_LABEL_BYTES on the
 * way out and tolerating its absence on the way in. Both cases leave a trace line naming the id.
 */
#include "mining/world/ILabelled.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary.
rt::String cutToBytes(const rt::String& text, int32_t limit) {
  const std::string& bytes = text.std();
  if (static_cast<int32_t>(bytes.size()) <= limit) return text;
  // The byte at the limit exists because the text is longer. While it continues a UTF-8 character
  // the cut moves back: with limit 5 and a three-byte character at bytes 3 to 5, the cut falls at
  // 3.
  size_t end = static_cast<size_t>(limit);
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return rt::String(bytes.substr(0, end));
}

}  // namespace

void ILabelled::writeLabel(const rt::Ref<rt::io::Output>& out, const rt::String& label, const std::string& noun,
                           const std::string& id) {
  rt::String text = label;
  if (!text.isNull() && static_cast<int32_t>(text.std().size()) > MAX_LABEL_BYTES) {
    RT_TRACE(rt::Dynamic(rt::String(noun + " cut to " + std::to_string(MAX_LABEL_BYTES) + " bytes: " + id)));
    text = cutToBytes(text, MAX_LABEL_BYTES);
  }
  out->writeStr(text);
}

rt::String ILabelled::readLabel(const rt::Ref<rt::io::Input>& in, const rt::String& fallback, const std::string& kind,
                                const std::string& id) {
  try {
    return in->readStr();
  } catch (const rt::Throw&) {
    RT_TRACE(rt::Dynamic(rt::String(kind + " record ends before its text: " + id)));
    // A record that ends early keeps the caller's label instead of failing the whole read.
    return fallback;
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::ILabelled, "com.tamsinvoll.mining.world.ILabelled", rt::Object)
void mining::world::ILabelled::__reflect(rt::ClassBuilder<ILabelled>&) {}
