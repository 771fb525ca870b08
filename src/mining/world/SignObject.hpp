#pragma once
// A placed sign: an item object carrying a short text the player wrote when
// putting it down. Coming over the sign shows the text in the item object's
// message box ("\n" written as backslash-n breaks the line); leaving fades it
// away. The text is labelled (`ILabelled`): every change to a different text
// dispatches "change_label" on the sign, which the object watcher sends to
// the other players.
//
// Record: the object record, then the text as a string record (u16 byte
// length, 0xFFFF for null, then UTF-8). A text too long for the record is
// written cut at a character boundary (with a log line), never dropped with
// the sign; a record that ends before the text loads the sign without text
// (with a log line).

#include "mining/world/ILabelled.hpp"
#include "mining/world/ItemObject.hpp"

namespace mining::world {

class SignObject : public ItemObject, public ILabelled {
 public:
  RT_CLASS(SignObject)

  // The most UTF-8 bytes of text a record keeps.
  static constexpr int32_t MAX_MESSAGE_BYTES = ILabelled::MAX_LABEL_BYTES;

  SignObject() = default;
  SignObject(const rt::Ref<ObjectInfo>& info, double x, double y);
  explicit SignObject(rt::EmptyTag) : ItemObject(rt::EmptyTag{}) {}
  // The item object's construction, then the empty text.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  // The text; change it through `set_message`.
  rt::String message;

  // Stores a different text and dispatches "change_label"; the same text
  // again changes nothing. Answers the text.
  rt::String set_message(const rt::String& text);

  rt::String getLabel() override;
  void setLabel(const rt::String& label) override;

  // The item's "over" event, then the text in the message box.
  void onOver(const rt::Ref<rt::Object>& player) override;
  // The item's "out" event, then the box fades.
  void onOut(const rt::Ref<rt::Object>& player) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
};

}  // namespace mining::world
