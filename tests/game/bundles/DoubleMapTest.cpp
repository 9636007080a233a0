/*
 * Checks DoubleMap, which pairs keys and values one to one and can be searched from either side,
 * with strings as keys and shared int pointers as values. The pointers are compared by address, so
 * separately made ints holding the same number are different values. Each test builds its own map
 * and asks from both sides, because an entry has to appear or vanish on both together.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bundles/DoubleMap.h"

namespace {

using Map = DoubleMap<std::string, std::shared_ptr<int>>;

TEST(DoubleMapTest, AddIgnoresTakenKeysTakenValuesAndNone) {
  Map map(8);
  auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
  map.Add("a", one);
  map.Add("a", two);  // key taken
  map.Add("b", one);  // value taken
  map.Add("c", nullptr);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.GetValueByKey("a"), one);
  EXPECT_EQ(map.GetKeyByValue(one), "a");
  // A miss gives an empty value of the type asked for: a null pointer here, an empty string from
  // GetKeyByValue.
  EXPECT_EQ(map.GetValueByKey("b"), nullptr);
  EXPECT_EQ(map.GetKeyByValue(two), "");
  EXPECT_EQ(map.GetKeyByValue(nullptr), "");
  EXPECT_FALSE(map.ContainsValue(nullptr));
}

TEST(DoubleMapTest, RemovingEitherSideFreesBothForReuse) {
  Map map;
  auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
  map.Add("a", one);
  map.Add("b", two);
  map.RemoveByKey("a");
  map.RemoveByKey("missing");
  EXPECT_FALSE(map.ContainsValue(one));
  map.Add("c", one);  // the value is free again
  EXPECT_EQ(map.GetKeyByValue(one), "c");
  map.RemoveByValue(two);
  map.RemoveByValue(std::make_shared<int>(3));
  EXPECT_FALSE(map.ContainsKey("b"));
  map.Add("b", one);  // still taken by "c"
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(map.Values(), (std::vector<std::shared_ptr<int>>{one}));
}

TEST(DoubleMapTest, ContainsWantsBothPresentNotPairedAndForEachMayChangeTheMap) {
  Map map;
  auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
  map.Add("a", one);
  map.Add("b", two);
  EXPECT_TRUE(map.Contains("a", two)) << "each present is enough";
  EXPECT_FALSE(map.Contains("a", std::make_shared<int>(1)));
  EXPECT_FALSE(map.Contains("z", one));
  int seen = 0;
  // The callback removes the entry it is being shown, yet both must still be visited: 1 + 2 = 3 in
  // seen.
  map.ForEach([&](const std::string& k, const std::shared_ptr<int>& v) {
    seen += *v;
    map.RemoveByKey(k);
  });
  map.ForEach(nullptr);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(map.Count(), 0u);
  map.Add("a", one);
  map.Clear();
  EXPECT_FALSE(map.ContainsKey("a"));
  EXPECT_FALSE(map.ContainsValue(one));
}

}  // namespace
