/*
 * Writes the players, the areas they stand in and the shared state as plain text in a fixed order,
 * then reduces that text to short hashes, so two games can be compared by hash and, where they
 * differ, line by line. listRunningGame gathers the players and hands them to list, which appends
 * one section after another to a single string. Creature lines are collected in a second string
 * and joined on behind a marker. The hash functions split the listing at that marker, so settled
 * things and creatures can be compared apart.
 */
#include "mining/StateDigest.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"
#include "tiles/Tile.hpp"

namespace mining {

namespace {

// A text as the listing writes it: "-" for null, spaces and line breaks
// escaped so that a field never runs into the next.
std::string text(const rt::String& s) {
  // Null and empty stay distinguishable: null gives "-", an empty string gives a pair of quotes.
  if (s.isNull()) return "-";
  std::string out;
  for (char c : s.std()) {
    // The backslash is escaped as well, so a space (written \s) differs from a typed backslash
    // followed by s (written \\s).
    if (c == ' ') out += "\\s";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out.empty() ? "\"\"" : out;
}
std::string text(const rt::Dynamic& d) { return d.isNull() ? "-" : text(d.toString()); }

// An inventory's held entries, one sorted line each, under `indent`.
void listInventory(std::string& out, const char* indent, const rt::Ref<item::BaseInventory>& inventory) {
  if (!inventory) return;
  std::vector<std::string> lines;
  for (const rt::Ref<item::ItemValueCt>& e : inventory->heldEntries()) {
    // Entries with a count of 0 leave no line. Slot positions are not written and the lines are
    // sorted, so the same stacks in another order list alike, while one stack of 10 and two of 5
    // do not.
    if (!e || e->count == 0) continue;
    lines.push_back(std::string(indent) + "item " + text(e->item ? e->item->id : rt::String()) + " " +
                    std::to_string(e->value) + " " + text(e->name) + " x" + std::to_string(e->count) + "\n");
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out += l;
}

// The inventory a structure or object keeps in its "inventory" field, if any.
rt::Ref<item::BaseInventory> stateDigestInventoryOf(const rt::Ref<rt::Object>& o) {
  // The field is looked up by name, so this works for structures and objects alike; one without
  // the field gives null, which listInventory takes as nothing to write.
  static const rt::Atom kInventory("inventory");
  const rt::Dynamic d(o);
  if (!rt::Reflect::hasField(d, kInventory)) return nullptr;
  return rt::Reflect::field(d, kInventory).as<item::BaseInventory>();
}

// Writes the filled slots only, sorted, so the order of slot_ids has no effect. The kind word
// keeps equipment and vanity apart when both use the same slot id.
void listSlots(std::string& out, const char* kind, const rt::Ref<item::EquipmentSlots>& slots) {
  if (!slots || !slots->slot_ids) return;
  std::vector<std::string> lines;
  for (const rt::String& id : slots->slot_ids->items()) {
    const rt::String item = slots->getItemId(id);
    if (item.isNull() || item.empty()) continue;
    lines.push_back("  " + std::string(kind) + " " + text(id) + " " + text(item) + "\n");
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out += l;
}

// Falls back on the stored location when the player has no area object. The player's line and the
// choice of areas in list both use this, so they name the same area.
rt::String areaIdOf(const rt::Ref<Player>& p) {
  if (rt::Ref<world::Area> a = p->getArea()) return a->id;
  return p->location;
}

// Needs a non-null player; list drops entries without one before calling.
void listPlayer(std::string& out, const StateDigest::NamedPlayer& named) {
  const rt::Ref<Player>& p = named.player;
  out += "player " + text(named.name) + " area " + text(areaIdOf(p)) + " at " + std::to_string(p->xPos) + " " +
         std::to_string(p->yTile) + "\n";
  // Health only: stamina, oxygen and experience travel from a player's own
  // game to the host and no further, so a third game's copy keeps the values
  // it started with and would differ from the host's without any fault.
  out += "  vitals health " + std::to_string(p->health) + "/" + std::to_string(p->getMaxHealth()) + "\n";
  listInventory(out, "  ", p->inventory);
  listSlots(out, "equipped", p->equipment);
  listSlots(out, "vanity", p->vanity);
}

// The names the area's palette numbers stand for, by index (a cell holds
// indices 0..254): the name each index was made for, else the registered
// tile's id, else "#<index>".
using Palette = std::array<std::string, 255>;
// Tiles are listed by name instead of number, so two games that numbered the same tiles
// differently still produce the same text. When several names claim one index, the first one met
// is kept.
Palette paletteOf(const world::Area& area) {
  Palette names;
  std::vector<bool> named(names.size(), false);
  if (area.tile_index_map)
    for (const auto& entry : area.tile_index_map->entriesDyn()) {
      const int32_t index = entry.second.toInt();
      if (index < 0 || index >= static_cast<int32_t>(names.size()) || named[index]) continue;
      names[index] = text(entry.first.toString());
      named[index] = true;
    }
  // Second choice for indices the map did not name. With neither a name nor a registered tile,
  // index 7 becomes "#7".
  for (size_t i = 0; i < names.size(); ++i) {
    if (named[i]) continue;
    const tiles::Tile* t = area.tile_index ? area.tile_index->find(static_cast<int32_t>(i)) : nullptr;
    names[i] = t ? text(t->id) : "#" + std::to_string(i);
  }
  return names;
}

void appendNumber(std::string& out, int32_t n) {
  // The longest value, -2147483648, takes 11 characters, so the conversion always fits and ec
  // needs no check.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end);
}

void appendTile(std::string& out, const Palette& palette, int32_t cell, int32_t layer) {
  const int32_t index = tiles::TileMap::layerValue(cell, layer);
  out += ' ';
  // A negative index means the layer is empty and is written as a dot. Other values index the
  // palette unchecked, so they must stay below 255.
  if (index < 0) out += '.';
  else out += palette[static_cast<size_t>(index)];
}

void listTiles(std::string& out, const world::Area& area) {
  if (!area.floor || !area.floor->chunks) return;
  const Palette palette = paletteOf(area);
  // Chunks by row, then column, whatever order they were made in.
  std::vector<std::pair<std::pair<int32_t, int32_t>, const tiles::Chunk*>> chunks;
  for (const auto& entry : area.floor->chunks->entriesDyn()) {
    auto c = entry.second.as<tiles::Chunk>();
    // Row comes first in the key, so the pair comparison sorts by y and then x. The raw pointers
    // stay valid because the floor's chunk map still holds the chunks.
    if (c) chunks.push_back({{c->y, c->x}, c.get()});
  }
  std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A rough 40 bytes per cell, reserved once to avoid repeated regrowth; longer names only make
  // the string grow further.
  out.reserve(out.size() + chunks.size() * tiles::Chunk::CELLS * 40);
  static constexpr char kHex[] = "0123456789abcdef";
  // Cells by row then column: a row of chunks at a time.
  for (size_t first = 0; first < chunks.size();) {
    // Finds the end of the run of chunks sharing one y. With rows 0, 0, 1 the first pass covers
    // chunks 0 and 1, the second chunk 2. A chunk always matches itself, so each pass moves on.
    size_t last = first;
    while (last < chunks.size() && chunks[last].first.first == chunks[first].first.first) ++last;
    for (int32_t row = 0; row < 16; ++row)
      for (size_t k = first; k < last; ++k) {
        const tiles::Chunk* c = chunks[k].second;
        for (int32_t col = 0; col < 16; ++col) {
          // Cells are stored row by row, 16 to a row: column 3 of row 2 is cell 35. Zero cells are
          // skipped, so a chunk of nothing but zeros lists the same as a chunk that was never
          // made.
          const int32_t cell = c->cell(col + (row << 4));
          if (cell == 0) continue;
          out += "  tile ";
          // Chunk position times 16 plus the offset gives the world tile: chunk 2, column 3 is 35,
          // and chunk -1, column 15 is -1.
          appendNumber(out, c->x * 16 + col);
          out += ' ';
          appendNumber(out, c->y * 16 + row);
          appendTile(out, palette, cell, world::Area::BASE_LAYER);
          appendTile(out, palette, cell, world::Area::ORE_LAYER);
          appendTile(out, palette, cell, world::Area::BACK_LAYER);
          // Bits 16 to 23 of the cell, written as two hex digits. The mask also drops the sign
          // bits that the shift copies down when the cell is negative.
          const unsigned flags = static_cast<unsigned>(cell >> 16) & 0xFF;
          out += ' ';
          out += kHex[flags >> 4];
          out += kHex[flags & 15];
          out += '\n';
        }
      }
    first = last;
  }
}

// Appends settled things to out and creatures to a separate string. An area that isn't there gets
// an "absent" line, which sets it apart from an area that is there but empty.
void listArea(std::string& out, std::string& creatures, const rt::String& id, const rt::Ref<world::Area>& area) {
  if (!area) {
    out += "area " + text(id) + " absent\n";
    return;
  }
  out += "area " + text(id) + "\n";
  listTiles(out, *area);
  // Each block is one structure or object line together with its inventory lines, so sorting moves
  // them as a unit. The order is textual, so id 10 comes before id 9; it only has to be the same
  // in each game.
  std::vector<std::string> blocks, moving;
  if (area->structures && area->structures->objectList)
    for (const auto& b : area->structures->objectList->items()) {
      auto s = rt::as<structure::Structure>(b);
      if (!s) continue;
      std::string block = "  structure " + std::to_string(s->__id) + " " + text(s->infoId()) + " at " +
                          std::to_string(s->xPos) + " " + std::to_string(s->yPos) + "\n";
      listInventory(block, "    ", stateDigestInventoryOf(s));
      blocks.push_back(std::move(block));
    }
  if (area->objects && area->objects->objectList)
    for (const auto& b : area->objects->objectList->items()) {
      auto o = rt::as<world::Object>(b);
      if (!o || rt::as<Player>(o)) continue;  // players are listed by name
      // Creature lines carry id, kind and health but no position, so a creature standing elsewhere
      // makes no difference to the listing.
      if (rt::as<enemy::Enemy>(o) || rt::as<npc::NPC>(o)) {
        moving.push_back("  creature " + std::to_string(o->__id) + " " + text(o->infoId()) + " health " +
                         std::to_string(o->health) + "\n");
        continue;
      }
      std::string block = "  object " + std::to_string(o->__id) + " " + text(o->infoId()) + " health " +
                          std::to_string(o->health) + " at " + std::to_string(o->xPos) + " " +
                          std::to_string(o->yTile) + "\n";
      listInventory(block, "    ", stateDigestInventoryOf(o));
      blocks.push_back(std::move(block));
    }
  std::sort(blocks.begin(), blocks.end());
  for (const std::string& b : blocks) out += b;
  std::sort(moving.begin(), moving.end());
  creatures += "creatures " + text(id) + "\n";
  for (const std::string& c : moving) creatures += c;
}

// Copies the map into a sorted one, so iteration order doesn't show. A held false or 0 still gets
// its line and so differs from a missing key. The text from show is appended as it is, so show
// must do any escaping.
template <class V, class F>
void listMap(std::string& out, const char* kind, const rt::Ref<rt::StringMap<V>>& map, F show) {
  if (!map) return;
  std::map<std::string, std::string> sorted;
  for (const auto& entry : map->entriesDyn()) sorted[entry.first.toString().std()] = show(entry.second);
  for (const auto& [key, value] : sorted) out += "  " + std::string(kind) + " " + text(rt::String(key)) + " " + value + "\n";
}

// Temporary variables are not listed, so games may differ in them and still match.
void listState(std::string& out, const rt::Ref<State>& state) {
  out += "state\n";
  auto boolean = [](const rt::Dynamic& v) { return std::string(v.toBool() ? "true" : "false"); };
  auto number = [](const rt::Dynamic& v) { return std::to_string(v.toInt()); };
  auto string = [](const rt::Dynamic& v) { return text(v); };
  listMap(out, "flag", state->flags, boolean);
  listMap(out, "achievement", state->achievements, boolean);
  listMap(out, "var", state->vars, number);
  listMap(out, "string", state->strings, string);
  listMap(out, "dug", state->tiles, number);
  listMap(out, "killed", state->enemies, number);
  // Quests, completed quests and contacts are written in the order held, without sorting, so a
  // different order counts as a difference.
  if (state->quests)
    for (const rt::Ref<npc::Quest>& q : state->quests->items()) out += "  quest " + text(q ? q->id : rt::String()) + "\n";
  if (state->completeQuests)
    for (int32_t i = 0; i < state->completeQuests->length(); ++i) {
      auto q = state->completeQuests->at(i).as<npc::Quest>();
      out += "  completed " + text(q ? q->id : rt::String()) + "\n";
    }
  if (state->contacts)
    for (const rt::Ref<orvex::common::Pair>& c : state->contacts->items())
      if (c) out += "  contact " + text(c->first) + " " + text(c->second) + "\n";
  if (state->recipes) {
    std::map<std::string, std::string> sorted;
    for (const auto& entry : state->recipes->entriesDyn()) {
      std::string ids;
      if (auto list = entry.second.as<State::RecipeList>())
        for (const rt::Ref<item::Recipe>& r : list->items()) ids += " " + text(r ? r->id : rt::String());
      // Keys are sorted, but the recipe ids under a key keep their list order.
      sorted[entry.first.toString().std()] = ids;
    }
    for (const auto& [key, ids] : sorted) out += "  recipes " + text(rt::String(key)) + ids + "\n";
  }
}

}  // namespace

// Takes the players by value because it filters and sorts its own copy.
std::string StateDigest::list(const rt::Ref<world::Areas>& areas, std::vector<NamedPlayer> players,
                              const rt::Ref<State>& state) {
  std::string out;
  players.erase(std::remove_if(players.begin(), players.end(), [](const NamedPlayer& p) { return !p.player; }),
                players.end());
  // Sorting by name puts a player in the same place whether a game holds them as the local player
  // or as a remote one.
  std::sort(players.begin(), players.end(),
            [](const NamedPlayer& a, const NamedPlayer& b) { return text(a.name) < text(b.name); });
  // A set, so an area shared by several players is listed once, and in sorted order. Areas without
  // a listed player are left out.
  std::set<std::string> where;
  for (const NamedPlayer& p : players) {
    listPlayer(out, p);
    const rt::String id = areaIdOf(p.player);
    if (!id.isNull()) where.insert(id.std());
  }
  std::string creatures;
  for (const std::string& id : where) {
    const rt::String key(id);
    listArea(out, creatures, key, areas ? areas->__get(key) : nullptr);
  }
  if (state) listState(out, state);
  // The marker is written even when there are no creatures, so hash and creaturesHash can split
  // any listing made here.
  return out + StateDigest::CREATURES + creatures;
}

std::string StateDigest::listRunningGame() {
  rt::Ref<Main> main = Main::current();
  auto local = main ? rt::as<Player>(main->player) : nullptr;
  // This text has no marker: hash then covers all of it and creaturesHash covers nothing.
  if (!local) return "no game\n";
  std::vector<NamedPlayer> players;
  rt::String name = seam::Session::current().localName();
  // The local player goes in first and the remote ones follow; list puts them in name order.
  players.push_back({name.isNull() ? rt::String("") : name, local});
  if (main->remotePlayers)
    for (const auto& entry : main->remotePlayers->entriesDyn())
      if (auto p = entry.second.as<Player>()) players.push_back({entry.first.toString(), p});
  return list(local->areas, std::move(players), rt::as<State>(main->state));
}

std::string StateDigest::hash(const std::string& listing) {
  // Searches from the end because the marker follows all settled text. If it is absent, npos as
  // the length takes the whole listing.
  const size_t at = listing.rfind(CREATURES);
  return fnv(std::string_view(listing).substr(0, at));
}

std::string StateDigest::creaturesHash(const std::string& listing) {
  const size_t at = listing.rfind(CREATURES);
  // The npos check is needed because substr throws when its start lies past the end. The hashed
  // part includes the marker itself.
  return fnv(at == std::string::npos ? std::string_view() : std::string_view(listing).substr(at));
}

// Returns the same text that hash covers, for comparing line by line once two hashes differ.
std::string StateDigest::settledPart(const std::string& listing) {
  const size_t at = listing.rfind(CREATURES);
  return at == std::string::npos ? listing : listing.substr(0, at);
}

// From 8 bytes up the result differs from byte-wise FNV-1a, so compare it only with values made by
// this function. Ten bytes are taken as one word and two single bytes.
std::string StateDigest::fnv(std::string_view bytes) {
  // FNV-1a's offset and prime, taken over 8-byte little-endian words (the
  // tail byte by byte): an eighth of the multiplications of the byte-wise
  // hash over a listing of megabytes.
  uint64_t h = 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    // Assembling the word by shifts gives the same value on any byte order. The unsigned char cast
    // keeps bytes of 0x80 and above from spreading sign bits over the rest of the word.
    for (size_t k = 0; k < 8; ++k) word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    h ^= word;
    h *= 0x100000001b3ull;
  }
  for (; i < bytes.size(); ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 0x100000001b3ull;
  }
  // Sixteen digits and the terminator; zero padding keeps every hash the same length.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace mining
