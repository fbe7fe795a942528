#ifndef ORVEL_GLGRAPHINPUTDATA_H
#define ORVEL_GLGRAPHINPUTDATA_H

namespace orv {

class ColorProperty;
class DoubleProperty;
class GlGraphRenderingParameters;
class GlMetaNodeRenderer;
class Graph;
class LayoutProperty;
class SizeProperty;
class StringProperty;

// What the drawing of one graph reads: the graph, its rendering parameters and its view
// properties. The properties are looked up by name on each call ("viewLayout", "viewSize",
// "viewRotation", "viewColor", "viewLabel"); a missing one is created, and a property of that
// name with another type gives null. Nothing here is owned.
class GlGraphInputData {
 public:
  GlGraphInputData(Graph* graph, GlGraphRenderingParameters* parameters,
                   GlMetaNodeRenderer* metaNodeRenderer = nullptr);

  Graph* getGraph() const { return graph; }
  GlGraphRenderingParameters* getRenderingParameters() const { return parameters; }
  void setRenderingParameters(GlGraphRenderingParameters* newParameters) {
    parameters = newParameters;
  }
  // Draws metanode contents; null draws metanodes as plain nodes.
  GlMetaNodeRenderer* getMetaNodeRenderer() const { return metaNodeRenderer; }

  LayoutProperty* getElementLayout() const;
  SizeProperty* getElementSize() const;
  DoubleProperty* getElementRotation() const;
  ColorProperty* getElementColor() const;
  StringProperty* getElementLabel() const;

 private:
  Graph* graph;
  GlGraphRenderingParameters* parameters;
  GlMetaNodeRenderer* metaNodeRenderer;
};

}  // namespace orv

#endif
