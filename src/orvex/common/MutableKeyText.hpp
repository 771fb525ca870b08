#pragma once
// The label of an observable key: the text of the parent MutableKey's current
// key. The parent owns the view (its field `text`); the view refers back to
// it weakly, and reading it without a living parent throws
// "Null Object Reference".

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/WeakRef.hpp"

namespace orvex::common {

class MutableKey;

class MutableKeyText : public mutables::Mutable {
 public:
  RT_CLASS(MutableKeyText)

  explicit MutableKeyText(const rt::Ref<MutableKey>& parent);

  rt::WeakRef<MutableKey> parent;  // "parent" by name
  rt::Ref<MutableKey> get_parent() const;
  void set_parent(const rt::Ref<MutableKey>& p);

  rt::Dynamic getValue() override;
};

}  // namespace orvex::common
