/*
 * Checks how a ColorProperty stores, announces, copies, compares and iterates colours on the nodes
 * and edges of a graph. The fixture builds a small root graph with a subgraph anew for each test,
 * and the tests create properties on either one to show where graph membership matters. Recording
 * helpers, namely observers, a calculator and a subclass with a counting hook, collect the calls a
 * property makes, and the tests compare these with exact expected sequences. Much turns on the
 * difference between an element's own value and the default: setting all elements replaces the
 * default and drops individual values, and a value equal to the default counts as not set.
 */
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>

#include "RecordingObserver.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using orv::Color;
using orv::ColorProperty;
using orv::edge;
using orv::Event;
using orv::node;

namespace {

// Equal to the (0,0,0,255) that a new property reads, so the tests use it as the initial default.
const Color black;
const Color red(255, 0, 0);
// The alpha differs from 255, so a copy or conversion that lost it would fail the comparisons.
const Color blue(0, 0, 255, 100);

// Takes over the iterator and deletes it once it is exhausted, so callers can pass a getter's
// result directly. Sorting makes the result independent of the order in which the property yields
// its elements; expected lists must therefore be in ascending order.
template <typename T>
std::vector<T> drain(orv::Iterator<T>* it) {
  std::vector<T> elements;
  while (it->hasNext())
    elements.push_back(it->next());
  delete it;
  std::sort(elements.begin(), elements.end());
  return elements;
}

// A root with three nodes n0, n1, n2 and edges e0 (n0->n1), e1 (n1->n2); the subgraph holds n0,
// n1 and e0.
class ColorPropertyTest : public testing::Test {
 protected:
  ColorPropertyTest() {
    for (int i = 0; i < 3; ++i)
      n.push_back(root.addNode());
    e.push_back(root.addEdge(n[0], n[1]));
    e.push_back(root.addEdge(n[1], n[2]));
    sub = root.addSubGraph("sub");
    // Adding the edge brings its end nodes n0 and n1 along, which is why no addNode call is
    // needed. n2 and e1 stay outside, and the tests on graph filters and on copying across graphs
    // depend on that.
    sub->addEdge(e[0]);
  }

  Event nodeEvent(orv::Observable& sender, Event::Detail detail, node element) {
    return Event(sender, Event::MODIFICATION, detail, element.id);
  }
  Event edgeEvent(orv::Observable& sender, Event::Detail detail, edge element) {
    return Event(sender, Event::MODIFICATION, detail, element.id);
  }
  // Carries no element id, because a set-all change concerns the default and not one element.
  Event allEvent(orv::Observable& sender, Event::Detail detail) {
    return Event(sender, Event::MODIFICATION, detail);
  }

  orv::Graph root;
  // Obtained from root and not deleted here. Properties local to a test body are destroyed before
  // the fixture, so the graphs are still there when they go.
  orv::Graph* sub;
  std::vector<node> n;
  std::vector<edge> e;
};

// Setting all nodes must override the red given to n0 as well as the default, while the edge
// default stays as it was: nodes and edges have separate defaults.
TEST_F(ColorPropertyTest, NewPropertyReadsOpaqueBlackAndSetAllChangesTheDefault) {
  ColorProperty property(&root, "colour");
  EXPECT_EQ(property.getNodeValue(n[1]), Color(0, 0, 0, 255));
  EXPECT_EQ(property.getEdgeValue(e[0]), Color(0, 0, 0, 255));

  property.setNodeValue(n[0], red);
  property.setAllNodeValue(blue);
  for (node element : n)
    EXPECT_EQ(property.getNodeValue(element), blue);
  EXPECT_EQ(property.getNodeDefaultValue(), blue);
  EXPECT_EQ(property.getNodeDefaultStringValue(), "(0,0,255,100)");
  EXPECT_EQ(property.getEdgeDefaultValue(), black);
}

TEST_F(ColorPropertyTest, EveryWriteIsNotifiedBeforeAndAfter) {
  ColorProperty property(&root, "colour");
  RecordingObserver observer;
  property.addObserver(&observer);

  property.setNodeValue(n[1], red);
  // Notification does not depend on a real change: writing the same value, and setting all nodes
  // to the current default below, still produce a before and after pair.
  property.setNodeValue(n[1], red);  // the same value again
  // Erasing is announced as an ordinary value change, with the same two events as a set.
  property.erase(n[1]);
  property.setAllNodeValue(black);  // the current default
  property.setEdgeValue(e[1], blue);
  property.erase(e[1]);
  property.setAllEdgeValue(red);
  // Text that cannot be parsed is refused before anything is announced or stored. Three components
  // are too few and 256 is beyond a channel's range, so these calls add nothing to the expected
  // events and n0 still reads black at the end.
  EXPECT_FALSE(property.setNodeStringValue(n[0], "(1,2,3)"));
  EXPECT_FALSE(property.setEdgeStringValue(e[0], "red"));
  EXPECT_FALSE(property.setAllNodeStringValue("(1,2,3,256)"));
  EXPECT_FALSE(property.setAllEdgeStringValue(""));
  // Spaces around the parentheses, numbers and commas are accepted.
  EXPECT_TRUE(property.setNodeStringValue(n[2], " ( 1 , 2 , 3 , 4 ) "));

  // Eight accepted writes with two events each make sixteen entries, in the order of the calls
  // above.
  const std::vector<Event> expected = {
      nodeEvent(property, Event::BEFORE_SET_NODE_VALUE, n[1]),
      nodeEvent(property, Event::AFTER_SET_NODE_VALUE, n[1]),
      nodeEvent(property, Event::BEFORE_SET_NODE_VALUE, n[1]),
      nodeEvent(property, Event::AFTER_SET_NODE_VALUE, n[1]),
      nodeEvent(property, Event::BEFORE_SET_NODE_VALUE, n[1]),
      nodeEvent(property, Event::AFTER_SET_NODE_VALUE, n[1]),
      allEvent(property, Event::BEFORE_SET_ALL_NODE_VALUE),
      allEvent(property, Event::AFTER_SET_ALL_NODE_VALUE),
      edgeEvent(property, Event::BEFORE_SET_EDGE_VALUE, e[1]),
      edgeEvent(property, Event::AFTER_SET_EDGE_VALUE, e[1]),
      edgeEvent(property, Event::BEFORE_SET_EDGE_VALUE, e[1]),
      edgeEvent(property, Event::AFTER_SET_EDGE_VALUE, e[1]),
      allEvent(property, Event::BEFORE_SET_ALL_EDGE_VALUE),
      allEvent(property, Event::AFTER_SET_ALL_EDGE_VALUE),
      nodeEvent(property, Event::BEFORE_SET_NODE_VALUE, n[2]),
      nodeEvent(property, Event::AFTER_SET_NODE_VALUE, n[2]),
  };
  EXPECT_EQ(observer.received, expected);
  EXPECT_EQ(property.getNodeValue(n[0]), black);
  EXPECT_EQ(property.getEdgeDefaultValue(), red);
  EXPECT_EQ(property.getNodeValue(n[2]), Color(1, 2, 3, 4));
}

// A subclass that records what reaches the value it is about to change, to show that the
// before notification comes while the old value is still stored.
class ValueAtNotification : public RecordingObserver {
 public:
  explicit ValueAtNotification(ColorProperty& property, node watched)
      : property(property), watched(watched) {}
  // Reads the property during the notification itself, before the base class records the event, so
  // seen and received have matching positions.
  void treatEvent(const Event& event) override {
    seen.push_back(property.getNodeValue(watched));
    RecordingObserver::treatEvent(event);
  }
  ColorProperty& property;
  node watched;
  std::vector<Color> seen;
};

// One write gives two notifications: the first finds the default black still stored, the second
// finds red. An observer can thus save the old value when told of a coming change.
TEST_F(ColorPropertyTest, BeforeNotificationSeesTheOldValue) {
  ColorProperty property(&root, "colour");
  ValueAtNotification observer(property, n[0]);
  property.addObserver(&observer);
  property.setNodeValue(n[0], red);
  EXPECT_EQ(observer.seen, (std::vector<Color>{black, red}));
}

TEST_F(ColorPropertyTest, ValueBoxes) {
  ColorProperty property(&root, "colour");
  property.setNodeValue(n[0], red);
  property.setNodeValue(n[1], black);  // equal to the default
  property.setEdgeValue(e[0], blue);

  // Owns the box it is given, so the colour is copied out before the box is deleted. On a wrong
  // type it returns (1,1,1,1), which no comparison here expects, instead of going through a null
  // pointer; an ASSERT is not possible in a lambda that returns a value.
  auto value = [](orv::DataMem* box) {
    std::unique_ptr<orv::DataMem> owned(box);
    auto* typed = dynamic_cast<orv::TypedValueContainer<Color>*>(box);
    EXPECT_NE(typed, nullptr);
    return typed != nullptr ? typed->value : Color(1, 1, 1, 1);
  };
  EXPECT_EQ(value(property.getNonDefaultDataMemValue(n[0])), red);
  // n1 was written explicitly, but with the default colour, so it has no non-default box. The
  // plain getter in the next check still returns a box holding black.
  EXPECT_EQ(property.getNonDefaultDataMemValue(n[1]), nullptr);
  EXPECT_EQ(value(property.getNodeDataMemValue(n[1])), black);
  EXPECT_EQ(value(property.getNonDefaultDataMemValue(e[0])), blue);
  EXPECT_EQ(property.getNonDefaultDataMemValue(e[1]), nullptr);
  EXPECT_EQ(value(property.getEdgeDefaultDataMemValue()), black);

  // The box lives on the stack and is used for two calls, so the setters must take the value from
  // it and not the ownership.
  const orv::TypedValueContainer<Color> blueBox(blue);
  property.setNodeDataMemValue(n[2], &blueBox);
  // Reaches e1, which never had a value of its own, while the node default checked below remains
  // black.
  property.setAllEdgeDataMemValue(&blueBox);
  EXPECT_EQ(property.getNodeValue(n[2]), blue);
  EXPECT_EQ(value(property.getNodeDefaultDataMemValue()), black);
  EXPECT_EQ(property.getEdgeValue(e[1]), blue);

  // A box of another type is refused with a warning instead of being read as a colour.
  WarningCatcher capture;
  const orv::TypedValueContainer<double> number(3.5);
  property.setNodeDataMemValue(n[2], &number);
  // A null box is refused in the same way as one of the wrong type, hence two warnings in total
  // and an unchanged node default.
  property.setAllNodeDataMemValue(nullptr);
  EXPECT_EQ(capture.messages().size(), 2u);
  EXPECT_EQ(property.getNodeValue(n[2]), blue);
  EXPECT_EQ(property.getNodeDefaultValue(), black);
}

// Copies single elements between properties. The returned flag tells whether something was
// written; with ifNotDefault set, a source element that reads the default is skipped.
TEST_F(ColorPropertyTest, ElementCopy) {
  ColorProperty source(&root, "source");
  source.setNodeValue(n[0], red);
  source.setEdgeValue(e[0], red);
  // After this n0 has no value of its own and red is the default, so n0 can serve as the default
  // case and n1, set next, as the case with its own value.
  source.setAllNodeValue(source.getNodeValue(n[0]));  // every node now reads the default red
  source.setNodeValue(n[1], blue);

  struct Case {
    const char* name;
    node from;
    bool ifNotDefault;
    bool copied;
    Color result;
  };
  const Case cases[] = {
      {"own value, ifNotDefault", n[1], true, true, blue},
      {"own value", n[1], false, true, blue},
      {"default, ifNotDefault", n[0], true, false, Color(9, 9, 9)},
      {"default written", n[0], false, true, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorProperty destination(&root, "destination");
    // A marker that differs from both source colours. In the skipped case (9,9,9) must survive; in
    // the others blue or red replaces it.
    destination.setNodeValue(n[2], Color(9, 9, 9));
    EXPECT_EQ(destination.copy(n[2], c.from, &source, c.ifNotDefault), c.copied);
    EXPECT_EQ(destination.getNodeValue(n[2]), c.result);
  }

  ColorProperty destination(&root, "destination");
  // Source and target may be different elements: the value of e0 lands on e1. It passes
  // ifNotDefault because red differs from the source's black edge default.
  EXPECT_TRUE(destination.copy(e[1], e[0], &source, true));
  EXPECT_EQ(destination.getEdgeValue(e[1]), red);
  EXPECT_FALSE(destination.copy(e[1], e[0], nullptr, false));
  WarningCatcher capture;
  orv::DoubleProperty numbers(&root, "numbers");
  // A property of another type is refused with false and one warning, even though the element
  // exists in both.
  EXPECT_FALSE(destination.copy(n[0], n[0], &numbers, false));
  EXPECT_EQ(capture.messages().size(), 1u);
}

TEST_F(ColorPropertyTest, CompareOrdersByRedGreenBlueAlpha) {
  struct Case {
    Color first, second;
    int order;
  };
  // The first differing channel decides and later ones are ignored. For (200,0,0,0) against
  // (100,255,255,255), red gives 1 at once; for (0,0,0,255) against (0,0,1,0), blue gives -1
  // before alpha is looked at.
  const Case cases[] = {
      {Color(1, 2, 3, 4), Color(1, 2, 3, 4), 0},
      {Color(0, 0, 0, 255), Color(0, 0, 1, 0), -1},
      {Color(200, 0, 0, 0), Color(100, 255, 255, 255), 1},
      {Color(0, 200, 0, 0), Color(0, 100, 255, 255), 1},
      {Color(5, 5, 5, 1), Color(5, 5, 5, 2), -1},
  };
  ColorProperty property(&root, "colour");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " against " << c.second);
    property.setNodeValue(n[0], c.first);
    property.setNodeValue(n[1], c.second);
    property.setEdgeValue(e[0], c.first);
    property.setEdgeValue(e[1], c.second);
    EXPECT_EQ(property.compare(n[0], n[1]), c.order);
    EXPECT_EQ(property.compare(e[0], e[1]), c.order);
    // Swapping the operands must negate the result, which sorting by this comparison relies on.
    EXPECT_EQ(property.compare(n[1], n[0]), -c.order);
  }
}

// Notes the arguments of both overloads in one list, so a test can check which was called, in
// which order and with what. It computes nothing and leaves the property unchanged.
class RecordingCalculator
    : public orv::AbstractProperty<orv::ColorType, orv::ColorType>::MetaValueCalculator {
 public:
  void computeMetaValue(orv::AbstractProperty<orv::ColorType, orv::ColorType>* property, node n,
                        orv::Graph* sg, orv::Graph* mg) override {
    calls.push_back({property, n.id, sg, mg});
  }
  // The iterator is neither read nor deleted, and the subgraph slot is filled with null because
  // edges have none. The test may therefore pass a null iterator.
  void computeMetaValue(orv::AbstractProperty<orv::ColorType, orv::ColorType>* property, edge e,
                        orv::Iterator<edge>*, orv::Graph* mg) override {
    calls.push_back({property, e.id, nullptr, mg});
  }
  struct Call {
    // Kept only for comparing identity, so an untyped pointer is enough.
    void* property;
    unsigned int id;
    orv::Graph* sg;
    orv::Graph* mg;
    bool operator==(const Call& o) const {
      return property == o.property && id == o.id && sg == o.sg && mg == o.mg;
    }
  };
  std::vector<Call> calls;
};

// The property passes the call on to the calculator that is set, with the arguments as given. Once
// the calculator is reset to null the same calls do nothing, so just the first two are recorded.
TEST_F(ColorPropertyTest, MetaValueCalculatorIsCalledUntilRemoved) {
  ColorProperty property(&root, "colour");
  RecordingCalculator calculator;
  property.setMetaValueCalculator(&calculator);
  property.computeMetaValue(n[0], sub, &root);
  property.computeMetaValue(e[1], nullptr, sub);
  property.setMetaValueCalculator(nullptr);
  property.computeMetaValue(n[1], sub, &root);
  property.computeMetaValue(e[0], nullptr, sub);
  EXPECT_EQ(calculator.calls, (std::vector<RecordingCalculator::Call>{
                                  {&property, n[0].id, sub, &root},
                                  {&property, e[1].id, nullptr, sub},
                              }));
  EXPECT_EQ(property.getMetaValueCalculator(), nullptr);
}

// Puts a backslash before characters with a meaning in regular expressions, so that the text
// matches literally: "(a*)" becomes "\(a\*\)". The expected message below is full of parentheses,
// brackets and asterisks.
std::string escapeForRegex(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos)
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// A death test searches for its pattern anywhere in stderr. The angle brackets mark where the
// message starts and ends, so extra text on either side of it makes the match fail.
void printFramedMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  std::fprintf(stderr, "<%s>\n", text.toStdString().c_str());
}

// Setting a calculator made for another property type must end the process with a precise message.
// That text contains a function signature and mangled type names, so renaming these classes or
// changing the setter's signature means changing it here too.
TEST_F(ColorPropertyTest, CalculatorOfAnotherClassStopsTheProcess) {
  // This style starts the test program afresh for the child instead of only forking, which is more
  // robust when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ColorProperty property(&root, "colour");
  orv::DoubleProperty::MetaValueCalculator numberCalculator;
  const std::string message =
      "Warning :  void orv::AbstractProperty<Tnode, "
      "Tedge>::setMetaValueCalculator(orv::PropertyInterface::MetaValueCalculator*) [with Tnode "
      "= orv::ColorType, Tedge = orv::ColorType]  ... invalid conversion of  "
      "PN3orv17PropertyInterface19MetaValueCalculatorE into  "
      "PN3orv16AbstractPropertyINS_9ColorTypeES1_E19MetaValueCalculatorE";
  EXPECT_DEATH(
      {
        qInstallMessageHandler(&printFramedMessage);
        property.setMetaValueCalculator(&numberCalculator);
      },
      escapeForRegex("<" + message + ">"));
  EXPECT_EQ(property.getMetaValueCalculator(), nullptr);
}

// The property belongs to sub, yet values are set on elements outside it. With a name, and no
// filter or its own graph as filter, they are yielded unfiltered, even the deleted node. Another
// graph as filter keeps just the elements in that graph, so root drops the deleted node but keeps
// n2 and e1. The unnamed cases are filtered by the property's own graph when none is given,
// leaving n0.
TEST_F(ColorPropertyTest, NonDefaultIterationAndItsGraphFilter) {
  const node outside = root.addNode();  // in the root only
  struct Case {
    const char* name;
    const char* propertyName;
    const orv::Graph* filter;
    std::vector<node> nodes;
    std::vector<edge> edges;
  };
  const std::vector<Case> cases = {
      {"named, no graph given", "colour", nullptr, {n[0], n[2], outside}, {e[1]}},
      {"named, its own graph", "colour", sub, {n[0], n[2], outside}, {e[1]}},
      {"named, another graph", "colour", &root, {n[0], n[2]}, {e[1]}},
      {"unnamed, its own graph", "", nullptr, {n[0]}, {}},
      {"unnamed, another graph", "", &root, {n[0], n[2]}, {e[1]}},
  };
  root.delNode(outside);  // gone from the graphs, still valued in the property
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, after the node was deleted, so that the deletion cannot clear the
    // values set below.
    ColorProperty property(sub, c.propertyName);
    property.setNodeValue(n[0], red);
    property.setNodeValue(n[1], black);  // the default: not yielded
    property.setNodeValue(n[2], blue);
    property.setNodeValue(outside, blue);
    property.setEdgeValue(e[1], red);  // outside the property's graph
    EXPECT_EQ(drain(property.getNonDefaultValuatedNodes(c.filter)), c.nodes);
    EXPECT_EQ(drain(property.getNonDefaultValuatedEdges(c.filter)), c.edges);
    property.setAllNodeValue(red);
    // Setting all nodes drops the individual values, so even the blue ones disappear from the
    // iteration.
    EXPECT_TRUE(drain(property.getNonDefaultValuatedNodes(c.filter)).empty());
  }
}

// Counts the assignments that reach the subclass hook.
class HookedColorProperty : public ColorProperty {
 public:
  using ColorProperty::ColorProperty;
  using ColorProperty::operator=;
  int cloneHandlerCalls = 0;

 protected:
  // Reached once for a copy that goes through, and not for self-assignment or a refused source, as
  // the tests below check.
  void clone_handler(orv::AbstractProperty<orv::ColorType, orv::ColorType>&) override {
    ++cloneHandlerCalls;
  }
};

// Both properties are on root, so the defaults are copied along with the individual values.
TEST_F(ColorPropertyTest, AssignmentWithinOneGraphCopiesDefaultsAndValues) {
  ColorProperty source(&root, "source");
  source.setAllNodeValue(blue);
  source.setAllEdgeValue(red);
  source.setNodeValue(n[1], red);
  source.setEdgeValue(e[0], black);
  HookedColorProperty destination(&root, "destination");
  destination.setNodeValue(n[2], Color(9, 9, 9));
  RecordingObserver observer;
  destination.addObserver(&observer);

  destination = source;

  EXPECT_EQ(destination.getNodeDefaultValue(), blue);
  EXPECT_EQ(destination.getEdgeDefaultValue(), red);
  EXPECT_EQ(destination.getNodeValue(n[1]), red);
  EXPECT_EQ(destination.getNodeValue(n[2]), blue);
  EXPECT_EQ(destination.getEdgeValue(e[0]), black);
  EXPECT_EQ(destination.getEdgeValue(e[1]), red);
  EXPECT_EQ(destination.cloneHandlerCalls, 1);
  // The defaults come first, since setting all elements wipes individual values: this clears the
  // (9,9,9) on n2, and would also clear n1 and e0 if they were copied earlier. Only the elements
  // with non-default values follow, one by one.
  const std::vector<Event> expected = {
      allEvent(destination, Event::BEFORE_SET_ALL_NODE_VALUE),
      allEvent(destination, Event::AFTER_SET_ALL_NODE_VALUE),
      allEvent(destination, Event::BEFORE_SET_ALL_EDGE_VALUE),
      allEvent(destination, Event::AFTER_SET_ALL_EDGE_VALUE),
      nodeEvent(destination, Event::BEFORE_SET_NODE_VALUE, n[1]),
      nodeEvent(destination, Event::AFTER_SET_NODE_VALUE, n[1]),
      edgeEvent(destination, Event::BEFORE_SET_EDGE_VALUE, e[0]),
      edgeEvent(destination, Event::AFTER_SET_EDGE_VALUE, e[0]),
  };
  EXPECT_EQ(observer.received, expected);

  observer.received.clear();
  // Self-assignment must return early, without events and without a call of the hook.
  destination = destination;
  EXPECT_TRUE(observer.received.empty());
  EXPECT_EQ(destination.cloneHandlerCalls, 1);
}

// With different graphs the destination keeps its defaults, as they also cover elements the source
// does not know. Elements in both graphs, here n0, n1 and e0, get the value the source reads for
// them, even if that is its default; n2 and e1 keep theirs.
TEST_F(ColorPropertyTest, AssignmentAcrossGraphsCopiesOnlySharedElements) {
  ColorProperty source(sub, "source");
  source.setAllNodeValue(blue);
  source.setNodeValue(n[1], red);
  HookedColorProperty destination(&root, "destination");
  destination.setAllNodeValue(Color(9, 9, 9));
  destination.setNodeValue(n[0], Color(7, 7, 7));
  destination.setNodeValue(n[2], Color(8, 8, 8));
  destination.setEdgeValue(e[1], Color(6, 6, 6));

  destination = source;

  EXPECT_EQ(destination.getNodeDefaultValue(), Color(9, 9, 9));
  EXPECT_EQ(destination.getEdgeDefaultValue(), black);
  EXPECT_EQ(destination.getNodeValue(n[0]), blue);  // the source's default, copied too
  EXPECT_EQ(destination.getNodeValue(n[1]), red);
  EXPECT_EQ(destination.getNodeValue(n[2]), Color(8, 8, 8));  // not in the source's graph
  EXPECT_EQ(destination.getEdgeValue(e[0]), black);
  EXPECT_EQ(destination.getEdgeValue(e[1]), Color(6, 6, 6));
  EXPECT_EQ(destination.cloneHandlerCalls, 1);
}

// A destination without a graph takes over the source's, after which the copy behaves as within
// one graph: the red edge default comes across too.
TEST_F(ColorPropertyTest, PropertyWithoutGraphAdoptsTheSourceGraph) {
  ColorProperty source(sub, "source");
  source.setAllEdgeValue(red);
  source.setNodeValue(n[0], blue);
  HookedColorProperty destination(nullptr, "destination");
  destination.copy(&source);
  EXPECT_EQ(destination.getGraph(), sub);
  EXPECT_EQ(destination.getEdgeDefaultValue(), red);
  EXPECT_EQ(destination.getNodeValue(n[0]), blue);
  EXPECT_EQ(destination.cloneHandlerCalls, 1);
}

// A source without a graph, one of another type and a null one are each refused with a warning,
// three in all. The destination keeps its default black and the hook is not called.
TEST_F(ColorPropertyTest, AssignmentFromUnusableSourcesChangesNothing) {
  WarningCatcher capture;
  ColorProperty graphless(nullptr, "graphless");
  graphless.setNodeValue(n[0], red);
  HookedColorProperty destination(&root, "destination");
  orv::DoubleProperty numbers(&root, "numbers");
  destination = graphless;
  destination.copy(&numbers);
  destination.copy(nullptr);
  EXPECT_EQ(capture.messages().size(), 3u);
  EXPECT_EQ(destination.getNodeValue(n[0]), black);
  EXPECT_EQ(destination.cloneHandlerCalls, 0);
}

TEST_F(ColorPropertyTest, LookupThroughTheAncestry) {
  orv::Graph* leaf = sub->addSubGraph("leaf");
  // No such property exists yet, so this lookup creates it on root; repeating it gives the same
  // object.
  ColorProperty* rootColour = root.getProperty<ColorProperty>("viewColor");
  ASSERT_NE(rootColour, nullptr);
  EXPECT_TRUE(root.hasLocalProperty("viewColor"));
  EXPECT_EQ(root.getProperty<ColorProperty>("viewColor"), rootColour);

  // The search goes up through the ancestors and finds root's property, creating nothing on leaf
  // or on sub in between.
  EXPECT_EQ(leaf->getProperty<ColorProperty>("viewColor"), rootColour);
  EXPECT_FALSE(leaf->hasLocalProperty("viewColor"));
  EXPECT_FALSE(sub->hasLocalProperty("viewColor"));

  // The local lookup ignores ancestors and creates a separate property on leaf with fresh
  // defaults. From then on it hides root's property in lookups starting from leaf.
  ColorProperty* leafColour = leaf->getLocalProperty<ColorProperty>("viewColor");
  ASSERT_NE(leafColour, nullptr);
  EXPECT_NE(leafColour, rootColour);
  EXPECT_EQ(leafColour->getGraph(), leaf);
  EXPECT_EQ(leafColour->getName(), "viewColor");
  EXPECT_EQ(leafColour->getNodeValue(n[0]), black);
  EXPECT_EQ(leaf->getProperty<ColorProperty>("viewColor"), leafColour);
  EXPECT_EQ(leaf->getLocalProperty<ColorProperty>("viewColor"), leafColour);
}

// A name taken by a property of another type makes the typed lookups return null; they neither
// replace it nor create a second one, and from sub the inherited property blocks creation as well.
// Callers must check for null. The untyped lookup still returns the existing property.
TEST_F(ColorPropertyTest, LookupOfAPropertyOfAnotherTypeGivesNull) {
  orv::DoubleProperty* numbers = root.getLocalProperty<orv::DoubleProperty>("viewColor");
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(root.getProperty<ColorProperty>("viewColor"), nullptr);
  EXPECT_EQ(root.getLocalProperty<ColorProperty>("viewColor"), nullptr);
  EXPECT_EQ(sub->getProperty<ColorProperty>("viewColor"), nullptr);
  EXPECT_FALSE(sub->hasLocalProperty("viewColor"));
  EXPECT_EQ(root.getProperty("viewColor"), numbers);
}

}  // namespace
