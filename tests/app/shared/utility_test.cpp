/*
 * Pins down the small helpers for index wrapping, combinatorics, text lists and shuffling with
 * fixed inputs and results. The player-set test builds on the same binomial numbers that the test
 * before it checks.
 */
#include "app/shared/utility.h"
#include "game/player.h"

#include <gtest/gtest.h>

#include <map>

using spl::Utility;

TEST(Utility, WrapIndexAndWrap) {
  struct Case { int index, length, expected; };
  // The remainder in C++ keeps the sign, -1 % 4 being -1, so negative indexes need the extra step
  // to 3. -8 must give 0, not 4.
  for (auto c : {Case{-1, 4, 3}, Case{5, 4, 1}, Case{0, 4, 0}, Case{-8, 4, 0}, Case{3, 4, 3}})
    EXPECT_EQ(Utility::WrapIndex(c.index, c.length), c.expected) << c.index;
  // One full turn of 360 is taken off: 190 - 360 = -170.
  EXPECT_FLOAT_EQ(Utility::Wrap(190, -180, 180), -170);
  EXPECT_FLOAT_EQ(Utility::Wrap(-190, -180, 180), 170);
  EXPECT_FLOAT_EQ(Utility::Wrap(45, -180, 180), 45);
}

TEST(Utility, BinomialCoefficient) {
  struct Case { int n, k; long long expected; };
  // More chosen than there are gives 0, as in {0, 1}. The last case fits in 64 bits, but
  // multiplying it by 31 before a division would overflow.
  for (auto c : {Case{0, 1, 0}, Case{2, 2, 1}, Case{5, 2, 10}, Case{4, 0, 1}, Case{30, 15, 155117520},
                 Case{62, 31, 465428353255261088LL}})
    EXPECT_EQ(Utility::BinomialCoefficient(c.n, c.k), c.expected) << c.n << " " << c.k;
}

TEST(Utility, ElementForPlayerSetsNumbersEverySetWithoutGaps) {
  auto set = [](std::initializer_list<int> ids) {
    std::vector<spl::PlayerPtr> ps;
    for (int id : ids) {
      auto p = std::make_shared<spl::Player>();
      p->Id = id;
      ps.push_back(p);
    }
    return ps;
  };
  // The results match the sum of C(id, position) over the ascending ids: {0, 2} gives C(0,1) +
  // C(2,2) = 0 + 1 = 1, and {1, 2} gives 1 + 1 = 2.
  EXPECT_EQ(Utility::PlayerSetIndex(set({0, 2})), 1);
  EXPECT_EQ(Utility::PlayerSetIndex(set({2, 1})), 2);  // order of the list does not matter
  EXPECT_EQ(Utility::PlayerSetIndex(set({0, 1})), 0);
  // All 2-sets of 4 colours get the indexes 0..5 exactly once.
  std::set<long long> seen;
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) seen.insert(Utility::PlayerSetIndex(set({a, b})));
  EXPECT_EQ(seen, (std::set<long long>{0, 1, 2, 3, 4, 5}));
}

TEST(Utility, TextsAndLists) {
  EXPECT_EQ(Utility::AddCommaSeperated(std::string(), 7), "7");
  EXPECT_EQ(Utility::AddCommaSeperated(std::string("3,5"), 7), "3,5,7");
  EXPECT_EQ(Utility::ShortenBlockList("", 10), "");
  // The entries at the front are dropped: twelve lose 1 and 2.
  EXPECT_EQ(Utility::ShortenBlockList("1,2,3,4,5,6,7,8,9,10,11,12", 10), "3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(Utility::ShortenBlockList("1,2,3,4,5,6,7,8,9,10,11", 10), "2,3,4,5,6,7,8,9,10,11");
  EXPECT_EQ(Utility::ShortenBlockList("1,2,3,4,5,6,7,8,9,10", 10), "");
  // Empty parts are skipped and leave no leading comma.
  EXPECT_EQ(Utility::Join(std::vector<std::string>{"", "a", "b"}, ","), "a,b");
  EXPECT_EQ(Utility::Join(std::vector<int>{1, 2}, ", "), "1, 2");
  // ß becomes two letters, so the result can have more characters than the input.
  EXPECT_EQ(Utility::ToUpperCustom("Straße"), "STRASSE");
  EXPECT_EQ(Utility::ToUpperCustom("Grüße"), "GRÜSSE");
  EXPECT_TRUE(Utility::IsValidEmailAddress("a@b.de"));
  EXPECT_FALSE(Utility::IsValidEmailAddress("ab.de"));
  std::map<std::string, int> m{{"a", 1}};
  EXPECT_EQ(Utility::GetValueOrDefault(m, std::string("a")), 1);
  EXPECT_EQ(Utility::GetValueOrDefault(m, std::string("b")), 0);
}

TEST(Utility, ShuffleIsAPermutationAndSeeded) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
  engine::Random::Seed(3);
  Utility::Shuffle(a);
  // Seeded again, because the first shuffle has moved the generator on.
  engine::Random::Seed(3);
  Utility::Shuffle(b);
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<int> one{9};
  Utility::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{9});
}
