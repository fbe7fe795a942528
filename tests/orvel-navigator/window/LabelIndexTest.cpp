#include "files/Hierarchy.h"
#include "window/LabelIndex.h"

#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using navigator::Hierarchy;
using navigator::LabelIndex;

namespace {

// Two levels: the outer one holds a metanode whose graph holds the inner nodes.
class LabelIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto root = std::make_unique<orv::Graph>("root");
    orv::Graph* outer = root->addSubGraph("outer");
    orv::Graph* inner = root->addSubGraph("inner");
    labels = root->getProperty<orv::StringProperty>(orv::VIEW_LABEL);
    auto add = [&](orv::Graph* level, const std::string& label) {
      const orv::node n = root->addNode();
      level->addNode(n);
      if (!label.empty())
        labels->setNodeValue(n, label);
      return n;
    };
    for (const char* label : {"JSON parser", "Straße", "", "aaaa", "multi\nline"})
      add(outer, label);
    const orv::node box = add(outer, "box");
    outer->setMetaGraph(box, inner);
    for (const char* label : {"Parser", "ÄPFEL", "parser tests"})
      add(inner, label);
    hierarchy = std::make_unique<Hierarchy>(
        std::move(root), std::vector<Hierarchy::Level>{{outer, -1, orv::node()}, {inner, 0, box}});
    index = std::make_unique<LabelIndex>(*hierarchy);
  }

  std::vector<std::string> labelsOf(const LabelIndex::Result& result) const {
    std::vector<std::string> found;
    for (const LabelIndex::Entry& hit : result.hits)
      found.push_back(labels->getNodeValue(hit.n));
    return found;
  }

  orv::StringProperty* labels = nullptr;
  std::unique_ptr<Hierarchy> hierarchy;
  std::unique_ptr<LabelIndex> index;
};

TEST_F(LabelIndexTest, FindsLabelsOfEveryLevelWhateverTheCaseStartsFirst) {
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  for (const Case& c : {
           // Labels that start with the text first, each group in the order of the levels.
           Case{"PARSER", {"Parser", "parser tests", "JSON parser"}},
           Case{"straße", {"Straße"}},
           Case{"STRAßE", {"Straße"}},
           Case{"äpfel", {"ÄPFEL"}},
           // A line break inside a label reads as a space, never as the end of a label.
           Case{"multi line", {"multi\nline"}},
           Case{"ser\nte", {"parser tests"}},
           // One hit per label, however often it holds the text.
           Case{"aa", {"aaaa"}},
           Case{"", {}},
           Case{"nowhere", {}},
       }) {
    SCOPED_TRACE(c.text);
    const LabelIndex::Result result = index->find(QString::fromUtf8(c.text), 10);
    EXPECT_EQ(labelsOf(result), c.found);
    EXPECT_EQ(result.total, c.found.size());
  }
  // Unlabelled nodes are not indexed.
  EXPECT_EQ(index->size(), 8u);
}

TEST_F(LabelIndexTest, TellsTheLevelOfEachHitAndKeepsAtMostTheLimit) {
  const LabelIndex::Result result = index->find("parser", 2);
  ASSERT_EQ(result.hits.size(), 2u);
  EXPECT_EQ(result.total, 3u);
  EXPECT_EQ(labelsOf(result), (std::vector<std::string>{"Parser", "parser tests"}));
  EXPECT_EQ(result.hits[0].level, 1);
  EXPECT_EQ(result.hits[0].n, hierarchy->levels()[1].graph->nodes()[0]);
  EXPECT_EQ(index->find("json", 5).hits.at(0).level, 0);
}

TEST_F(LabelIndexTest, TheLevelPreferredComesFirstThenTheOthers) {
  const struct {
    int preferred;
    std::vector<std::string> found;
  } cases[] = {
      {0, {"JSON parser", "Parser", "parser tests"}},
      {1, {"Parser", "parser tests", "JSON parser"}},
      {-1, {"Parser", "parser tests", "JSON parser"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferred);
    EXPECT_EQ(labelsOf(index->find("parser", 10, c.preferred)), c.found);
  }
  // The limit keeps the preferred level's hits.
  EXPECT_EQ(labelsOf(index->find("parser", 1, 0)), std::vector<std::string>{"JSON parser"});
}

}  // namespace
