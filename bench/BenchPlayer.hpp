#pragma once
// The game's own player for the save benchmarks: a player of the type that
// `typeXml` defines (a <player> element, read against `dataPath`), standing
// in its live area "cave". With `recordBytes` above 0 the area holds filled
// chunks until its record is at least that large; `record`, when given,
// receives that last area record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace benchsupport {

inline rt::Ref<mining::Player> benchPlayer(size_t recordBytes, const std::string& typeXml,
                                           const std::string& dataPath = "",
                                           rt::Ref<rt::io::BytesOutput>* record = nullptr) {
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<area id=\"cave\"/>")),
                                                          rt::String("")));
  auto type = rt::make<mining::PlayerInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(typeXml)), rt::String(dataPath)));
  mining::world::ObjectInfo::loadInfo(type);
  rt::Ref<mining::Player> player = rt::as<mining::Player>(type->create(rt::Dynamic(32), rt::Dynamic(-16)));
  player->location = rt::String("cave");
  player->areas = rt::make<mining::world::Areas>();
  rt::Ref<mining::world::Area> cave = player->areas->get(rt::String("cave"));
  auto written = rt::make<rt::io::BytesOutput>();
  for (int32_t cy = 0; written->length() < static_cast<int32_t>(recordBytes); ++cy) {
    for (int32_t cx = 0; cx < 64; ++cx)
      for (int32_t c = 0; c < 256; ++c) cave->setTile(cx * 16 + (c & 15), cy * 16 + (c >> 4), -1, (c * 7919) ^ cy);
    written = rt::make<rt::io::BytesOutput>();
    cave->write(written);
  }
  if (record) *record = written;
  player->set_area(cave);
  player->state = rt::make<mining::State>();
  return player;
}

}  // namespace benchsupport
