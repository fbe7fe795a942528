/*
 * Drives a container of colours through short text scripts and direct calls, then checks both what
 * it returns and how it stores it. The inspector reads the private state, so the table of cases
 * can fix when storage changes between the vector and the hash form and how the index range moves.
 * The remaining tests cover reads, iterators, a changed default, the refused index UINT_MAX and a
 * damaged state field. Each test or case starts from a new container, as its form depends on the
 * steps that led to it.
 */
#include <orvel/Color.h>
#include <orvel/MutableContainer.h>

#include "MutableContainerInspector.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using orv::Color;
using ColorContainer = orv::MutableContainer<Color>;
using Inspector = orv::MutableContainerInspector<Color>;

namespace {

const Color black;  // the default of a new container
const Color red(255, 0, 0);
const Color blue(0, 0, 255);
const Color green(0, 255, 0);

// Takes ownership of the iterator and deletes it. It must not be null, so the result of findAll on
// a container with a corrupt state cannot be passed here.
std::vector<unsigned int> drain(orv::Iterator<unsigned int>* it) {
  std::vector<unsigned int> indices;
  while (it->hasNext())
    indices.push_back(it->next());
  delete it;
  return indices;
}

// Runs a script of blank-separated steps: sA-B stores red at A..B (sA alone at A), wA-B blue,
// eA-B the default (removal), kA-B black, gA-B green, and X is setAll(green).
void runScript(ColorContainer& c, const std::string& script) {
  std::istringstream steps(script);
  std::string step;
  while (steps >> step) {
    if (step == "X") {
      c.setAll(green);
      continue;
    }
    const std::string range = step.substr(1);
    const std::size_t dash = range.find('-');
    const unsigned int first = std::stoul(range.substr(0, dash));
    const unsigned int last =
        dash == std::string::npos ? first : std::stoul(range.substr(dash + 1));
    // The counter is wider than an index where long has 64 bits, so a range that ends at
    // 4294967295 stops there instead of wrapping round to 0.
    for (unsigned long i = first; i <= last; ++i) {
      switch (step[0]) {
        case 's':
          c.set(i, red);
          break;
        case 'w':
          c.set(i, blue);
          break;
        case 'k':
          c.set(i, black);
          break;
        case 'g':
          c.set(i, green);
          break;
        case 'e':
          // UINT_MAX is refused as an index to store at, so reading it gives the current default,
          // also after setAll has changed it.
          c.set(i, c.get(UINT_MAX));
          break;
        default:
          // FAIL returns from runScript only; the calling test records the failure and goes on
          // with its own checks.
          FAIL() << "bad step " << step;
      }
    }
  }
}

struct StateCase {
  const char* name;
  const char* script;
  Inspector::Form form;
  unsigned int minIndex;
  unsigned int maxIndex;
  unsigned int elementInserted;
  std::size_t cells;
};

// Names the case and its script in test listings and failure reports instead of dumping bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name << " \"" << c.script << '"';
}

// Expected as both minIndex and maxIndex when the vector form holds no range at all.
const unsigned int EMPTY = UINT_MAX;

// Two values spanning 10 indices stay a vector, while a span of 11 (100 to 110) is sparse enough
// to convert. With 24 values left in a span of 100 the next store moves to the hash form, with 25
// it does not. The way back needs more: 38 values in a span of 100 convert on the next store, 37
// do not, so a container near one limit does not flip back and forth. Removals leave the range as
// it was, even when no value is left.
const StateCase stateCases[] = {
    {"NewContainer", "", Inspector::Vector, EMPTY, EMPTY, 0, 0},
    {"RemovalOnEmpty", "e5", Inspector::Vector, EMPTY, EMPTY, 0, 0},
    {"FirstStore", "s100", Inspector::Vector, 100, 100, 1, 1},
    {"SpanOfTenStaysVector", "s100 s109", Inspector::Vector, 100, 109, 2, 10},
    {"SpanOfElevenConverts", "s100 s110", Inspector::Hash, 100, 110, 2, 2},
    {"StoreBelowPrependsCells", "s100 s95", Inspector::Vector, 95, 100, 2, 6},
    {"Vector24Of100Converts", "s0-99 e24-99 s50", Inspector::Hash, 0, 50, 25, 25},
    {"Vector25Of100Stays", "s0-99 e25-99 s50", Inspector::Vector, 0, 99, 26, 100},
    {"Hash38Of100ConvertsBack", "s0 s99 s1-36 s50", Inspector::Vector, 0, 99, 39, 100},
    {"Hash37Of100Stays", "s0 s99 s1-35 s50", Inspector::Hash, 0, 99, 38, 38},
    {"RemovalKeepsVectorRange", "s100 s105 e100", Inspector::Vector, 100, 105, 1, 6},
    {"RemovalOutsideRange", "s100 e200", Inspector::Vector, 100, 100, 1, 1},
    {"RemovalOfDefaultCell", "s100 s105 e102", Inspector::Vector, 100, 105, 2, 6},
    {"RemovalKeepsHashRange", "s100 s110 e110", Inspector::Hash, 100, 110, 1, 1},
    {"HashMayBecomeEmpty", "s100 s110 e100 e110", Inspector::Hash, 100, 110, 0, 0},
    {"OverwriteInVector", "s100 s105 w105", Inspector::Vector, 100, 105, 2, 6},
    {"OverwriteInHash", "s100 s110 w110", Inspector::Hash, 100, 110, 2, 2},
    {"AllRemovedThenStoreConverts", "s0-10 e0-10 s5", Inspector::Hash, 5, 5, 1, 1},
    {"SetAllEmptiesVector", "s0-99 X", Inspector::Vector, EMPTY, EMPTY, 0, 0},
    {"SetAllEmptiesHash", "s100 s110 X", Inspector::Vector, EMPTY, EMPTY, 0, 0},
    {"NewDefaultStoresNothing", "s100 X g7", Inspector::Vector, EMPTY, EMPTY, 0, 0},
    {"OldDefaultIsAValue", "s100 X k7", Inspector::Vector, 7, 7, 1, 1},
    {"BackToHashAfterVector", "s0 s99 s1-36 s50 e0-99 s200", Inspector::Hash, 200, 200, 1, 1},
    {"InvalidIdInVector", "s100 s4294967295", Inspector::Vector, 100, 100, 1, 1},
    {"InvalidIdInHash", "s100 s110 s4294967295", Inspector::Hash, 100, 110, 2, 2},
    {"InvalidIdOnEmpty", "s4294967295", Inspector::Vector, EMPTY, EMPTY, 0, 0},
};

class ContainerState : public testing::TestWithParam<StateCase> {};

TEST_P(ContainerState, ScriptEndsInExpectedForm) {
  const StateCase& expected = GetParam();
  ColorContainer c;
  runScript(c, expected.script);
  EXPECT_EQ(Inspector::brokenInvariant(c), "");
  EXPECT_EQ(Inspector::form(c), expected.form);
  EXPECT_EQ(Inspector::minIndex(c), expected.minIndex);
  EXPECT_EQ(Inspector::maxIndex(c), expected.maxIndex);
  EXPECT_EQ(Inspector::elementInserted(c), expected.elementInserted);
  EXPECT_EQ(Inspector::cellCount(c), expected.cells);
  // The public iterator has to find as many values as the private count claims. The default is
  // read from the container because a script may have replaced it.
  EXPECT_EQ(drain(c.findAll(c.get(UINT_MAX), false)).size(), expected.elementInserted);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ContainerState, testing::ValuesIn(stateCases),
                         [](const testing::TestParamInfo<StateCase>& info) {
                           // The test framework accepts only letters, digits and underscores here,
                           // so case names must have no blanks and must differ from one another.
                           return std::string(info.param.name);
                         });

TEST(MutableContainer, NewContainerReadsDefaultEverywhere) {
  ColorContainer c;
  EXPECT_DOUBLE_EQ(Inspector::ratio(c), 0.25);
  for (unsigned int i : {0u, 7u, UINT_MAX}) {
    // Starts as true so that the check below fails if get leaves the flag alone.
    bool notDefault = true;
    EXPECT_EQ(c.get(i), black);
    EXPECT_EQ(c.get(i, notDefault), black);
    EXPECT_FALSE(notDefault);
  }
  EXPECT_TRUE(drain(c.findAll(black, false)).empty());
}

TEST(MutableContainer, ReadsTellStoredValuesFromDefaultCells) {
  for (const char* script : {"s100 w109", "s100 w110"}) {  // vector form, then hash form
    SCOPED_TRACE(script);
    ColorContainer c;
    runScript(c, script);
    bool notDefault = false;
    EXPECT_EQ(c.get(100, notDefault), red);
    EXPECT_TRUE(notDefault);
    // Index 105 is a default cell inside the vector but has no entry in the map; both must read as
    // the default. Index 50 below lies outside the range in either form.
    EXPECT_EQ(c.get(105, notDefault), black);
    EXPECT_FALSE(notDefault);
    EXPECT_EQ(c.get(std::string(script) == "s100 w109" ? 109 : 110, notDefault), blue);
    EXPECT_TRUE(notDefault);
    EXPECT_EQ(c.get(50, notDefault), black);
    EXPECT_FALSE(notDefault);
  }
}

TEST(MutableContainer, SetAllMakesValueTheDefault) {
  ColorContainer c;
  runScript(c, "s100 s200 X");
  for (unsigned int i : {0u, 100u, 200u})
    EXPECT_EQ(c.get(i), green);
  // Black was the default until X made it green, so it now counts as a stored value.
  c.set(5, black);
  bool notDefault = false;
  EXPECT_EQ(c.get(5, notDefault), black);
  EXPECT_TRUE(notDefault);
}

TEST(MutableContainer, IteratorsPairIndicesWithTheirValues) {
  for (const char* script : {"s100 w95 s97", "s100 w95 s1000"}) {  // vector form, hash form
    SCOPED_TRACE(script);
    ColorContainer c;
    runScript(c, script);
    std::unique_ptr<orv::Iterator<unsigned int>> it(c.findAll(black, false));
    // A second view of the iterator that the unique_ptr owns, so it must not be deleted
    // separately. nextValue returns the index and puts the value in the box.
    auto* values = dynamic_cast<orv::IteratorValue*>(it.get());
    ASSERT_NE(values, nullptr);
    std::vector<unsigned int> indices;
    while (values->hasNext()) {
      orv::TypedValueContainer<Color> box;
      const unsigned int i = values->nextValue(box);
      EXPECT_EQ(box.value, c.get(i)) << "index " << i;
      indices.push_back(i);
    }
    // The vector form yields ascending indices. A map promises no order, so those are sorted
    // before the comparison.
    if (Inspector::form(c) == Inspector::Vector) {
      EXPECT_EQ(indices, (std::vector<unsigned int>{95, 97, 100}));
    } else {
      std::sort(indices.begin(), indices.end());
      EXPECT_EQ(indices, (std::vector<unsigned int>{95, 100, 1000}));
    }
  }
}

TEST(MutableContainer, VectorIteratorCanYieldDefaultCells) {
  ColorContainer c;
  // The range 10 to 12 has one default cell, 11. Indices outside the range also read as black but
  // have no cell, so they are not yielded.
  runScript(c, "s10 s12");
  EXPECT_EQ(drain(c.findAll(black, true)), (std::vector<unsigned int>{11}));
}

TEST(MutableContainer, InvalidIdIsRefusedWithAWarning) {
  WarningCatcher capture;
  ColorContainer c;
  runScript(c, "s100 s110");
  c.set(UINT_MAX, red);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].find("4294967295"), std::string::npos);
  EXPECT_EQ(c.get(100), red);
  EXPECT_EQ(c.get(UINT_MAX), black);
}

TEST(MutableContainer, CorruptStateIsReportedAndHarmless) {
  WarningCatcher capture;
  ColorContainer c;
  runScript(c, "s100");
  // From here the state names neither form, so each operation has to warn and fall back to a
  // harmless result.
  Inspector::corruptState(c);

  c.set(100, black);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0],
            "void orv::MutableContainer<TYPE>::set(unsigned int, const TYPE&) [with TYPE = "
            "orv::Color] unexpected state value (serious bug)");

  bool notDefault = true;
  EXPECT_EQ(c.get(100), black);
  EXPECT_EQ(c.get(100, notDefault), black);
  EXPECT_FALSE(notDefault);
  EXPECT_EQ(c.findAll(black, false), nullptr);
  // One warning from set, two from the get calls and one from findAll.
  EXPECT_EQ(capture.messages().size(), 4u);
  for (const std::string& message : capture.messages())
    EXPECT_NE(message.find("unexpected state value (serious bug)"), std::string::npos);

  // Restoring a sound state lets the container release its storage.
  c.setAll(black);
  EXPECT_EQ(Inspector::form(c), Inspector::Vector);
}

}  // namespace
