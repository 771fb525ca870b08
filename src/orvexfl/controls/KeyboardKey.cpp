#include "orvexfl/controls/KeyboardKey.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

using orvex::common::Lang;
using orvex::common::MutableKey;

namespace {

const char* fixedName(int32_t code) {
  switch (code) {
    case 8: return "BACKSPACE";
    case 9: return "TAB";
    case 13: return "ENTER";
    case 16: return "LSHIFT";
    case 17: return "LCTRL";
    case 18: return "LALT";
    case 20: return "CAPS_LOCK";
    case 27: return "ESCAPE";
    case 32: return "SPACE";
    case 33: return "PAGE_UP";
    case 34: return "PAGE_DOWN";
    case 35: return "END";
    case 36: return "HOME";
    case 37: return "LEFT";
    case 38: return "UP";
    case 39: return "RIGHT";
    case 40: return "DOWN";
    case 45: return "INSERT";
    case 46: return "DELETE";
    case 144: return "NUM_LOCK";
    case 186: return "SEMICOLON";
    case 187: return "EQUALS";
    case 188: return "COMMA";
    case 189: return "MINUS";
    case 190: return "PERIOD";
    case 191: return "SLASH";
    case 192: return "BACK_QUOTE";
    case 219: return "LEFT_BRACKET";
    case 220: return "BACKSLASH";
    case 221: return "RIGHT_BRACKET";
    case 222: return "QUOTE";
    default: return nullptr;
  }
}

// The rim of a key cap on each side (its outline and its bevel): a text
// drawn on it runs into the cap's edge.
constexpr int32_t kCapRim = 2;
// Pixels kept free between a key's text and its cap's rim on each side.
constexpr double kCapMargin = 1;
// The largest cap of the key sheet (column 3 of row 0).
constexpr int32_t kLargestCap = 3;

// The face of the cap in column `column` of the key sheet's first row: its
// width drawn on the cell's middle row less the rim on both sides. Measured
// from the sheet, once per sheet.
double capFace(int32_t column) {
  static rt::WeakRef<platform::display::BitmapData> measured;
  static double faces[kLargestCap + 1] = {};
  const rt::Ref<AutoTileBitmap>& sheet = AbstractKey::key_bitmap;
  if (!sheet || !sheet->bitmap || column < 1 || column > kLargestCap) return 0;
  const rt::Ref<platform::display::BitmapData>& image = sheet->bitmap;
  if (measured.lock().get() != image.get()) {
    const int32_t y = sheet->tileHeight / 2;
    for (int32_t c = 1; c <= kLargestCap; ++c) {
      int32_t first = -1, last = -1;
      for (int32_t x = c * sheet->tileWidth; x < (c + 1) * sheet->tileWidth && x < image->get_width(); ++x)
        if ((static_cast<uint32_t>(image->getPixel32(x, y)) >> 24) != 0) {
          if (first < 0) first = x;
          last = x;
        }
      faces[c] = first < 0 ? 0 : std::max(0, last - first + 1 - 2 * kCapRim);
    }
    measured = image;
  }
  return faces[column];
}

}  // namespace

KeyboardKey::KeyboardKey(int32_t code) {
  if (code < 1 || code > MAX_CODE) return;  // no key
  setKey(code);
}

void KeyboardKey::setKey(int32_t code) {
  key = code > MAX_CODE ? -1 : code;
  const rt::String name = getKeyName(key);
  if (!Lang::key_cache) Lang::key_cache = rt::make<rt::StringMap<rt::Ref<MutableKey>>>();
  if (const rt::Ref<MutableKey>* m = Lang::key_cache->find(name); m && *m) {
    mutable_ = *m;
    return;
  }
  mutable_ = rt::make<MutableKey>(name);
  Lang::key_cache->set(name, mutable_);
}

rt::String KeyboardKey::getKeyName(int32_t code) {
  if (const char* n = fixedName(code)) return rt::String(n);
  std::string s;
  if (code >= 48 && code <= 57) s = "KEY_" + std::string(1, static_cast<char>(code));
  else if (code >= 65 && code <= 90) s = "KEY_" + std::string(1, static_cast<char>(code));
  else if (code >= 96 && code <= 105) s = "NUMPAD_" + std::string(1, static_cast<char>('0' + code - 96));
  else if (code >= 112 && code <= 123) s = "F" + std::to_string(code - 111);
  else s = "?";
  return rt::String(s);
}

rt::Ref<orvex::common::Key> KeyboardKey::currentKey() {
  if (!mutable_) return nullptr;
  rt::Ref<orvex::common::Key> k = mutable_->get().as<orvex::common::Key>();
  if (!k) k = mutable_->getValue().as<orvex::common::Key>();  // computed afresh
  return k;
}

int32_t KeyboardKey::getKeyX() {
  if (!mutable_) return 0;
  rt::Ref<orvex::common::Key> k = currentKey();
  return k ? k->type + 1 : 0;
}

void KeyboardKey::draw(const rt::Ref<TileLayer>& layer, double x, double y) {
  if (!mutable_) return;
  rt::Ref<orvex::common::Key> k = currentKey();
  if (!k) return;
  if (!mutable_->text) mutable_->text = rt::make<orvex::common::MutableKeyText>(mutable_);
  rt::Ref<platform::display::DisplayObject> text = drawText(layer, mutable_->text, x, y);
  if (k->type >= 0) {
    // The cap of the key's size, or a wider one when its text (in this
    // language's layout) is wider than that cap's face.
    int32_t column = getKeyX();
    auto sprite = rt::as<TextSprite>(text);
    const double inked = sprite && sprite->bounds ? sprite->bounds->width.toFloat() * sprite->get_scaleX() : 0;
    while (column < kLargestCap && inked + 2 * kCapMargin > capFace(column)) ++column;
    drawKey(layer, x, y, column, getKeyY());
  }
  if (k->icon.isNull()) return;
  const std::string_view icon = k->icon.view();
  constexpr double pi = std::numbers::pi;
  if (icon == "up_arrow") drawKey(layer, x, y, 3, 4, false, 0);
  else if (icon == "down_arrow") drawKey(layer, x, y, 3, 4, false, pi);
  else if (icon == "left_arrow") drawKey(layer, x, y, 3, 4, false, pi / 2);
  else if (icon == "right_arrow") drawKey(layer, x, y, 3, 4, false, -pi / 2);
}

rt::Ref<platform::display::DisplayObject> KeyboardKey::drawText(
    const rt::Ref<TileLayer>& target, const rt::Ref<orvex::common::mutables::Mutable>& text, double x, double y,
    int32_t color) {
  if (!text) return nullptr;
  if (!target || !key_bitmap) rt::throwNullReference();
  const double w = key_bitmap->tileWidth, h = key_bitmap->tileHeight;
  auto placer = rt::make<orvex::text::CharacterPlacer>(w, 1);
  auto sprite = rt::make<TextSprite>(text, placer, color, 1.0, nullptr);
  sprite->draw(nullptr);
  const double th = sprite->getRectangle()->height.toFloat() * sprite->get_scaleY();
  sprite->set_x(std::floor(x - w / 2 + 0.5));
  sprite->set_y(std::floor(y - h / 2 + (h - th) / 2 - 1 + 0.5));
  target->addChild(sprite);
  return sprite;
}

void KeyboardKey::save(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  // A code the signed 16 bits cannot hold is stored as 0, which no key has:
  // it loads back as no key, never as some other key's code.
  out->writeInt16(key > MAX_CODE || key < -32768 ? 0 : key);
}

void KeyboardKey::load(const rt::Ref<rt::io::Input>& in) {
  if (!in) rt::throwNullReference();
  // Codes below 1 name no key, as in the constructor.
  const int32_t code = in->readInt16();
  setKey(code < 1 ? -1 : code);
}

bool KeyboardKey::equals(const rt::Dynamic& other) {
  rt::Ref<KeyboardKey> k = other.as<KeyboardKey>();
  return k && k->key == key;
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::KeyboardKey, "com.tamsinvoll.orvexfl.controls.KeyboardKey",
            orvexfl::bindings::AbstractKey)
void orvexfl::bindings::KeyboardKey::__reflect(rt::ClassBuilder<KeyboardKey>& b) {
  using K = KeyboardKey;
  b.ctor<int32_t>()
      .field("key", &K::key)
      .field("mutable", &K::mutable_)
      .method("setKey", &K::setKey)
      .staticMethod("getKeyName", &K::getKeyName)
      .staticMethod("drawText", &K::drawText, rt::opt(TEXT_COLOR));
}
