/*
 * Keeps the inputs for rendering a graph and leads visitors through it: the composite itself
 * first, then the nodes, then the edges.
 */
#include <orvel/GlGraphComposite.h>

#include <orvel/GlEdge.h>
#include <orvel/GlNode.h>
#include <orvel/GlSceneVisitor.h>
#include <orvel/Graph.h>

namespace orv {

GlGraphComposite::GlGraphComposite(Graph* graph, GlMetaNodeRenderer* metaNodeRenderer)
    : inputData(graph, &parameters, metaNodeRenderer) {}

// Built anew around the same parameters and renderer, so both outlast a change of graph.
void GlGraphComposite::setGraph(Graph* graph) {
  inputData = GlGraphInputData(graph, &parameters, inputData.getMetaNodeRenderer());
}

void GlGraphComposite::setMetaNodeRenderer(GlMetaNodeRenderer* metaNodeRenderer) {
  inputData = GlGraphInputData(inputData.getGraph(), &parameters, metaNodeRenderer);
}

void GlGraphComposite::acceptVisitor(GlSceneVisitor* visitor) {
  visitor->visit(this);
  Graph* graph = inputData.getGraph();
  if (!graph)
    return;
  for (node n : graph->nodes()) {
    // Lives for this one call; a visitor must not keep its address.
    GlNode glNode(n.id);
    visitor->visit(&glNode);
  }
  for (edge e : graph->edges()) {
    GlEdge glEdge(e.id);
    visitor->visit(&glEdge);
  }
}

}  // namespace orv
