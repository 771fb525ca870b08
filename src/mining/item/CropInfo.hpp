#pragma once
// A crop or animal definition ("crop" and "animal" data elements) and the
// registry of all of them by id.
//
//   <crop id="wheat" tile="crop_wheat" cost="40" icon="seed.ico" attachFarm="farm">
//     <farmable item="wheat" min="1" max="3" time="45"/>
//   </crop>
//   <animal id="pen_chicken" achievement="first_hen">
//     <farmable item="eggs" time="30"/>
//     <grow to="hen" value="0" time="60"/>
//   </animal>
//
// Every "farmable" child with an "item" becomes a `FarmInfo`. A crop is
// also a structure definition (`structure`, seven tiles wide whatever the
// element says): registering a crop makes the definition the builder of the
// structure id in the structure registry (planting builds a `Crop`
// structure, made by its registered class name; a redefinition takes over)
// and, when its "<id>_seed" item does not exist yet, generates the seed item
// whose "plant" action names the crop. A seed that cannot be read is logged
// and left out; the crop stays.
//
// A definition is an entry of the item lists (`Iconable`: name, icon,
// element; `addInfo` draws its products) and, for crops, a structure
// builder (`Buildable`).

#include <cstdint>

#include "mining/item/FarmInfo.hpp"
#include "mining/item/Iconable.hpp"
#include "mining/structure/Buildable.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::item {

class CropInfo : public rt::Object, public structure::Buildable, public Iconable {
 public:
  RT_CLASS(CropInfo)

  // The class of the planted crop structure, created by name with
  // (definition, x, y).
  static const char* const CROP_CLASS;
  // The class name built from; CROP_CLASS unless a test names a stand-in.
  static rt::String cropClass;
  // Products drawn by `addProduction` before the rest are only counted.
  static constexpr int32_t MAX_ROWS = 6;

  // ---- registry
  // id -> definition; null until the first definition and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::item::CropInfo>>> info;
  // The definition, or null. A non-empty id without one logs
  // "No Crop found: " + id and raises the game's missing-data flag (not
  // while no definition is registered at all).
  static rt::Ref<mining::item::CropInfo> get(const rt::String& id);
  // The same lookup without the message.
  static rt::Ref<mining::item::CropInfo> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // Stores a definition under id; a taken id logs "Overwrite Crop: " + id.
  static void set(const rt::String& id, const rt::Ref<mining::item::CropInfo>& entry);
  static void reset();
  // Reads and registers a definition; a crop also becomes the structure's
  // builder ("Overwrite Structure: " + id when it replaces one) and, without
  // its "_seed" item, gets a generated seed.
  static void loadCrop(const rt::Ref<orvexfl::IXml>& xml, bool isAnimal);

  // Draws the title text `titleKey` (section "structure") and one row per
  // entry (a `FarmInfo`, or a `FarmItem` with a progress bar under it) into
  // target from (x, y); rows past MAX_ROWS are counted in a "more" line, an
  // empty list shows "none". drawRow(index, target, width, x, y), when
  // given, draws a row's head instead of the product's icon and name.
  // Returns the y below the list.
  static int32_t addProduction(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width,
                               double x, double y, const rt::Dynamic& entries, const rt::String& titleKey,
                               const rt::Dynamic& drawRow = rt::Dynamic());

  // ---- definition
  // Reads the element; a "crop" element gets "destroyRemove" = "true" when
  // it lacks the attribute, and its structure definition.
  CropInfo(const rt::Ref<orvexfl::IXml>& xml, bool isAnimal);
  explicit CropInfo(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::String id;
  rt::Ref<rt::Array<rt::Ref<FarmInfo>>> farmables;
  // The structure a crop is planted as; null for an animal.
  rt::Ref<structure::StructureInfo> structure;
  rt::Ref<orvexfl::IXml> xml;
  // Read from an "animal" element.
  bool animal = false;

  // The XML text of the crop's seed item; attribute values are escaped.
  rt::String makeSeed();

  // `Buildable`: a `Crop` of this definition at pixel (x, y), given the
  // placing element (its "loadXML") and added to the area for the player.
  rt::Ref<structure::Structure> build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area, int32_t x,
                                      int32_t y, const rt::Ref<orvexfl::IXml>& element,
                                      const rt::Ref<rt::DynStringMap>& vars) override;
  // `Buildable`: a `Crop` read from its payload (when given), then its
  // onLoad, then handed to onLoaded.
  void load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y, const rt::Dynamic& onLoaded,
            const rt::Dynamic& extra) override;
  // A new `Crop` of this definition at pixel (x, y), not in any area, after
  // its "init" event. Without the crop class it is a plain structure of
  // `structure` (none for an animal: a thrown text).
  rt::Ref<structure::Structure> createCrop(int32_t x, int32_t y);

  // `Iconable`: the text of the structure id (the id for an animal) in
  // section "structure"; no icon, no element.
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  // The "produces" list of `farmables`.
  int32_t addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                  double y);
};

}  // namespace mining::item
