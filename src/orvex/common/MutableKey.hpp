#pragma once
// The observable key cap of one key name in the current language's on-screen
// keyboard layout. A name the layout lacks gets a placeholder key (type 0,
// text "?" + the name, no icon), which is added to that layout and stays
// there. Reading it while no language is current throws
// "Null Object Reference".
//
// `text`, the label view, starts null; the key display makes it the first
// time it draws the key. update() announces this value, then the view.

#include "orvex/common/MutableKeyText.hpp"

namespace orvex::common {

class MutableKey : public mutables::Mutable {
 public:
  RT_CLASS(MutableKey)

  explicit MutableKey(rt::String name);

  rt::String name;
  rt::Ref<MutableKeyText> text;

  rt::Dynamic getValue() override;
  void update() override;
};

}  // namespace orvex::common
