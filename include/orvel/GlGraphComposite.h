#ifndef ORVEL_GLGRAPHCOMPOSITE_H
#define ORVEL_GLGRAPHCOMPOSITE_H

#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>

namespace orv {

class GlSceneVisitor;
class Graph;

// The drawing of one graph in a layer: owns its rendering parameters and its input data.
class GlGraphComposite {
 public:
  explicit GlGraphComposite(Graph* graph, GlMetaNodeRenderer* metaNodeRenderer = nullptr);
  // The input data points into the composite's own parameters.
  GlGraphComposite(const GlGraphComposite&) = delete;
  GlGraphComposite& operator=(const GlGraphComposite&) = delete;

  GlGraphInputData* getInputData() { return &inputData; }
  const GlGraphInputData* getInputData() const { return &inputData; }
  Graph* getGraph() const { return inputData.getGraph(); }
  // Replaces the graph drawn; the parameters and the metanode renderer stay.
  void setGraph(Graph* graph);
  void setMetaNodeRenderer(GlMetaNodeRenderer* metaNodeRenderer);

  const GlGraphRenderingParameters& getRenderingParameters() const { return parameters; }
  void setRenderingParameters(const GlGraphRenderingParameters& newParameters) {
    parameters = newParameters;
  }

  // Visits this composite, then every node and every edge of the graph.
  void acceptVisitor(GlSceneVisitor* visitor);

 private:
  GlGraphRenderingParameters parameters;
  GlGraphInputData inputData;
};

}  // namespace orv

#endif
