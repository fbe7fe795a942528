/*
 * Builds small graph hierarchies and compares membership, edge order, meta-graphs, property
 * look-up and notifications with exact expected values. All tests but one share three nested
 * graphs with a single recorder attached to each, so one list holds the events of the whole
 * hierarchy in the order they arrive. Those tests set up elements, often clear that list, make a
 * call and compare what came in. An added node is reported by the root first, a deleted element by
 * the deepest graph first, and the expected lists rely on that.
 */
#include "RecordingObserver.h"
#include "WarningCatcher.h"

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>

#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using orv::edge;
using orv::Event;
using orv::Graph;
using orv::node;

namespace {

// Takes ownership of the iterator and deletes it once it is used up. The vector keeps the
// iteration order, so a comparison checks insertion order as well as content.
std::vector<node> drain(orv::Iterator<node>* it) {
  std::vector<node> result;
  while (it->hasNext())
    result.push_back(it->next());
  delete it;
  return result;
}

// root > sub > subsub, with one recorder observing all three graphs.
class GraphHierarchy : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<Graph>("root");
    sub = root->addSubGraph("sub");
    subsub = sub->addSubGraph("subsub");
    // The recorder is attached after the subgraphs exist, so building the hierarchy leaves no
    // events; graphs that a test adds later are not watched.
    for (Graph* g : {root.get(), sub, subsub})
      g->addObserver(&recorder);
  }

  Event modification(Graph* g, Event::Detail detail, unsigned int id) {
    return Event(*g, Event::MODIFICATION, detail, id);
  }

  // Owns the whole hierarchy. sub and subsub point into it and dangle once root is reset or their
  // branch is deleted.
  std::unique_ptr<Graph> root;
  Graph* sub = nullptr;
  Graph* subsub = nullptr;
  RecordingObserver recorder;
};

TEST_F(GraphHierarchy, ElementsAddedToASubgraphBelongToItsAncestorsOnly) {
  const node n0 = root->addNode();
  const node n1 = subsub->addNode();
  EXPECT_EQ(n0.id, 0u);
  EXPECT_EQ(n1.id, 1u);
  // n0 joins sub after n1 did, so sub lists {n1, n0} while root lists {n0, n1}. subsub still lacks
  // n0, so the edge created in sub reaches root but not subsub.
  sub->addNode(n0);
  const edge e0 = sub->addEdge(n1, n0);
  EXPECT_EQ(e0.id, 0u);

  EXPECT_TRUE(root->contains(n1) && sub->contains(n1) && subsub->contains(n1));
  EXPECT_TRUE(sub->contains(n0) && !subsub->contains(n0));
  EXPECT_TRUE(root->contains(e0) && sub->contains(e0) && !subsub->contains(e0));
  EXPECT_EQ(root->source(e0), n1);
  EXPECT_EQ(root->opposite(e0, n1), n0);

  // Adding an edge brings its ends along.
  subsub->addEdge(e0);
  EXPECT_TRUE(subsub->contains(n0) && subsub->contains(e0));

  // Insertion order, per graph.
  EXPECT_EQ(drain(root->getNodes()), (std::vector<node>{n0, n1}));
  EXPECT_EQ(drain(sub->getNodes()), (std::vector<node>{n1, n0}));
  EXPECT_EQ(sub->incidentEdges(n0), (std::vector<edge>{e0}));

  EXPECT_EQ(root->getDescendantGraph("subsub"), subsub);
  EXPECT_EQ(root->getSubGraph("subsub"), nullptr);
  EXPECT_TRUE(subsub->isDescendantOf(root.get()));
  EXPECT_FALSE(root->isDescendantOf(subsub));
  EXPECT_EQ(subsub->getRoot(), root.get());
}

TEST_F(GraphHierarchy, DeletionRemovesFromDescendantsIncidentEdgesFirstAndNeverReusesIds) {
  const node a = subsub->addNode();
  const node b = subsub->addNode();
  const node c = subsub->addNode();
  const edge ab = subsub->addEdge(a, b);
  subsub->addEdge(b, c);
  recorder.received.clear();

  sub->delNode(a);
  // The edge goes before its end node, and for each element the deeper graph goes first. In this
  // order no subgraph keeps an element its parent has dropped, nor an edge whose end is gone.
  EXPECT_EQ(recorder.received, (std::vector<Event>{modification(subsub, Event::DEL_EDGE, ab.id),
                                                   modification(sub, Event::DEL_EDGE, ab.id),
                                                   modification(subsub, Event::DEL_NODE, a.id),
                                                   modification(sub, Event::DEL_NODE, a.id)}));
  EXPECT_TRUE(root->contains(a) && root->contains(ab));
  EXPECT_FALSE(sub->contains(ab) || subsub->contains(a));
  EXPECT_EQ(drain(subsub->getNodes()), (std::vector<node>{b, c}));

  recorder.received.clear();
  root->delNode(c);
  EXPECT_EQ(root->numberOfEdges(), 1u);  // only a-b is left, in the root
  EXPECT_EQ(subsub->numberOfEdges(), 0u);
  EXPECT_EQ(drain(root->getNodes()), (std::vector<node>{a, b}));
  EXPECT_EQ(root->incidentEdges(b), (std::vector<edge>{ab}));
  EXPECT_EQ(recorder.received.back(), modification(root.get(), Event::DEL_NODE, c.id));

  // a, b and c had the ids 0, 1 and 2. The new node gets 3 although c is gone, so an old id cannot
  // come to mean another node.
  const node next = sub->addNode();
  EXPECT_EQ(next.id, 3u);
  // The node enters root before sub, so the last event is sub's and the one before it is root's.
  EXPECT_EQ(recorder.received.back(), modification(sub, Event::ADD_NODE, next.id));
  EXPECT_EQ(recorder.received[recorder.received.size() - 2],
            modification(root.get(), Event::ADD_NODE, next.id));
}

// The edges at a node stay in the order they were added through deletions at the front, the
// middle and the back, loops, and edges added afterwards; deleted ones are gone from the root.
TEST(Graph, KeepsEachNodesEdgesInOrderThroughDeletions) {
  Graph root;
  const node hub = root.addNode(), a = root.addNode(), b = root.addNode();
  // hub gets edges in both directions and a loop, which has hub at both ends yet is listed once.
  const edge first = root.addEdge(hub, a), loop = root.addEdge(hub, hub),
             middle = root.addEdge(b, hub), last = root.addEdge(hub, b), other = root.addEdge(a, b);
  EXPECT_EQ(root.incidentEdges(hub), (std::vector<edge>{first, loop, middle, last}));
  struct Step {
    edge deleted;
    std::vector<edge> atHub, atA, atB;
  };
  // The steps build on one another. Removing middle, which runs from b to hub, turns hub's {first,
  // loop, middle, last} into {first, loop, last} and b's {middle, last, other} into {last, other},
  // while a's list is untouched.
  for (const Step& step : std::vector<Step>{
           {middle, {first, loop, last}, {first, other}, {last, other}},
           {first, {loop, last}, {other}, {last, other}},
           {last, {loop}, {other}, {other}},
           {loop, {}, {other}, {other}},
       }) {
    SCOPED_TRACE(step.deleted.id);
    root.delEdge(step.deleted);
    EXPECT_FALSE(root.contains(step.deleted));
    EXPECT_EQ(root.incidentEdges(hub), step.atHub);
    EXPECT_EQ(root.incidentEdges(a), step.atA);
    EXPECT_EQ(root.incidentEdges(b), step.atB);
  }
  const edge again = root.addEdge(a, hub), loopAgain = root.addEdge(hub, hub);
  EXPECT_EQ(root.incidentEdges(hub), (std::vector<edge>{again, loopAgain}));
  EXPECT_EQ(root.incidentEdges(a), (std::vector<edge>{other, again}));
  // Node a still has other (to b) and again (to hub). Both go with it, which empties b's list and
  // leaves hub with the new loop.
  root.delNode(a);
  EXPECT_FALSE(root.contains(a) || root.contains(other) || root.contains(again));
  EXPECT_EQ(root.incidentEdges(hub), std::vector<edge>{loopAgain});
  EXPECT_EQ(root.incidentEdges(b), std::vector<edge>{});
  EXPECT_EQ(root.source(loopAgain), hub);
}

// A call that must be refused. operation is the text its warning has to start with; the node and
// the edge passed to call exist in the root but in neither subgraph.
struct BadCall {
  const char* name;
  const char* operation;
  std::function<void(Graph* root, Graph* sub, Graph* subsub, node inRootOnly, edge edgeInRoot)>
      call;
};

TEST_F(GraphHierarchy, BadCallsWarnAndChangeNothing) {
  Graph otherHierarchy;
  const std::vector<BadCall> cases{
      {"add to a subgraph a node its super graph lacks", "Graph::addNode",
       [](Graph*, Graph*, Graph* ss, node n, edge) { ss->addNode(n); }},
      {"add an edge between nodes the graph lacks", "Graph::addEdge",
       [](Graph*, Graph* s, Graph*, node n, edge) { s->addEdge(n, n); }},
      {"add to a subgraph an edge its super graph lacks", "Graph::addEdge",
       [](Graph*, Graph*, Graph* ss, node, edge e) { ss->addEdge(e); }},
      {"delete a node the graph lacks", "Graph::delNode",
       [](Graph*, Graph* s, Graph*, node n, edge) { s->delNode(n); }},
      {"delete an edge the graph lacks", "Graph::delEdge",
       [](Graph*, Graph* s, Graph*, node, edge e) { s->delEdge(e); }},
      {"delete a grandchild as a subgraph", "Graph::delSubGraph",
       [](Graph* r, Graph*, Graph* ss, node, edge) { r->delSubGraph(ss); }},
      {"attach a meta-graph to a node the graph lacks", "Graph::setMetaGraph",
       [](Graph*, Graph* s, Graph* ss, node n, edge) { s->setMetaGraph(n, ss); }},
      {"attach a meta-graph of another hierarchy", "Graph::setMetaGraph",
       [&otherHierarchy](Graph* r, Graph*, Graph*, node n, edge) {
         r->setMetaGraph(n, &otherHierarchy);
       }},
  };
  const node n = root->addNode();
  const node m = root->addNode();
  const edge e = root->addEdge(n, m);
  for (const BadCall& badCall : cases) {
    SCOPED_TRACE(badCall.name);
    // The cases share one hierarchy, so events and warnings are collected afresh for each. As no
    // call may change anything, the same counts hold after every case.
    recorder.received.clear();
    WarningCatcher warnings;
    badCall.call(root.get(), sub, subsub, n, e);
    ASSERT_EQ(warnings.messages().size(), 1u);
    // rfind from position 0 can match only at the start, so a result of 0 means the message begins
    // with the operation.
    EXPECT_EQ(warnings.messages()[0].rfind(badCall.operation, 0), 0u) << warnings.messages()[0];
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(root->numberOfNodes(), 2u);
    EXPECT_EQ(root->numberOfEdges(), 1u);
    EXPECT_EQ(sub->numberOfNodes() + subsub->numberOfNodes() + sub->numberOfEdges(), 0u);
    EXPECT_EQ(root->subGraphs().size(), 1u);
    EXPECT_EQ(sub->subGraphs().size(), 1u);
    EXPECT_FALSE(root->hasMetaGraph(n));
  }
}

TEST_F(GraphHierarchy, MetaGraphIsKnownEverywhereAndForgottenWithTheMetaGraph) {
  const node metaNode = sub->addNode();
  Graph* meta = root->addSubGraph("meta");
  Graph* nestedMeta = meta->addSubGraph("nested");
  recorder.received.clear();

  // The link is set through sub and reported once, by sub alone, yet the loop below reads it from
  // every level, even from subsub and meta, which do not contain metaNode.
  sub->setMetaGraph(metaNode, meta);
  EXPECT_EQ(recorder.received,
            (std::vector<Event>{modification(sub, Event::SET_META_GRAPH, metaNode.id)}));
  for (const Graph* g : {root.get(), sub, subsub, meta})
    EXPECT_EQ(g->getMetaGraph(metaNode), meta);

  // Deleting an ancestor of the meta-graph forgets it too.
  root->setMetaGraph(metaNode, nestedMeta);
  EXPECT_TRUE(sub->hasMetaGraph(metaNode));
  recorder.received.clear();
  root->delSubGraph(meta);
  EXPECT_FALSE(sub->hasMetaGraph(metaNode));
  EXPECT_EQ(sub->getMetaGraph(metaNode), nullptr);
  // The forgotten link is reported before the removal of the subgraph, whose id is 3 as the fourth
  // graph of the hierarchy. The recorder watches neither meta nor nestedMeta, so their own DELETE
  // events are absent.
  EXPECT_EQ(recorder.received,
            (std::vector<Event>{modification(root.get(), Event::SET_META_GRAPH, metaNode.id),
                                modification(root.get(), Event::DEL_SUBGRAPH, 3)}));

  sub->setMetaGraph(metaNode, subsub);
  sub->setMetaGraph(metaNode, nullptr);
  EXPECT_FALSE(root->hasMetaGraph(metaNode));
}

TEST_F(GraphHierarchy, PropertyLookUpWalksTheAncestryAndTheOwnerDeletesIt) {
  auto* rootColor = new orv::ColorProperty(root.get(), "viewColor");
  root->addLocalProperty("viewColor", rootColor);
  EXPECT_TRUE(subsub->hasProperty("viewColor"));
  EXPECT_FALSE(subsub->hasLocalProperty("viewColor"));
  EXPECT_EQ(subsub->getProperty("viewColor"), rootColor);
  EXPECT_EQ(subsub->getProperty("viewSize"), nullptr);

  // A property of the same name in sub hides the root's for sub and the graphs below it, while
  // root still finds its own.
  auto* subColor = new orv::ColorProperty(sub, "viewColor");
  sub->addLocalProperty("viewColor", subColor);
  EXPECT_EQ(subsub->getProperty("viewColor"), subColor);
  EXPECT_EQ(root->getProperty("viewColor"), rootColor);
  EXPECT_EQ(recorder.received.back(), modification(sub, Event::ADD_LOCAL_PROPERTY, UINT_MAX));

  RecordingObserver propertyWatcher;
  subColor->addObserver(&propertyWatcher);
  // Adding under a name in use deletes the old property, so subColor dangles after the next line.
  // The watcher's DELETE event shows it.
  auto* replacement = new orv::DoubleProperty(sub, "viewColor");
  sub->addLocalProperty("viewColor", replacement);
  ASSERT_EQ(propertyWatcher.received.size(), 1u);
  EXPECT_EQ(propertyWatcher.received[0].type(), Event::DELETE);
  EXPECT_EQ(sub->getProperty("viewColor"), replacement);

  sub->delLocalProperty("viewColor");
  EXPECT_EQ(subsub->getProperty("viewColor"), rootColor);
  EXPECT_EQ(sub->getLocalPropertyNames(), std::vector<std::string>{});
  EXPECT_EQ(root->getLocalPropertyNames(), std::vector<std::string>{"viewColor"});
}

TEST_F(GraphHierarchy, DeletingASubgraphNotifiesWhileItIsIntactThenItsParts) {
  const node n = sub->addNode();
  auto* color = new orv::ColorProperty(sub, "viewColor");
  sub->addLocalProperty("viewColor", color);
  color->addObserver(&recorder);
  recorder.received.clear();
  unsigned int nodesSeenAtDelete = 0;
  std::size_t subGraphsSeenAtDelete = 0;
  // Runs while the event is being delivered, the last chance to ask sub for its contents. The
  // counts of one node and one subgraph checked later show that it was still whole when it
  // announced its end.
  recorder.onEvent = [&](const Event& event) {
    if (event.type() == Event::DELETE && event.sender() == sub) {
      nodesSeenAtDelete = sub->numberOfNodes();
      subGraphsSeenAtDelete = sub->subGraphs().size();
    }
  };
  const unsigned int subId = sub->getId();
  Graph* const subAddress = sub;
  Graph* const subsubAddress = subsub;

  orv::Observable::holdObservers();  // DELETE must not wait for the release
  root->delSubGraph(sub);
  // The DELETE events of sub, subsub and the property arrive during the hold. The fourth event,
  // the root's DEL_SUBGRAPH, is a modification and comes only on release.
  EXPECT_EQ(recorder.received.size(), 3u);
  orv::Observable::unholdObservers();

  EXPECT_EQ(nodesSeenAtDelete, 1u);
  EXPECT_EQ(subGraphsSeenAtDelete, 1u);
  ASSERT_EQ(recorder.received.size(), 4u);
  EXPECT_EQ(recorder.received[0], Event(*subAddress, Event::DELETE));
  EXPECT_EQ(recorder.received[1], Event(*subsubAddress, Event::DELETE));
  EXPECT_EQ(recorder.received[2].sender(), color);
  EXPECT_EQ(recorder.received[2].type(), Event::DELETE);
  EXPECT_EQ(recorder.received[3], modification(root.get(), Event::DEL_SUBGRAPH, subId));
  EXPECT_TRUE(root->subGraphs().empty());
  EXPECT_TRUE(root->contains(n));
}

TEST_F(GraphHierarchy, DeletingTheRootSendsOneDeletePerGraphAndNothingElse) {
  root->addNode();
  recorder.received.clear();
  // Runs the root's destructor: its node and subgraphs go without DEL_NODE or DEL_SUBGRAPH events,
  // and the three graphs announce just their own end.
  root.reset();
  ASSERT_EQ(recorder.received.size(), 3u);
  for (const Event& event : recorder.received)
    EXPECT_EQ(event.type(), Event::DELETE);
}

}  // namespace
