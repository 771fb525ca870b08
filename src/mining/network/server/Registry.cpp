// The event registry: the code table and its fill at start-up.
#include <string>

#include "mining/network/EventAuthority.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

namespace {

constexpr const char* kEventPackage = "com.tamsinvoll.mining.network.event.";

const rt::ClassInfo* classOf(const char* name) {
  const std::string full = std::string(kEventPackage) + name;
  return rt::ClassInfo::byName(std::string_view(full));
}

}  // namespace

// Every event code with its class; 40, 91, 102 and 120 have none. Events
// that travel only inside an event array have no code and are not here.
const std::vector<Server::TableRow>& Server::table() {
  static const std::vector<TableRow> rows = {
      {0, "DisconnectEvent"}, {1, "ConnectEvent"}, {2, "TeleportEvent"}, {3, "PHealthEvent"}, {4, "PStaminaEvent"},
      {5, "POxygenEvent"}, {6, "PItemEvent"}, {7, "PItemRename"}, {8, "ChangeEquipEvent"},
      {9, "ChangeEqStateEvent"}, {10, "ChangeEqValueEvent"}, {11, "ChangeEqNameEvent"}, {12, "ChangeVanityEvent"},
      {13, "RequestArea"}, {14, "ReceiveArea"}, {15, "RemoveArea"}, {16, "HotkeyChanged"}, {17, "StickyChanged"},
      {18, "ChangePColors"}, {19, "ChangeExp"}, {20, "ChangeStat"}, {21, "ChangeSkill"}, {22, "SetPlayer"},
      {23, "PauseChanged"}, {24, "HiddenChanged"}, {25, "TileBatchEvent"}, {26, "RenameArea"}, {27, "AddQuest"},
      {28, "RemoveQuest"}, {29, "CompleteQuest"}, {30, "UpdateFlag"}, {31, "UpdateVar"}, {32, "UpdateDigCount"},
      {33, "UpdateKillCount"}, {34, "UpdateString"}, {35, "UpdateAchievement"}, {36, "UpdateContact"},
      {37, "AddRecipe"}, {38, "SetFirstRecipe"}, {39, "UseToolEvent"}, {41, "PPlayAnim"}, {42, "ChangeShield"},
      {43, "SItemEvent"}, {44, "SItemRename"}, {45, "RequestStructure"}, {46, "ReceiveStructureId"},
      {47, "RemoveStructure"}, {48, "RenameStructure"}, {49, "RefuelStructure"}, {50, "SmelterQueueChange"},
      {51, "CropUpdateEvent"}, {52, "CropPercentEvent"}, {53, "HarvestEvent"}, {54, "CropNameEvent"},
      {55, "CallElevator"}, {56, "Restock"}, {57, "UpdateTitle"}, {58, "UpdateRecipe"}, {59, "SendToBack"},
      {60, "SlotUpdateEvent"}, {61, "SlotValueEvent"}, {62, "SlotNameEvent"}, {63, "DoorLocation"},
      {64, "RequestObject"}, {65, "ReceiveObjectId"}, {66, "RemoveObject"}, {67, "OItemEvent"}, {68, "OItemRename"},
      {69, "OHealthEvent"}, {70, "ObjectMove"}, {71, "ObjectLabel"}, {72, "RefuelObject"},
      {73, "SmelterObjectQueueChange"}, {74, "FuelableOn"}, {75, "HarvestBush"}, {76, "PItemAnim"},
      {77, "SpawnProjectile"}, {78, "OHitEffect"}, {79, "RequestInterior"}, {80, "ReceiveInterior"},
      {81, "IdleCancel"}, {82, "NpcMoveTo"}, {83, "NpcForceMoveTo"}, {84, "NpcTalking"}, {85, "NpcShow"},
      {86, "SNotifyEvent"}, {87, "ONotifyEvent"}, {88, "OxygenEvent"}, {89, "MountEvent"}, {90, "VUseTool"},
      {92, "VBlocking"}, {93, "ArrayAttackNetworkEvent"}, {94, "EndAttackEvent"}, {95, "OPlayEvent"},
      {96, "UpdateFacing"}, {97, "SpringTrap"}, {98, "DamageTrap"}, {99, "AttemptCatch"}, {100, "RemoveTrapEnemy"},
      {101, "ChangeVehicle"}, {103, "DamagePlayerEvent"}, {104, "ShowScene"}, {105, "SetTimeEvent"},
      {106, "RequestSave"}, {107, "NetworkChoiceEvent"}, {108, "AcceptChoiceEvent"}, {109, "SetEnemyTile"},
      {110, "SetEnemyPos"}, {111, "EnemyDigTile"}, {112, "FloatUpDownKeyframes"}, {113, "SurfaceRuns"},
      {114, "FPlayAnim"}, {115, "DragonAttacks"}, {116, "UpdateDefense"}, {117, "UpdateHidden"},
      {118, "NpcRunFrom"}, {119, "ArmMoveEvent"}, {121, "RegrowArm"}, {122, "MovementSeek"},
      {123, "MovementCircle"}, {124, "XmlAttackNetworkEvent"}, {125, "NpcBeginPath"}, {126, "PSeenItem"},
      {127, "MessageEvent"}, {128, "WhisperEvent"}, {129, "PSound"},
  };
  return rows;
}

void Server::registerAll() {
  // Each fill starts afresh, so a game made again in one process (tests)
  // registers again; codes are checked within the fill. A new game's peers
  // start with clean error accounts.
  events = fill(table());
  PeerErrors::reset();
  EventAuthority::reset();
}

rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> Server::fill(const std::vector<TableRow>& rows) {
  auto filled = rt::make<rt::IntMap<rt::Ref<rt::ClassValue>>>();
  for (const TableRow& row : rows) {
    // A class whose subsystem is still to come is not in the program yet.
    const rt::ClassInfo* c = classOf(row.name);
    if (!c || !c->canCreateEmpty()) continue;
    // A class that has not taken the event contract yet keeps its place
    // unchecked; receiving it is a message error.
    if (rt::Ref<event::NetworkEvent> blank = rt::as<event::NetworkEvent>(c->createEmpty())) {
      if (blank->getCode() != row.code) rt::throwString("Fatal Error: Bad code " + std::to_string(row.code));
    }
    if (filled->exists(row.code)) rt::throwString("Fatal Error: Event code overlap " + std::to_string(row.code));
    filled->set(row.code, c->value());
  }
  return filled;
}

std::vector<std::string> Server::missingClasses() {
  std::vector<std::string> out;
  for (const TableRow& row : table()) {
    const rt::ClassInfo* c = classOf(row.name);
    if (!c || !c->canCreateEmpty()) out.push_back(row.name);
  }
  return out;
}

}  // namespace mining::network
