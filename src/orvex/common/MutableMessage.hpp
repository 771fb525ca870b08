#pragma once
// The observable message of the language tables: the current language's
// stored Message, or a new empty one (title, text and voice null) when it
// has none. No fallback to the default language. Reading it while no
// language is current throws "Null Object Reference".
//
// The part views (title, text, voice) start null; users that need one make
// it, set its parent and store it here. update() announces this value first,
// then each view that is set, in the order title, text, voice.

#include "orvex/common/Message.hpp"
#include "orvex/common/MutableText.hpp"
#include "orvex/common/MutableTitle.hpp"
#include "orvex/common/MutableVoice.hpp"

namespace orvex::common {

class MutableMessage : public mutables::Mutable {
 public:
  RT_CLASS(MutableMessage)

  MutableMessage(rt::String section, rt::String id);

  rt::Ref<MutableTitle> title;
  rt::Ref<MutableText> text;
  rt::Ref<MutableVoice> voice;
  rt::String section;
  rt::String id;

  rt::Dynamic getValue() override;
  void update() override;

  // The message a part view shows: the parent's current value, computed
  // afresh when the parent holds a value of another kind. A null parent
  // throws "Null Object Reference".
  static rt::Ref<Message> messageOf(const rt::Ref<MutableMessage>& parent);
};

}  // namespace orvex::common
