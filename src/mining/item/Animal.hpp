#pragma once
// The growth slot of one animal kept in a pen. Its products grow as a
// crop's (at speed 1: animals take no fertilizer), and `percent` is the
// animal's maturity, 0..getMaxPercent(). The animal goes in and out as an
// item: the item definition id, after the owner's `prefix`, names the
// animal definition (`CropInfo` of an "animal" element); the item's value is
// the maturity still missing; its custom-name text is the animal's `name`.
// The maximum maturity is the item definition's "durability" (at least 1).
// A fully grown animal becomes the item its definition's first "grow" child
// names ("to", with "value") and goes on as that kind:
//
//   <animal id="chick">
//     <farmable item="feather" time="20"/>
//     <grow to="hen" value="0" time="60" achievement="raised_hen"/>
//   </animal>
//
// "time" on "grow" is the time to mature in units of 200 tick units. A
// chain of kinds that mature at once stops after 16 changes, and a "to"
// naming no item stops it too (logged), so looping data cannot hang a pen.
//
// Record: the `CropSlot` record, then (only with a definition) the name
// string. Before version 20 maturity followed as a u16 (the `CropSlot` part
// had no percent), before 33 there was no name, and before 41 maturity was on
// the crop scale 0..10,000 with 0 meaning grown.

#include <cstdint>

#include "mining/item/CropSlot.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemValue.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class Animal : public CropSlot, public ItemValue {
 public:
  RT_CLASS(Animal)

  static const rt::Atom UPDATE_ANIMAL;  // "update_crop"
  static const rt::Atom UPDATE_NAME;    // "update_name"
  // Changes of kind one `complete` may chain before it stops.
  static constexpr int32_t MAX_GROW_CHAIN = 16;
  // The first save versions with the name, and with maturity on the
  // animal's own scale.
  static constexpr int32_t NAME_VERSION = 33;
  static constexpr int32_t MATURITY_VERSION = 41;

  // An empty animal slot of the owner; acceptAnimal is kept for the owner's
  // windows (the slot does not call it).
  Animal(const rt::Ref<structure::Structure>& structure, const rt::Dynamic& acceptAnimal,
         const rt::String& prefix = rt::String(""));
  explicit Animal(rt::EmptyTag) : CropSlot(rt::EmptyTag{}) {}

  // Fields, in declaration order (after the slot's).
  rt::String prefix;
  rt::Dynamic acceptAnimal;
  // Maturity gained per tick unit; 0: the animal does not mature.
  int32_t time = 0;
  rt::String name;
  rt::String _name;
  rt::Ref<Item> itemCache;
  // The animal's sprite in its pen (set by the pen's renderer).
  rt::Ref<platform::display::DisplayObject> renderer;

  // Puts an animal in (its definition is prefix + the item's id), replaces
  // it, or empties the slot (null).
  void setItem(const rt::Ref<Item>& item);
  // The id of the animal's item definition: the definition id without the
  // prefix; null without a definition.
  rt::String getItemId() const;

  // ---- ItemValue
  // The item standing for the animal (built on demand, cached until the
  // kind changes); null without a definition.
  rt::Ref<Item> getItem(const rt::Dynamic& player = rt::Dynamic()) override;
  // A different name is stored, given to the cached item, and announced
  // with "update_name".
  void setName(const rt::Dynamic& player, const rt::String& text) override;
  // Raising the item's value lowers maturity by the amount.
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  void remove(const rt::Dynamic& player = rt::Dynamic()) override;

  // ---- CropSlot
  void onCropChanged(const rt::String& params) override;
  void complete() override;
  int32_t getMaxPercent() override;
  void setPercent(int32_t value) override;
  int32_t getTickSpeed() override;
  void tick(int32_t units) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  int32_t addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                  double y) override;

 private:
  // Nested completes of the running chain.
  int32_t chain_ = 0;
  // Product times again from the parameter text (after a read name).
  void retime(const rt::String& params);
  // The whole record: the slot's part, then the animal's.
  void readAnimal(const rt::Ref<rt::io::Input>& in, int32_t version);
};

}  // namespace mining::item
