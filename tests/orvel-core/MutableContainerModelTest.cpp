#include <orvel/Color.h>
#include <orvel/MutableContainer.h>

#include "MutableContainerInspector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>

using orv::Color;
using Inspector = orv::MutableContainerInspector<Color>;

namespace {

// Long random runs of set, setAll and reads, checked after every step against a std::map that
// holds the non-default values. Runs are made of phases, each drawing indices from one window
// with one share of removals, so that dense and sparse stretches alternate.
struct Pattern {
  const char* name;
  std::vector<unsigned int> windowWidths;
  // Conversions each way that the run must reach, so that it really crosses the thresholds.
  unsigned int minimumToHash;
  unsigned int minimumToVector;
};

// Names the pattern in test listings and failure reports instead of dumping its bytes.
void PrintTo(const Pattern& pattern, std::ostream* os) {
  *os << pattern.name;
}

const Pattern patterns[] = {
    {"Dense", {12, 40, 200}, 20, 20},
    {"Sparse", {2000, 1000000, 4000000000u}, 20, 0},
    {"Mixed", {12, 40, 200, 2000, 1000000, 4000000000u}, 20, 10},
};

class ContainerModel : public testing::TestWithParam<Pattern> {};

TEST_P(ContainerModel, AgreesWithAMapAfterEveryStep) {
  const Pattern& pattern = GetParam();
  std::mt19937 random(20240611);
  const Color palette[] = {Color(), Color(255, 0, 0), Color(0, 0, 255, 7), Color(1, 2, 3, 4)};

  orv::MutableContainer<Color> container;
  Color defaultValue;
  std::map<unsigned int, Color> model;
  unsigned int toHash = 0, toVector = 0;

  for (unsigned int phase = 0; phase < 200; ++phase) {
    const unsigned int width = pattern.windowWidths[random() % pattern.windowWidths.size()];
    // Narrow windows start near 0, so a dense stretch can refill a sparse range.
    const unsigned int base =
        width <= 200 ? static_cast<unsigned int>(random() % 20)
                     : static_cast<unsigned int>(random() % (UINT_MAX - std::uint64_t(width)));
    const double removalShare = std::uniform_real_distribution<double>(0.0, 0.9)(random);
    if (random() % 4 == 0) {
      defaultValue = palette[random() % 4];
      container.setAll(defaultValue);
      model.clear();
    }

    for (unsigned int step = 0; step < 150; ++step) {
      const unsigned int i = base + static_cast<unsigned int>(random() % width);
      const bool removal = std::bernoulli_distribution(removalShare)(random);
      const Color value = removal ? defaultValue : palette[random() % 4];
      const auto before = Inspector::form(container);
      container.set(i, value);
      if (value == defaultValue)
        model.erase(i);
      else
        model[i] = value;
      const auto after = Inspector::form(container);
      toHash += before == Inspector::Vector && after == Inspector::Hash;
      toVector += before == Inspector::Hash && after == Inspector::Vector;

      ASSERT_EQ(Inspector::brokenInvariant(container), "") << "phase " << phase;
      ASSERT_EQ(Inspector::elementInserted(container), model.size());
      for (unsigned int probe : {i, i - 1, i + 1, base, static_cast<unsigned int>(random())}) {
        const auto held = model.find(probe);
        const Color expected = held == model.end() ? defaultValue : held->second;
        bool notDefault = false;
        ASSERT_EQ(container.get(probe), expected) << "index " << probe;
        ASSERT_EQ(container.get(probe, notDefault), expected);
        ASSERT_EQ(notDefault, held != model.end());
      }
      std::set<unsigned int> found;
      orv::Iterator<unsigned int>* it = container.findAll(defaultValue, false);
      while (it->hasNext())
        ASSERT_TRUE(found.insert(it->next()).second) << "index twice";
      delete it;
      ASSERT_EQ(found.size(), model.size());
      for (const auto& entry : model)
        ASSERT_EQ(found.count(entry.first), 1u);
    }
  }
  EXPECT_GE(toHash, pattern.minimumToHash);
  EXPECT_GE(toVector, pattern.minimumToVector);
  std::printf("%s: %u conversions to the hash form, %u back\n", pattern.name, toHash, toVector);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ContainerModel, testing::ValuesIn(patterns),
                         [](const testing::TestParamInfo<Pattern>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
