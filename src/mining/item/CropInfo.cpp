/*
 * Reads crop and animal definitions from XML, keeps them by id, and turns crop definitions into
 * structures on the map. loadCrop is the way in: it registers the definition and, for a crop, also
 * enters it as a structure builder and generates a seed item if none exists. Both build and load
 * get their structure from createCrop and then fill in its state. The info pane part draws the
 * product list through addProduction, which accepts plain products as well as growing ones.
 */
#include "mining/item/CropInfo.hpp"
#include "mining/item/InfoItem.hpp"

#include <cmath>
#include <string>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/item/CropInfoFarmProgressBar.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/ItemPictures.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

rt::Ref<rt::StringMap<rt::Ref<mining::item::CropInfo>>> CropInfo::info;
const char* const CropInfo::CROP_CLASS = "com.tamsinvoll.mining.structure.Crop";
// Looked up by name whenever a crop is created, so the structure class is not tied in at compile
// time and the name can be changed at run time.
rt::String CropInfo::cropClass(CropInfo::CROP_CLASS);

namespace {

// Keeps a null id printable in log text.
std::string textOf(const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); }

// A value for an attribute of the generated seed text, quoted so that it
// reads back exactly as written: data readers keep attribute texts as they
// stand (entities are not decoded), so only the quote around the value can
// break it. A value holding both quote characters has its double quotes
// written as "&quot;" (logged; it cannot be kept exactly).
std::string quoted(const rt::String& value, const rt::String& crop) {
  const std::string v = value.isNull() ? std::string() : value.std();
  // Single quotes are the first choice, double quotes serve a value that contains a single one: ab
  // becomes 'ab', and a'b becomes "a'b". A null value is written as an empty one.
  if (v.find('\'') == std::string::npos) return "'" + v + "'";
  if (v.find('"') == std::string::npos) return "\"" + v + "\"";
  std::string out;
  for (char c : v) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  RT_TRACE(rt::Dynamic(rt::String("Warning: crop " + textOf(crop) + ": the seed value " + v +
                                  " holds both quote characters; its double quotes are written as &quot;")));
  return "\"" + out + "\"";
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t roundPixels(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The rounded line height of the default font (0 without one).
int32_t lineHeight() {
  // The default font is a mutable holder, read anew on each call so that a changed font takes
  // effect with the next drawing.
  rt::Ref<Mutable> f = orvex::text::FontManager::defaultFont;
  if (!f) return 0;
  rt::Ref<orvex::text::Font> font = f->get().as<orvex::text::Font>();
  return font ? roundPixels(font->lineHeight) : 0;
}

// A one-line text at (x, y) aligned in width (0 left, 1 centre, 2 right).
void addText(const rt::Ref<platform::display::DisplayObjectContainer>& target, const rt::Ref<Mutable>& text,
             double width, double x, double y, int32_t alignment, int32_t colour) {
  auto sprite = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(width, alignment), colour,
                                              1.0, nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  target->addChild(sprite);
}

// The head of a product row: the product item's icon and name at (x, y),
// drawn as an item row. A product id the item registry lacks is reported by
// its lookup and draws nothing.
void addProductHead(const rt::Ref<platform::display::DisplayObjectContainer>& target, const FarmInfo& product,
                    double x, double y) {
  // Returning early leaves just the head out; addProduction still draws the yield and advances to
  // the next row.
  rt::Ref<ItemInfo> item = ItemInfo::get(product.item);
  if (!item) return;
  seam::ItemPictures::addItem(target, rt::Dynamic(rt::make<ItemCt>(item, product.min)), x, y);
}

// Calls f with every entry of a product list: an array of products, of
// growing products or of values, or an iterator.
template <class F>
void eachEntry(const rt::Dynamic& entries, F&& f) {
  // Arrays with different element types are different types at run time, so each is tried in turn;
  // whatever is none of them goes to the general iteration.
  if (auto a = entries.as<rt::Array<rt::Ref<FarmInfo>>>()) {
    for (int32_t i = 0; i < a->length(); ++i) f(rt::Dynamic(a->get(i)));
  } else if (auto g = entries.as<rt::Array<rt::Ref<FarmItem>>>()) {
    for (int32_t i = 0; i < g->length(); ++i) f(rt::Dynamic(g->get(i)));
  } else if (auto d = entries.as<rt::DynArray>()) {
    for (int32_t i = 0; i < d->length(); ++i) f(d->get(i));
  } else {
    Iteration::forEach(entries, f);
  }
}

}  // namespace

// ---- registry ----

rt::Ref<mining::item::CropInfo> CropInfo::get(const rt::String& id) {
  // Before the first definition there is nothing to miss.
  if (!info) return nullptr;
  rt::Ref<CropInfo> found = Registry::find(info, id, "No Crop found: ");
  // A missing crop sets the global error flag, but a null or empty id counts as "no crop" and does
  // not.
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

// The quiet lookup, for callers to whom a missing crop is normal: it passes no message and leaves
// the error flag alone.
rt::Ref<mining::item::CropInfo> CropInfo::_get(const rt::String& id) { return Registry::find(info, id, nullptr); }

bool CropInfo::exists(const rt::String& id) { return !id.isNull() && info && info->exists(id); }

void CropInfo::set(const rt::String& id, const rt::Ref<mining::item::CropInfo>& entry) {
  Registry::store(info, id, entry, "Overwrite Crop: ");
}

void CropInfo::reset() { Registry::reset(info); }

// The definition is registered before anything else, so it stays available even if the seed fails.
// Animals end there: they get neither a structure builder nor a seed.
void CropInfo::loadCrop(const rt::Ref<orvexfl::IXml>& xml, bool isAnimal) {
  auto crop = rt::make<CropInfo>(xml, isAnimal);
  set(crop->id, crop);
  if (isAnimal) return;
  // The latest definition always builds the structure: planted crops are
  // saved and sent under the crop's id and read back through the structure
  // registry, whether the data ships the seed or it is generated, and a
  // redefinition of the crop replaces the earlier builder.
  structure::StructureInfo::set(crop->id, crop);
  // Crop "corn" looks for the item "corn_seed". An item already defined under that id is kept and
  // nothing is generated, also when the crop is defined a second time.
  const rt::String seedId = crop->id + rt::String("_seed");
  if (ItemInfo::exists(seedId)) return;
  // The seed is an item of its own: one that cannot be read is reported and
  // left out, and the crop stays registered.
  try {
    // The generated text goes through the same item loader as an element from the data, so a seed
    // needs no construction path of its own.
    rt::Ref<rt::Xml> doc = rt::Xml::parse(crop->makeSeed());
    rt::Ref<rt::Xml> element = doc ? doc->firstElement() : nullptr;
    if (!element) rt::throwString("the seed text holds no element");
    static const rt::String kId("id");
    // The generated element has no place in the data files, so it carries the path of the crop's
    // id attribute.
    ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(element, xml->getPathForAttr(kId)));
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Failed to load item: " + seedId.std() + " (the seed of crop " + crop->id.std() +
                                    ")\nError: " + rt::currentExceptionValue().toString().std())));
  }
}

// ---- definition ----

CropInfo::CropInfo(const rt::Ref<orvexfl::IXml>& view, bool isAnimal)
    : farmables(rt::make<rt::Array<rt::Ref<FarmInfo>>>()), xml(view), animal(isAnimal) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  static const rt::String kId("id"), kDestroyRemove("destroyRemove"), kFarmable("farmable");
  id = xml->get(kId);
  // Registries and saved structures refer to the definition by its id, so one without an id is
  // refused at once.
  if (id.isNull() || id.empty()) rt::throwString("A crop or animal needs an \"id\"");
  // The element's name decides here, not the isAnimal flag. Other elements leave structure null,
  // which getName and createCrop allow for.
  if (xml->nodeName() == rt::String("crop")) {
    // The default is written into the XML before StructureInfo is built from that same XML; set
    // afterwards, it would be absent while the constructor reads. A value given in the data is
    // kept.
    if (!xml->exists(kDestroyRemove)) xml->set(kDestroyRemove, rt::String("true"));
    structure = rt::make<structure::StructureInfo>(xml);
    // Set after construction, so seven tiles replace whatever width the constructor arrived at.
    structure->width = tiles::Tile::SIZE * 7;
  }
  Iteration::forEach(xml->elementsNamed(kFarmable), [&](const rt::Dynamic& e) {
    rt::Ref<rt::Xml> element = e.as<rt::Xml>();
    if (!element) return;
    auto product = rt::make<FarmInfo>(element, isAnimal, id);
    // A product element that yields no item is left out, so the list holds only products with an
    // item id.
    if (!product->item.isNull()) farmables->push(product);
  });
}

// Without a cost or icon of its own, crop "corn" gives an item with id 'corn_seed', cost '50' and
// icon 'seed.ico', whose plant action names the crop 'corn'. Values from the data go through
// quoted, so that a quote character in them does not end the attribute early.
rt::String CropInfo::makeSeed() {
  static const rt::String kCost("cost"), kIcon("icon");
  const rt::String cost = xml && xml->exists(kCost) ? xml->get(kCost) : rt::String("50");
  const rt::String icon = xml && xml->exists(kIcon) ? xml->get(kIcon) : rt::String("seed.ico");
  return rt::String("<item id=" + quoted(id + rt::String("_seed"), id) + " type='animal' cost=" + quoted(cost, id) +
                    " weight='1' icon=" + quoted(icon, id) + "><action id='plant' sfx='plant_seed' crop=" +
                    quoted(id, id) + " /></item>");
}

rt::Ref<structure::Structure> CropInfo::createCrop(int32_t x, int32_t y) {
  rt::Ref<CropInfo> self(this);
  rt::Ref<structure::Structure> s;
  if (const rt::ClassInfo* cls = rt::ClassInfo::byName(cropClass)) {
    rt::Dynamic args[] = {rt::Dynamic(self), rt::Dynamic(x), rt::Dynamic(y)};
    // The cast gives null if the named class makes something other than a structure. The plain
    // fallback below is not tried then, as it only serves a missing class, and the check after it
    // throws.
    s = rt::as<structure::Structure>(cls->create(rt::Args(args, 3)));
  } else if (structure) {
    // Without the crop structure class the crop stands as a plain
    // structure of its definition.
    s = rt::create<structure::Structure>(structure, x, y);
  }
  if (!s) rt::throwString("Crop " + id.std() + " made no structure");
  // The init event runs on the bare structure, before build or load reads any saved state into it.
  s->runEvent(rt::String("init"));
  return s;
}

rt::Ref<structure::Structure> CropInfo::build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area,
                                              int32_t x, int32_t y, const rt::Ref<orvexfl::IXml>& element,
                                              const rt::Ref<rt::DynStringMap>& vars) {
  // The area arrives as a general object; a null or any other type is refused before a structure
  // is made.
  auto target = rt::as<world::Area>(area);
  if (!target) rt::throwString(rt::kNullObjectReference);
  rt::Ref<structure::Structure> s = createCrop(x, y);
  // State is read before the structure joins the area, so it is added with its data in place. The
  // caller gets what addStructure returns.
  if (element) s->loadXML(element, vars);
  return target->addStructure(s, player);
}

// Unlike build, this does not place the structure in an area; it hands it to the callback once
// reading and onLoad are done.
void CropInfo::load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y,
                    const rt::Dynamic& onLoaded, const rt::Dynamic& extra) {
  rt::Ref<structure::Structure> s = createCrop(x, y);
  if (input) s->read(input, version, extra);
  // Runs without an input too, so a structure with nothing to read still gets its onLoad step.
  s->onLoad(input, version);
  if (!onLoaded.isNull()) rt::callFunction(onLoaded, {rt::Dynamic(s)});
}

rt::Dynamic CropInfo::getName() {
  static const rt::String kStructure("structure");
  // A definition without a structure, such as an animal, is looked up in the same text group under
  // its own id.
  return rt::Dynamic(Lang::getText(kStructure, structure ? structure->id : id));
}

rt::Dynamic CropInfo::createIcon() { return rt::Dynamic(); }

rt::Dynamic CropInfo::getElement() { return rt::Dynamic(); }

int32_t CropInfo::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                          double y) {
  return addProduction(target, width, x, y, rt::Dynamic(farmables), rt::String("produces"));
}

// ---- product list ----

int32_t CropInfo::addProduction(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width,
                                double x, double y, const rt::Dynamic& entries, const rt::String& titleKey,
                                const rt::Dynamic& drawRow) {
  // Draws a centred title, one row per entry up to MAX_ROWS, and a closing line if needed, and
  // returns the y below. With a line height of 20 and y at 10, the title stands at 10 and three
  // plain products at 30, 50 and 70, so the result is 90.
  if (!target) rt::throwString(rt::kNullObjectReference);
  static const rt::String kStructure("structure"), kCommon("common"), kNone("none"), kMore("more");
  const int32_t line = lineHeight();
  addText(target, Lang::getText(kStructure, titleKey), width, x, y, 1, 0x000099);
  double cy = y + line;
  int32_t index = 0, drawn = 0, more = 0;
  eachEntry(entries, [&](const rt::Dynamic& entry) {
    const int32_t i = index++;
    rt::Ref<FarmItem> growing = entry.as<FarmItem>();
    // A growing product is shown through the product definition it carries, so the code below
    // handles both kinds alike.
    rt::Ref<FarmInfo> product = growing ? growing->info : entry.as<FarmInfo>();
    // Tested before the row limit, so a bad entry throws even where it would only have been
    // counted.
    if (!product) rt::throwString("Invalid product entry: " + entry.toString().std());
    // Entries past the limit are just counted: three beyond it make "more" 3 for the closing line.
    if (i >= MAX_ROWS) {
      ++more;
      return;
    }
    ++drawn;
    // A caller's drawRow replaces only the icon and name, and receives the index, target, width, x
    // and y of the row; the yield at the right is still drawn here.
    if (!drawRow.isNull())
      rt::callFunction(drawRow, {rt::Dynamic(i), rt::Dynamic(target), rt::Dynamic(width), rt::Dynamic(x),
                                 rt::Dynamic(cy)});
    else
      addProductHead(target, *product, x, cy);
    // A yield from 2 to 5 reads "2-5", and equal bounds of 3 read "3".
    std::string count = std::to_string(product->min);
    if (product->min != product->max) count += "-" + std::to_string(product->max);
    addText(target, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(count))), width, x, cy, 2,
            0x000000);
    if (growing) {
      auto bar = rt::make<_CropInfo::FarmProgressBar>(growing, static_cast<int32_t>(width));
      bar->set_x(x);
      bar->set_y(cy + line);
      target->addChild(bar);
      cy += 12;
    } else {
      cy += line;
    }
  });
  // An empty list closes with the "none" text and a cut one with the "more" text; a list that fits
  // gets no extra line.
  if (drawn == 0 || more > 0) {
    rt::Ref<Mutable> text;
    if (more > 0) {
      auto values = rt::make<rt::StringMap<rt::Dynamic>>();
      values->set(rt::String("{count}"), rt::Dynamic(orvex::common::Utils::largeNumberFormat(more)));
      text = rt::make<orvex::common::mutables::MutableTemplateStatic>(Lang::getText(kCommon, kMore), values);
    } else {
      text = Lang::getText(kCommon, kNone);
    }
    addText(target, text, width, x, cy, 1, 0x000000);
    cy += line;
  }
  // Rounded only here, so fractions of the starting y do not add up from row to row.
  return roundPixels(cy);
}

}  // namespace mining::item

RT_REGISTER(mining::item::CropInfo, "com.tamsinvoll.mining.item.CropInfo", rt::Object)
void mining::item::CropInfo::__reflect(rt::ClassBuilder<CropInfo>& b) {
  using C = CropInfo;
  // With one argument, the definition is made as a crop, not an animal, as in the C++ default for
  // the flag that reflection cannot see.
  b.ctor<rt::Ref<orvexfl::IXml>, bool>(rt::opt(false))
      .implements(structure::Buildable::__staticClass())
      .implements(InfoItem::__staticClass())
      .field("id", &C::id)
      .field("farmables", &C::farmables)
      .field("structure", &C::structure)
      .field("xml", &C::xml)
      .field("animal", &C::animal)
      .method("makeSeed", &C::makeSeed)
      .method("build", &C::build)
      .method("load", &C::load)
      .method("createCrop", &C::createCrop)
      .method("getName", &C::getName)
      .method("createIcon", &C::createIcon)
      .method("getElement", &C::getElement)
      .method("addInfo", &C::addInfo)
      .staticField("info", &C::info)
      .staticField("cropClass", &C::cropClass)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("loadCrop", &C::loadCrop)
      .staticMethod("addProduction", &C::addProduction, rt::opt(rt::Dynamic()));
}
