/*
 * Checks the user-visible wording helpers against tables of inputs and exact expected strings.
 */
#include "window/Wording.h"

#include <gtest/gtest.h>

namespace {

using navigator::Wording;

// 11 and 21 end in the digit 1 yet stay plural: only the exact value 1 selects the singular.
TEST(Wording, CountsTakeTheSingularForOneOnly) {
  const struct {
    unsigned long long n;
    const char* expected;
  } cases[] = {{0, "0 metanodes"},
               {1, "1 metanode"},
               {2, "2 metanodes"},
               {11, "11 metanodes"},
               {21, "21 metanodes"}};
  for (const auto& row : cases)
    EXPECT_EQ(Wording::count(row.n, "metanode", "metanodes").toStdString(), row.expected);
}

// A run of capitals stays one word up to the capital that begins the next, so XMLGraphExport
// splits after XML; a digit starts no word.
TEST(Wording, ToolNamesSetTheWordsOfTheInteractorsTextApart) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"MetaNodeNavigation", "Meta node navigation"},
      {"Node properties", "Node properties"},
      {"Zoom", "Zoom"},
      {"XMLGraphExport", "XML graph export"},
      {"ShowGraphML", "Show graph ML"},
      {"Select3D", "Select3D"},
      {"", ""},
  };
  for (const auto& row : cases)
    EXPECT_EQ(Wording::toolName(row.text).toStdString(), row.expected) << row.text;
}

}  // namespace
