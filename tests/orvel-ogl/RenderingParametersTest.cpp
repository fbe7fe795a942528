/*
 * Holds the comparison operators of the rendering parameters to account one setter at a time. A
 * table pairs a name with a change, and a loop applies each change to fresh objects, then compares
 * them with a default object and with each other.
 */
#include <orvel/GlGraphRenderingParameters.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Parameters = orv::GlGraphRenderingParameters;

// Every setter, each setting a value other than the default: a kept drawing is told that any
// one setting changed, and nothing else is.
TEST(RenderingParameters, TheComparisonTellsEverySettingApart) {
  const struct {
    const char* name;
    std::function<void(Parameters&)> change;
  } setters[] = {
      {"display nodes", [](Parameters& p) { p.setDisplayNodes(false); }},
      {"display edges", [](Parameters& p) { p.setDisplayEdges(false); }},
      {"node labels", [](Parameters& p) { p.setViewNodeLabel(false); }},
      {"metanode contents", [](Parameters& p) { p.setDisplayMetaNodes(false); }},
      {"minimum label size", [](Parameters& p) { p.setMinimumLabelPixelSize(9.5f); }},
      {"metanode depth", [](Parameters& p) { p.setMetaNodeDepth(1); }},
      {"focus node", [](Parameters& p) { p.setFadingFocus(orv::node(4), 0.f); }},
      {"focus reference alpha", [](Parameters& p) { p.setFadingFocus(orv::node(), 200.f); }},
  };
  for (const auto& setter : setters) {
    SCOPED_TRACE(setter.name);
    // Two objects take the same change, so a comparison that called every changed object different
    // would fail too.
    Parameters changed, alsoChanged;
    setter.change(changed);
    setter.change(alsoChanged);
    EXPECT_NE(changed, Parameters());
    EXPECT_FALSE(changed == Parameters());
    EXPECT_EQ(changed, alsoChanged);
    Parameters copy = changed;
    EXPECT_EQ(copy, changed);
  }
  // Node and alpha are set together, so a clearing that left either at a non-default value would
  // fail.
  Parameters focused;
  focused.setFadingFocus(orv::node(4), 255.f);
  focused.clearFadingFocus();
  EXPECT_EQ(focused, Parameters()) << "clearing the focus gives the defaults back";
}

}  // namespace
