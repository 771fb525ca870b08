#include "mining/ui/CharacterBars.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Throw.hpp"
#include "orvex/common/Utils.hpp"

namespace mining::ui {

namespace {

constexpr int32_t kColors[3] = {0xCC2222, 0x33CC33, 0x3399FF};
constexpr int32_t kBarHeight = 5;

double fraction(int32_t value, int32_t max) {
  if (max <= 0) return 0;
  const double f = static_cast<double>(value) / max;
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace

CharacterBars::CharacterBars(const rt::Ref<Player>& p, int32_t width, int32_t margin)
    : player(p), _width(width), _margin(margin) {
  if (!p) rt::throwNullReference();
  shown = rt::make<rt::Array<rt::String>>();
  bars_ = rt::make<rt::Array<rt::Ref<controls::ProgressBar>>>();
  texts_ = rt::make<rt::Array<rt::Ref<orvex::common::mutables::Mutable>>>();
  const int32_t barWidth = std::max(1, (width - 2 * margin) / 2);
  for (int32_t i = 0; i < 3; ++i) {
    const double y = margin + i * ROW;
    auto bar = rt::make<controls::ProgressBar>(barWidth, kBarHeight, kColors[i], 1);
    bar->set_x(margin);
    bar->set_y(y + 2);
    addChild(bar);
    bars_->push(bar);
    auto text = rt::make<orvex::common::mutables::Mutable>();
    text->set(rt::Dynamic(rt::String("")));
    texts_->push(text);
    shown->push(rt::String(""));
    auto label = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 1, nullptr);
    label->set_x(margin + barWidth + 3);
    label->set_y(y);
    addChild(label);
  }
  _height = 2 * margin + 3 * ROW;
  update();
}

void CharacterBars::init(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  auto f = rt::self(this, &CharacterBars::update);
  health_ = rt::Subscription(p, world::Object::CHANGE_HEALTH, f);
  stamina_ = rt::Subscription(p, Player::CHANGE_STAMINA, f);
  oxygen_ = rt::Subscription(p, Player::CHANGE_OXYGEN, f);
  update();
}

void CharacterBars::destroy(const rt::Ref<rt::Event>&) {
  health_.clear();
  stamina_.clear();
  oxygen_.clear();
}

void CharacterBars::update(const rt::Ref<rt::Event>&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const int32_t values[3] = {p->health, p->stamina, p->oxygen};
  const int32_t maxima[3] = {p->getMaxHealth(), p->getMaxStamina(), p->getMaxOxygen()};
  for (int32_t i = 0; i < 3; ++i) {
    bars_->get(i)->setProgress(fraction(values[i], maxima[i]));
    const rt::String line = orvex::common::Utils::largeNumberFormat(values[i]) + rt::String("/") +
                            orvex::common::Utils::largeNumberFormat(maxima[i]);
    shown->set(i, line);
    texts_->get(i)->set(rt::Dynamic(line));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CharacterBars, "com.tamsinvoll.mining.ui.CharacterBars", orvexfl::InitSprite)
void mining::ui::CharacterBars::__reflect(rt::ClassBuilder<CharacterBars>& b) {
  using T = CharacterBars;
  b.ctor<rt::Ref<Player>, int32_t, int32_t>()
      .property("player", &T::get_player, nullptr)
      .field("_width", &T::_width)
      .field("_margin", &T::_margin)
      .field("_height", &T::_height)
      .field("shown", &T::shown)
      .method("update", &T::update, rt::opt(nullptr));
}
