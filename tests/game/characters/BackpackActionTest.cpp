// The backpack on the "Backpack" fixture level: the bag at (3.6, 0, 0.3) with three books to
// show, books to carry at x 2.2, 5.2, 6.8 and -2.4, and a bone at x -4.5 (carried, but no book).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/characters/BackpackAction.h"
#include "game/core/GameControl.h"
#include "game/core/LevelSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/SimapleLock.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using testing_support::Contains;
using testing_support::Count;

namespace {

class BackpackActionTest : public testing_support::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Play("Backpack");
    bag_ = Obj("Backpack")->GetComponent<BackpackAction>();
    ASSERT_NE(bag_, nullptr);
  }
  int BooksShown() const {
    int n = 0;
    for (const char* book : {"Book0", "Book1", "Book2"})
      n += bag_->transform()->Find(book)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  // The cat picks `what` up, then walks into the bag with it; lets the lock cooldown run out after.
  void Carry(const std::string& what) {
    carried_ = Obj(what);
    Touch(Cat(), carried_->transform()->position() + Vector3{0, 0.3f, 0});
    ASSERT_EQ(carried_->GetComponent<SimapleLock>()->curHead.get(), Cat()) << what;
    Touch(Cat(), bag_->transform()->position() + Vector3{0, 0.45f, 0});
    Touch(Cat(), Vector3{0.9f, 0.45f, -2.5f}, 40);
  }

  BackpackAction* bag_ = nullptr;
  engine::GameObject* carried_ = nullptr;
};

TEST_F(BackpackActionTest, ShowsItsHintForFiveSecondsFromTheStart) {
  Messenger::Broadcast(StringMgr::GameStart);
  EXPECT_TRUE(Contains(Take(), "otherHintBroadcast[\"Backpack\",\"UI/Sprites/Hand\"]"));
  RunFrames(295);
  EXPECT_FALSE(Contains(Take(), "otherHideHint[\"Backpack\"]"));
  RunFrames(10);
  EXPECT_TRUE(Contains(Take(), "otherHideHint[\"Backpack\"]"));
}

TEST_F(BackpackActionTest, EveryBookDeliveredShowsTheNextBookAndTheLastOneWins) {
  EXPECT_EQ(BooksShown(), 0) << "the bag starts empty";
  Take();

  // A bone is carried in too: not a book, so it stays with the cat.
  Touch(Cat(), Obj("Bone")->transform()->position() + Vector3{0, 0.3f, 0});
  Touch(Cat(), bag_->transform()->position() + Vector3{0, 0.45f, 0});
  EXPECT_EQ(BooksShown(), 0);
  EXPECT_TRUE(Obj("Bone")->activeSelf());
  EXPECT_EQ(Obj("Bone")->GetComponent<SimapleLock>()->curHead.get(), Cat());
  EXPECT_TRUE(Cat()->IsLocked());
  Cat()->UnlockHead();
  Obj("Bone")->SetActive(false);  // out of the way
  Touch(Cat(), Vector3{0.9f, 0.45f, -2.5f}, 40);

  int shown = 0;
  for (const char* book : {"BookA", "BookB", "BookC"}) {
    Carry(book);
    ++shown;
    EXPECT_EQ(BooksShown(), shown) << book;
    EXPECT_FALSE(carried_->activeSelf()) << "handed over: " << book;
    EXPECT_FALSE(Cat()->IsLocked()) << "the cat lets go of " << book;
    EXPECT_EQ(Count(Take(), "GetWinCondition[]"), shown == 3 ? 1 : 0) << book;
  }
  EXPECT_TRUE(bag_->books.empty());
}

TEST_F(BackpackActionTest, ASheetAfterTheBagIsFullStaysWithThePet) {
  // The level wants one more goal, so play goes on after the full bag.
  GameControl::Instance()->levelSetting->WinConditionsNum = 2;
  for (const char* book : {"BookA", "BookB", "BookC"}) Carry(book);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
  // A fourth book: the cat keeps it and nothing more is reported.
  engine::GameObject* fourth = Obj("BookD");
  Carry("BookD");
  EXPECT_TRUE(fourth->activeSelf());
  EXPECT_TRUE(Cat()->IsLocked());
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

}  // namespace
