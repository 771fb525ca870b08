#include "mining/ui/ItemCountPrompt.hpp"

#include <algorithm>
#include <utility>

#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {
// The item line's top.
constexpr double kItemTop = ItemCountPrompt::ITEM_TOP;
}  // namespace

int32_t ItemCountPrompt::labelOffset() {
  return static_cast<int32_t>(kItemTop + std::max(Prompt::lineHeight(), static_cast<double>(tiles::Tile::SIZE))) + 2;
}

rt::Ref<rt::Array<rt::Ref<ItemCountPrompt>>> ItemCountPrompt::opened;

void ItemCountPrompt::construct(const rt::Ref<rt::Object>& container, const rt::Dynamic& entry, int32_t most,
                                const rt::Ref<orvex::common::mutables::Mutable>& labelText, int32_t value,
                                const rt::Ref<rt::Function>& callback) {
  item = entry;
  max = most;
  // The label under the item's line: the item is drawn at y 4 with its
  // tile-high icon, which a font line alone (the label at a line + 2) let
  // reach over the label's first line.
  CountPrompt::construct(container, labelText, callback, 0, most, value, labelOffset(), 0);
  ItemRenderer::addItemCentered(rt::Ref<platform::display::DisplayObjectContainer>(this), entry, 50, kItemTop);
  if (opened) opened->push(rt::Ref<ItemCountPrompt>(this));
}

void ItemCountPrompt::choose(int32_t count) {
  rt::Ref<ItemCountPrompt> hold(this);
  if (spinner) spinner->setValue(count);
  if (rt::Ref<rt::Function> f = std::exchange(onComplete, nullptr)) {
    const rt::Dynamic n(spinner ? spinner->value : count);
    f->call(rt::Args(&n, 1));
  }
  close();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemCountPrompt, "com.tamsinvoll.mining.ui.ItemCountPrompt", mining::ui::CountPrompt)
void mining::ui::ItemCountPrompt::__reflect(rt::ClassBuilder<ItemCountPrompt>& b) {
  using P = ItemCountPrompt;
  b.construct<rt::Ref<rt::Object>, rt::Dynamic, int32_t, rt::Ref<orvex::common::mutables::Mutable>, int32_t,
              rt::Ref<rt::Function>>()
      .field("item", &P::item)
      .field("max", &P::max)
      .method("choose", &P::choose)
      .staticField("opened", &P::opened);
}
