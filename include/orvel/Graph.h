#ifndef ORVEL_GRAPH_H
#define ORVEL_GRAPH_H

#include <orvel/Edge.h>
#include <orvel/Iterator.h>
#include <orvel/Node.h>
#include <orvel/Observable.h>

#include <absl/container/flat_hash_set.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv {

class PropertyInterface;

// A graph of a hierarchy. The root graph owns every node and edge; each subgraph holds a subset
// of the elements of its super graph (if n is in g, n is in g's super graph). A graph owns its
// subgraphs and its local properties and deletes them with itself; deleting a graph sends DELETE
// to its observers. Element changes are sent as MODIFICATION events (ADD_NODE, DEL_NODE, ...).
//
// A metanode is a node with a meta-graph attached; the attachment is known to every graph of the
// hierarchy and is forgotten when the meta-graph is deleted.
//
// Ids of nodes, edges and graphs are given in sequence from 0 by the root and never reused.
// Each graph's memory grows with its own elements only, not with the root's ids. Calls that
// would break the invariants (an element the graph or its super graph lacks) change nothing and
// write a warning naming the operation.
class Graph : public Observable {
 public:
  // A new, empty root graph.
  explicit Graph(const std::string& name = "");
  ~Graph() override;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  unsigned int getId() const { return id; }
  const std::string& getName() const { return name; }
  void setName(const std::string& newName) { name = newName; }

  // Hierarchy. The root's super graph is null.
  Graph* getRoot() const { return root; }
  Graph* getSuperGraph() const { return superGraph; }
  Graph* addSubGraph(const std::string& name = "");
  // Deletes sg, a direct subgraph, with all its descendants.
  void delSubGraph(Graph* sg);
  const std::vector<Graph*>& subGraphs() const { return children; }
  Iterator<Graph*>* getSubGraphs() const;
  // The first direct subgraph of that name, or null.
  Graph* getSubGraph(const std::string& name) const;
  // The first descendant (depth first) of that name, or null.
  Graph* getDescendantGraph(const std::string& name) const;
  // True when g is this graph's super graph, or its super graph's, and so on.
  bool isDescendantOf(const Graph* g) const;

  // Elements. New elements are created in the root and added to this graph and its ancestors.
  node addNode();
  // Adds n, which must belong to the super graph, to this graph.
  void addNode(const node n);
  // Removes n and its edges from this graph and its descendants; from the root, n is destroyed.
  void delNode(const node n);
  edge addEdge(const node source, const node target);
  // Adds e, which must belong to the super graph, with its ends, to this graph.
  void addEdge(const edge e);
  // Removes e from this graph and its descendants; from the root, e is destroyed.
  void delEdge(const edge e);

  bool contains(const node n) const;
  bool contains(const edge e) const;
  unsigned int numberOfNodes() const { return static_cast<unsigned int>(nodeList.size()); }
  unsigned int numberOfEdges() const { return static_cast<unsigned int>(edgeList.size()); }
  node source(const edge e) const;
  node target(const edge e) const;
  const std::pair<node, node>& ends(const edge e) const;
  // The ends of an edge of this graph, read straight from the hierarchy's incidence table
  // without the membership check of ends(): for code that walks the graph's own edges.
  const std::pair<node, node>& endsOfOwnEdge(const edge e) const { return root->edgeEnds[e.id]; }
  node opposite(const edge e, const node n) const;
  // The edges of this graph incident to n.
  std::vector<edge> incidentEdges(const node n) const;

  // In insertion order. The iterators read the live graph: finish with them before changing it.
  const std::vector<node>& nodes() const { return nodeList; }
  const std::vector<edge>& edges() const { return edgeList; }
  Iterator<node>* getNodes() const;
  Iterator<edge>* getEdges() const;

  // Metanodes.
  bool hasMetaGraph(const node n) const;
  Graph* getMetaGraph(const node n) const;
  // Attaches metaGraph (a graph of this hierarchy) to n; null detaches.
  void setMetaGraph(const node n, Graph* metaGraph);

  // Properties by name. Looking up walks the ancestry: one hash look-up per level.
  bool hasProperty(const std::string& name) const;
  bool hasLocalProperty(const std::string& name) const;
  // The visible property of that name, the graph's own when it has one; null when none.
  PropertyInterface* getProperty(const std::string& name) const;
  // Takes ownership of property; it replaces (and deletes) a local property of the same name.
  void addLocalProperty(const std::string& name, PropertyInterface* property);
  // Deletes the local property of that name.
  void delLocalProperty(const std::string& name);
  std::vector<std::string> getLocalPropertyNames() const;

  // The visible property of that name as a PROPERTY (null when it has another type), created as
  // a local property of this graph when no graph of the ancestry has one.
  template <typename PROPERTY>
  PROPERTY* getProperty(const std::string& name);
  // This graph's own property of that name, created when the graph has none.
  template <typename PROPERTY>
  PROPERTY* getLocalProperty(const std::string& name);

 private:
  Graph(Graph* superGraph, const std::string& name);
  void appendNode(const node n);
  void appendEdge(const edge e);
  // Appends to this graph and all its super graphs, the root first.
  void appendNodeFromRoot(const node n);
  void appendEdgeFromRoot(const edge e);
  void removeNodeHere(const node n);
  void removeEdgeHere(const edge e);
  void forgetMetaGraph(const Graph* metaGraph);

  Graph* root;
  Graph* superGraph;
  unsigned int id;
  std::string name;
  std::vector<Graph*> children;
  // The elements in insertion order, and, in a subgraph, the same ids hashed for contains().
  // The root holds every live element and tells them from deleted ones by id.
  std::vector<node> nodeList;
  std::vector<edge> edgeList;
  absl::flat_hash_set<unsigned int> nodeIds;
  absl::flat_hash_set<unsigned int> edgeIds;
  std::unordered_map<std::string, PropertyInterface*> localProperties;
  // Set while the graph deletes itself, so that its dying subgraphs and properties do not
  // report their removal to a graph that has already announced its own.
  bool beingDestroyed = false;

  // The edges at a node, in the order they were added, as a list threaded through the edges:
  // an edge links to the next edge at its source and the next at its target (a loop, once).
  // Two ids per node and two per edge, where a vector per node would cost a block each.
  struct IncidenceList {
    edge first, last;
  };
  struct EdgeLinks {
    edge nextAtSource, nextAtTarget;
  };
  edge& nextEdgeAt(const edge e, const node n);
  void linkEdgeAt(const edge e, const node n);
  void unlinkEdgeAt(const edge e, const node n);

  // Root only: the ends of every edge (invalid once deleted), the edges of every node and
  // whether it lives, by id, the next free ids, and the metanodes.
  std::vector<std::pair<node, node>> edgeEnds;
  std::vector<EdgeLinks> edgeLinks;
  std::vector<IncidenceList> nodeEdges;
  std::vector<bool> liveNodes;
  unsigned int nextNodeId = 0;
  unsigned int nextGraphId = 0;
  std::unordered_map<unsigned int, Graph*> metaGraphs;
};

}  // namespace orv

#include <orvel/cxx/Graph.cxx>

#endif
