// The thin definitions the placement code stands on until their subsystems
// come: a crop's structure, a recipe's kinds and item name, and the
// blueprint definition that makes blueprint objects.
#include <gtest/gtest.h>

#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/"));
}

class PlacementStandInsTest : public ::testing::Test {
 protected:
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
};

TEST_F(PlacementStandInsTest, ACropIsPlacedAsAStructureOfItsOwnSizeAndAnAnimalIsNot) {
  mining::item::CropInfo::loadCrop(view("<crop id='wheat' width='1' height='2'/>"), false);
  mining::item::CropInfo::loadCrop(view("<animal id='hen'/>"), true);
  auto wheat = mining::item::CropInfo::get(rt::String("wheat"));
  ASSERT_TRUE(wheat && wheat->structure);
  EXPECT_EQ(wheat->structure->id.std(), "wheat");
  EXPECT_EQ(wheat->structure->height, 2);
  EXPECT_FALSE(mining::item::CropInfo::get(rt::String("hen"))->structure);
}

TEST_F(PlacementStandInsTest, AnElementNamesItsItem) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  using mining::item::Recipe;
  EXPECT_TRUE(Recipe::getNameFromXML(view("<item/>"), vars).isNull());
  EXPECT_EQ(Recipe::getNameFromXML(view("<item name='\"Old \" + \"axe\"'/>"), vars).std(), "Old axe");
  // A name that is no script is kept as written, marked as typed.
  EXPECT_EQ(Recipe::getNameFromXML(view("<item name='A trusty axe'/>"), vars).std(), "&A trusty axe");
  EXPECT_EQ(Recipe::getNameFromXML(view("<item name='A trusty axe'/>"), nullptr).std(), "A trusty axe");
}

TEST_F(PlacementStandInsTest, TheBlueprintDefinitionMakesUnbuiltBlueprintsOfTheBushLayer) {
  auto info = rt::make<mining::world::BlueprintInfo>();
  auto o = rt::as<mining::world::BlueprintObject>(info->create(rt::Dynamic(32), rt::Dynamic(48)));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->xPos, 32);
  EXPECT_EQ(o->yTile, 48);
  EXPECT_EQ(o->health, 0);
  EXPECT_EQ(o->getLayer(), 1);
}

}  // namespace
