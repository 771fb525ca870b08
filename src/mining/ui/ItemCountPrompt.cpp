#include "mining/ui/ItemCountPrompt.hpp"

#include <algorithm>
#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ItemCountPrompt>>> ItemCountPrompt::opened;

ItemCountPrompt::ItemCountPrompt(const rt::Dynamic&, const rt::Dynamic& item, int32_t max, const rt::Dynamic& text,
                                 const rt::Ref<rt::Function>& callback)
    : item(item), max(max), text(text), callback(callback) {
  if (opened) opened->push(rt::Ref<ItemCountPrompt>(this));
}

void ItemCountPrompt::choose(int32_t count) {
  rt::Ref<ItemCountPrompt> keep(this);
  const rt::Dynamic n(std::clamp(count, 0, std::max(0, max)));
  if (rt::Ref<rt::Function> f = std::exchange(callback, nullptr)) f->call(rt::Args(&n, 1));
  close();
}

void ItemCountPrompt::close() {
  rt::Ref<ItemCountPrompt> keep(this);
  callback = nullptr;
  orvexfl::OrvexFL::remove(keep);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemCountPrompt, "com.tamsinvoll.mining.ui.ItemCountPrompt", platform::display::Sprite)
void mining::ui::ItemCountPrompt::__reflect(rt::ClassBuilder<ItemCountPrompt>& b) {
  using P = ItemCountPrompt;
  b.ctor<rt::Dynamic, rt::Dynamic, int32_t, rt::Dynamic, rt::Ref<rt::Function>>()
      .field("item", &P::item)
      .field("max", &P::max)
      .field("text", &P::text)
      .field("callback", &P::callback)
      .method("choose", &P::choose)
      .method("close", &P::close)
      .staticField("opened", &P::opened);
}
