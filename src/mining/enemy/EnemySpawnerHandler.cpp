#include "mining/enemy/EnemySpawnerHandler.hpp"

#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::enemy {

rt::Ref<rt::DynStringMap> EnemySpawnerHandler::map;

EnemySpawnerHandler::EnemySpawnerHandler(const rt::Ref<world::Area>& a) : area(a) {}

void EnemySpawnerHandler::add(const rt::String& id, int32_t x, int32_t y) { entries.push_back(Entry{id, x, y}); }

void EnemySpawnerHandler::write(const rt::Ref<rt::io::Output>& out) {
  if (entries.size() > 0xFFFF) rt::throwString("Too many spawners: " + std::to_string(entries.size()));
  out->writeUInt16(static_cast<int32_t>(entries.size()));
  for (const Entry& e : entries) {
    out->writeStr(e.id);
    out->writeInt32(e.x);
    out->writeInt32(e.y);
  }
}

void EnemySpawnerHandler::read(const rt::Ref<rt::io::Input>& in, int32_t) {
  const int32_t n = in->readUInt16();
  std::vector<Entry> read;
  read.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Entry e;
    e.id = in->readStr();
    e.x = in->readInt32();
    e.y = in->readInt32();
    read.push_back(std::move(e));
  }
  entries = std::move(read);
}

void EnemySpawnerHandler::writeEmpty(const rt::Ref<rt::io::Output>& out) { out->writeUInt16(0); }

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemySpawnerHandler, "com.tamsinvoll.mining.enemy.EnemySpawnerHandler", rt::Object)
void mining::enemy::EnemySpawnerHandler::__reflect(rt::ClassBuilder<mining::enemy::EnemySpawnerHandler>& b) {
  using H = mining::enemy::EnemySpawnerHandler;
  b.method("count", &H::count)
      .method("add", &H::add)
      .method("write", &H::write)
      .method("read", &H::read, rt::opt(81))
      .staticMethod("writeEmpty", &H::writeEmpty)
      .staticField("map", &H::map);
}
