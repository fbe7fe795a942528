/*
 * Implements a hierarchy of graphs in which a subgraph holds a subset of its super graph's nodes
 * and edges. The root stores what is shared: edge ends, incidence lists, meta-graphs and the id
 * counters; a subgraph adds its own lists and id sets. Additions run from the root down and
 * removals from the deepest subgraphs up, and each graph sends its event once its own data is
 * updated. Node and edge ids index the root's vectors, which never shrink, so ids are not reused.
 */
#include <orvel/Graph.h>

#include <orvel/PropertyInterface.h>

#include <QDebug>

#include <algorithm>
#include <cstddef>

namespace orv {

namespace {

// Reads a live list by position, so that it stays safe (if not exhaustive) when the list
// changes under it.
template <typename T>
class ListIterator : public Iterator<T> {
 public:
  // Keeps a reference, so the graph must outlive the iterator. If a is erased from a, b, c after
  // it was read, b moves to position 0 and the next read gives c.
  explicit ListIterator(const std::vector<T>& list) : list(list) {}
  T next() override { return list[position++]; }
  bool hasNext() override { return position < list.size(); }

 private:
  const std::vector<T>& list;
  std::size_t position = 0;
};

// Holds its own copy of the list, for lists that iteration is likely to change.
template <typename T>
class SnapshotIterator : public Iterator<T> {
 public:
  explicit SnapshotIterator(std::vector<T> list) : list(std::move(list)) {}
  T next() override { return list[position++]; }
  bool hasNext() override { return position < list.size(); }

 private:
  std::vector<T> list;
  std::size_t position = 0;
};

// Keeps the order of the rest and does nothing if the value is absent; the search is linear.
template <typename T>
void eraseElement(std::vector<T>& list, const T& value) {
  auto found = std::find(list.begin(), list.end(), value);
  if (found != list.end())
    list.erase(found);
}

const std::pair<node, node>& invalidEnds() {
  // It is static because ends returns a reference, which must stay valid after the call.
  static const std::pair<node, node> ends;
  return ends;
}

}  // namespace

Graph::Graph(const std::string& name) : root(this), superGraph(nullptr), id(0), name(name) {
  nextGraphId = 1;
}

// The id is drawn from the member root, so root must be declared before id in the class. The new
// graph is not yet among its super graph's children; addSubGraph sees to that.
Graph::Graph(Graph* superGraph, const std::string& name)
    : root(superGraph->root), superGraph(superGraph), id(root->nextGraphId++), name(name) {}

Graph::~Graph() {
  // Observers are told first, while the graph still has its contents.
  notifyDestruction();
  // The flag keeps dying subgraphs from sending events through this graph.
  beingDestroyed = true;
  // Each subgraph erases itself from children as it dies, so the loop needs a copy. Subgraphs go
  // before the properties because their lookups can still climb to them.
  const std::vector<Graph*> dyingSubGraphs = children;
  for (Graph* subGraph : dyingSubGraphs)
    delete subGraph;
  std::unordered_map<std::string, PropertyInterface*> dyingProperties;
  // Swapping empties the map first, so a lookup made while a property is being deleted cannot find
  // a dead one.
  dyingProperties.swap(localProperties);
  for (auto& entry : dyingProperties)
    delete entry.second;
  if (superGraph != nullptr) {
    eraseElement(superGraph->children, this);
    if (!superGraph->beingDestroyed)
      superGraph->sendEvent(Event(*superGraph, Event::MODIFICATION, Event::DEL_SUBGRAPH, id));
  }
  // The root would otherwise keep a dangling pointer for any node whose meta-graph this was.
  if (root != this && !root->beingDestroyed)
    root->forgetMetaGraph(this);
}

Graph* Graph::addSubGraph(const std::string& subGraphName) {
  Graph* subGraph = new Graph(this, subGraphName);
  children.push_back(subGraph);
  sendEvent(Event(*this, Event::MODIFICATION, Event::ADD_SUBGRAPH, subGraph->id));
  return subGraph;
}

void Graph::delSubGraph(Graph* sg) {
  if (std::find(children.begin(), children.end(), sg) == children.end()) {
    qWarning() << "Graph::delSubGraph: the graph is not a direct subgraph of graph" << id
               << "; nothing deleted";
    return;
  }
  // The destructor takes the graph out of children and sends the event.
  delete sg;
}

Iterator<Graph*>* Graph::getSubGraphs() const {
  // The copy lets a caller delete the subgraph it has just been given and go on.
  return new SnapshotIterator<Graph*>(children);
}

Graph* Graph::getSubGraph(const std::string& subGraphName) const {
  for (Graph* subGraph : children)
    if (subGraph->name == subGraphName)
      return subGraph;
  return nullptr;
}

// Searches depth first. With children a and x, where a has its own x, the x inside a is found,
// because a is searched before its next sibling is looked at.
Graph* Graph::getDescendantGraph(const std::string& graphName) const {
  for (Graph* subGraph : children) {
    if (subGraph->name == graphName)
      return subGraph;
    if (Graph* found = subGraph->getDescendantGraph(graphName))
      return found;
  }
  return nullptr;
}

// A graph is not its own descendant, since the walk starts at its super graph.
bool Graph::isDescendantOf(const Graph* g) const {
  for (const Graph* ancestor = superGraph; ancestor != nullptr; ancestor = ancestor->superGraph)
    if (ancestor == g)
      return true;
  return false;
}

node Graph::addNode() {
  // The id and both vectors grow together, so that the id is the node's index in each. The node
  // counts as live only once appendNode has run on the root.
  const node n(root->nextNodeId++);
  root->nodeEdges.emplace_back();
  root->liveNodes.push_back(false);
  appendNodeFromRoot(n);
  return n;
}

void Graph::addNode(const node n) {
  if (contains(n))
    return;
  // Only the direct super graph is asked, and the node is added to this graph alone. The root has
  // no super graph, so it refuses a node it lacks.
  if (superGraph == nullptr || !superGraph->contains(n)) {
    qWarning() << "Graph::addNode: node" << n.id << "does not belong to the super graph of graph"
               << id << "; not added";
    return;
  }
  appendNode(n);
}

void Graph::delNode(const node n) {
  if (!contains(n)) {
    qWarning() << "Graph::delNode: node" << n.id << "does not belong to graph" << id
               << "; nothing deleted";
    return;
  }
  // Edges go first, so that no graph keeps an edge without its end. The list is a copy, which the
  // unlinking does not disturb. Super graphs keep both the node and its edges.
  for (const edge e : incidentEdges(n))
    removeEdgeHere(e);
  removeNodeHere(n);
}

edge Graph::addEdge(const node source, const node target) {
  if (!contains(source) || !contains(target)) {
    qWarning() << "Graph::addEdge: node" << source.id << "or node" << target.id
               << "does not belong to graph" << id << "; no edge added";
    return edge();
  }
  // The id is the index of the slot added next. Existing edges are not compared, so parallel edges
  // are allowed.
  const edge e(static_cast<unsigned int>(root->edgeEnds.size()));
  root->edgeEnds.emplace_back(source, target);
  root->edgeLinks.emplace_back();
  root->linkEdgeAt(e, source);
  // A loop is linked once, so that it appears once among its node's edges.
  if (target != source)
    root->linkEdgeAt(e, target);
  appendEdgeFromRoot(e);
  return e;
}

void Graph::addEdge(const edge e) {
  if (contains(e))
    return;
  if (superGraph == nullptr || !superGraph->contains(e)) {
    qWarning() << "Graph::addEdge: edge" << e.id << "does not belong to the super graph of graph"
               << id << "; not added";
    return;
  }
  const std::pair<node, node>& edgeEnds = root->edgeEnds[e.id];
  // The ends come before the edge. They need no further check, since a super graph that holds the
  // edge holds its ends.
  if (!contains(edgeEnds.first))
    appendNode(edgeEnds.first);
  if (!contains(edgeEnds.second))
    appendNode(edgeEnds.second);
  appendEdge(e);
}

void Graph::delEdge(const edge e) {
  if (!contains(e)) {
    qWarning() << "Graph::delEdge: edge" << e.id << "does not belong to graph" << id
               << "; nothing deleted";
    return;
  }
  removeEdgeHere(e);
}

bool Graph::contains(const node n) const {
  if (root == this)
    return n.id < liveNodes.size() && liveNodes[n.id];
  return nodeIds.contains(n.id);
}

bool Graph::contains(const edge e) const {
  // A removed edge keeps its slot, but its ends are reset to invalid nodes.
  if (root == this)
    return e.id < edgeEnds.size() && edgeEnds[e.id].first.isValid();
  return edgeIds.contains(e.id);
}

node Graph::source(const edge e) const {
  return ends(e).first;
}

node Graph::target(const edge e) const {
  return ends(e).second;
}

// Answers for any edge alive in the hierarchy, even one this graph lacks. The reference points
// into the root's vector, so adding an edge can invalidate it.
const std::pair<node, node>& Graph::ends(const edge e) const {
  if (!root->contains(e)) {
    qWarning() << "Graph::ends: edge" << e.id << "does not belong to the graph hierarchy";
    return invalidEnds();
  }
  return root->edgeEnds[e.id];
}

node Graph::opposite(const edge e, const node n) const {
  const std::pair<node, node>& edgeEnds = ends(e);
  // For a loop this returns n itself.
  if (n == edgeEnds.first)
    return edgeEnds.second;
  if (n == edgeEnds.second)
    return edgeEnds.first;
  qWarning() << "Graph::opposite: node" << n.id << "is not an end of edge" << e.id;
  return node();
}

std::vector<edge> Graph::incidentEdges(const node n) const {
  std::vector<edge> incident;
  if (!contains(n))
    return incident;
  // The list covers the whole hierarchy in order of creation and is filtered for this graph, so
  // the cost follows the node's degree in the root.
  for (edge e = root->nodeEdges[n.id].first; e.isValid(); e = root->nextEdgeAt(e, n))
    if (contains(e))
      incident.push_back(e);
  return incident;
}

// The caller receives a newly allocated iterator and has to delete it.
Iterator<node>* Graph::getNodes() const {
  return new ListIterator<node>(nodeList);
}

Iterator<edge>* Graph::getEdges() const {
  return new ListIterator<edge>(edgeList);
}

bool Graph::hasMetaGraph(const node n) const {
  // Meta-graphs are kept at the root, so every graph of the hierarchy gives the same answer.
  return root->metaGraphs.count(n.id) != 0;
}

Graph* Graph::getMetaGraph(const node n) const {
  auto found = root->metaGraphs.find(n.id);
  return found == root->metaGraphs.end() ? nullptr : found->second;
}

void Graph::setMetaGraph(const node n, Graph* metaGraph) {
  if (!contains(n)) {
    qWarning() << "Graph::setMetaGraph: node" << n.id << "does not belong to graph" << id
               << "; no meta-graph set";
    return;
  }
  // A dying graph clears its entries only at its own root, so a meta-graph from another hierarchy
  // would be left dangling.
  if (metaGraph != nullptr && metaGraph->root != root) {
    qWarning() << "Graph::setMetaGraph: the meta-graph of node" << n.id
               << "is not in the hierarchy of graph" << id << "; no meta-graph set";
    return;
  }
  if (metaGraph != nullptr)
    root->metaGraphs[n.id] = metaGraph;
  else
    root->metaGraphs.erase(n.id);
  sendEvent(Event(*this, Event::MODIFICATION, Event::SET_META_GRAPH, n.id));
}

bool Graph::hasProperty(const std::string& propertyName) const {
  return getProperty(propertyName) != nullptr;
}

bool Graph::hasLocalProperty(const std::string& propertyName) const {
  return localProperties.count(propertyName) != 0;
}

// The nearest graph wins: a local property hides one of the same name further up.
PropertyInterface* Graph::getProperty(const std::string& propertyName) const {
  for (const Graph* g = this; g != nullptr; g = g->superGraph) {
    auto found = g->localProperties.find(propertyName);
    if (found != g->localProperties.end())
      return found->second;
  }
  return nullptr;
}

// The graph takes ownership: it deletes the property when it is replaced, removed or when the
// graph dies.
void Graph::addLocalProperty(const std::string& propertyName, PropertyInterface* property) {
  if (property == nullptr) {
    qWarning() << "Graph::addLocalProperty: null property" << propertyName.c_str() << "ignored";
    return;
  }
  auto found = localProperties.find(propertyName);
  if (found != localProperties.end() && found->second == property)
    return;
  // One property under two names would be deleted twice.
  for (const auto& entry : localProperties) {
    if (entry.second == property) {
      qWarning() << "Graph::addLocalProperty: the property is already held as"
                 << entry.first.c_str() << "; not added as" << propertyName.c_str();
      return;
    }
  }
  PropertyInterface* replaced = nullptr;
  if (found != localProperties.end()) {
    replaced = found->second;
    // The map points to the new property before the old one is deleted, so a lookup made meanwhile
    // finds a live one.
    found->second = property;
  } else {
    localProperties.emplace(propertyName, property);
  }
  delete replaced;
  sendEvent(Event(*this, Event::MODIFICATION, Event::ADD_LOCAL_PROPERTY));
}

void Graph::delLocalProperty(const std::string& propertyName) {
  auto found = localProperties.find(propertyName);
  if (found == localProperties.end()) {
    qWarning() << "Graph::delLocalProperty: graph" << id << "holds no property"
               << propertyName.c_str();
    return;
  }
  PropertyInterface* property = found->second;
  // The entry goes before the property, for the same reason as in addLocalProperty.
  localProperties.erase(found);
  delete property;
  sendEvent(Event(*this, Event::MODIFICATION, Event::DEL_LOCAL_PROPERTY));
}

std::vector<std::string> Graph::getLocalPropertyNames() const {
  std::vector<std::string> names;
  for (const auto& entry : localProperties)
    names.push_back(entry.first);
  // The map has no stable order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Super graphs first, so that no graph ever holds an element that its super graph lacks.
void Graph::appendNodeFromRoot(const node n) {
  if (superGraph != nullptr)
    superGraph->appendNodeFromRoot(n);
  appendNode(n);
}

// The ends are already in every graph on the way, because this graph holds them.
void Graph::appendEdgeFromRoot(const edge e) {
  if (superGraph != nullptr)
    superGraph->appendEdgeFromRoot(e);
  appendEdge(e);
}

// The node must not be in this graph yet, or it would be listed twice. List and membership are
// both updated before observers hear of it.
void Graph::appendNode(const node n) {
  nodeList.push_back(n);
  if (root == this)
    liveNodes[n.id] = true;
  else
    nodeIds.insert(n.id);
  sendEvent(Event(*this, Event::MODIFICATION, Event::ADD_NODE, n.id));
}

void Graph::appendEdge(const edge e) {
  edgeList.push_back(e);
  // The root needs no set, as its contains reads the edge's ends.
  if (root != this)
    edgeIds.insert(e.id);
  sendEvent(Event(*this, Event::MODIFICATION, Event::ADD_EDGE, e.id));
}

// Subgraphs lose the node before this graph does, so no graph ever holds an element that its
// super graph lacks.
void Graph::removeNodeHere(const node n) {
  for (Graph* subGraph : children)
    if (subGraph->contains(n))
      subGraph->removeNodeHere(n);
  eraseElement(nodeList, n);
  if (root == this) {
    // Its edges are gone already, and with them its incidence list.
    liveNodes[n.id] = false;
    // Only removal from the root drops the meta-graph; a node removed from a subgraph keeps it.
    metaGraphs.erase(n.id);
  } else {
    nodeIds.erase(n.id);
  }
  sendEvent(Event(*this, Event::MODIFICATION, Event::DEL_NODE, n.id));
}

void Graph::removeEdgeHere(const edge e) {
  for (Graph* subGraph : children)
    if (subGraph->contains(e))
      subGraph->removeEdgeHere(e);
  eraseElement(edgeList, e);
  if (root == this) {
    // A copy, because the slot is cleared below. Clearing must follow the unlinking, which reads
    // the ends to choose the right link.
    const std::pair<node, node> ends = edgeEnds[e.id];
    unlinkEdgeAt(e, ends.first);
    if (ends.second != ends.first)
      unlinkEdgeAt(e, ends.second);
    edgeEnds[e.id] = std::pair<node, node>();
  } else {
    edgeIds.erase(e.id);
  }
  sendEvent(Event(*this, Event::MODIFICATION, Event::DEL_EDGE, e.id));
}

// Each edge carries one link for its source's list and one for its target's. With e0 from a to b
// and e1 from b to c, the list of b is e0, e1, joined through e0's nextAtTarget. A loop uses
// nextAtSource alone. The node must be an end of the edge, as any other is taken for the target.
edge& Graph::nextEdgeAt(const edge e, const node n) {
  return edgeEnds[e.id].first == n ? edgeLinks[e.id].nextAtSource : edgeLinks[e.id].nextAtTarget;
}

// Appending through last takes constant time and keeps the order of creation.
void Graph::linkEdgeAt(const edge e, const node n) {
  IncidenceList& list = nodeEdges[n.id];
  if (list.last.isValid())
    nextEdgeAt(list.last, n) = e;
  else
    list.first = e;
  list.last = e;
}

// The list is singly linked, so the walk has to find the predecessor. Removing e1 from e0, e1, e2
// links e0 to e2; removing e2 instead makes e1 the last.
void Graph::unlinkEdgeAt(const edge e, const node n) {
  IncidenceList& list = nodeEdges[n.id];
  edge previous;
  for (edge at = list.first; at.isValid(); previous = at, at = nextEdgeAt(at, n)) {
    if (at != e)
      continue;
    const edge next = nextEdgeAt(e, n);
    (previous.isValid() ? nextEdgeAt(previous, n) : list.first) = next;
    if (list.last == e)
      list.last = previous;
    nextEdgeAt(e, n) = edge();
    return;
  }
}

void Graph::forgetMetaGraph(const Graph* metaGraph) {
  // Nodes are collected first because erasing would upset the loop over the map; sorting gives the
  // events a fixed order.
  std::vector<unsigned int> metaNodes;
  for (const auto& entry : metaGraphs)
    if (entry.second == metaGraph)
      metaNodes.push_back(entry.first);
  std::sort(metaNodes.begin(), metaNodes.end());
  for (const unsigned int metaNode : metaNodes) {
    metaGraphs.erase(metaNode);
    sendEvent(Event(*this, Event::MODIFICATION, Event::SET_META_GRAPH, metaNode));
  }
}

}  // namespace orv
