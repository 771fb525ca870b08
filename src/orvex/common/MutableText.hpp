#pragma once
// A part view of an observable message: the text (Message::getText) of the parent
// MutableMessage's current message. The parent owns the view (its field
// `text`); the view refers back to it weakly, and reading a view without
// a living parent throws "Null Object Reference". It announces right after
// its parent does.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/WeakRef.hpp"

namespace orvex::common {

class MutableMessage;

class MutableText : public mutables::Mutable {
 public:
  RT_CLASS(MutableText)

  MutableText() = default;

  rt::WeakRef<MutableMessage> parent;  // "parent" by name
  rt::Ref<MutableMessage> get_parent() const;
  void set_parent(const rt::Ref<MutableMessage>& p);

  rt::Dynamic getValue() override;
};

}  // namespace orvex::common
