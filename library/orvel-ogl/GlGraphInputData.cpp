/*
 * Bundles what drawing a graph needs and finds its view properties by name. Each getter looks its
 * property up again on every call, so no property pointer is kept here.
 */
#include <orvel/GlGraphInputData.h>

#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

namespace orv {

namespace {

template <typename PROPERTY>
PROPERTY* viewProperty(Graph* graph, const char* name) {
  // Without a graph the getters give null, which callers such as GlEdge::getBoundingBox() test
  // for.
  return graph ? graph->getProperty<PROPERTY>(name) : nullptr;
}

}  // namespace

// Only the pointers are stored: the graph, parameters and renderer belong to others and must
// outlive their use through this object.
GlGraphInputData::GlGraphInputData(Graph* graph, GlGraphRenderingParameters* parameters,
                                   GlMetaNodeRenderer* metaNodeRenderer)
    : graph(graph), parameters(parameters), metaNodeRenderer(metaNodeRenderer) {}

LayoutProperty* GlGraphInputData::getElementLayout() const {
  return viewProperty<LayoutProperty>(graph, "viewLayout");
}

SizeProperty* GlGraphInputData::getElementSize() const {
  return viewProperty<SizeProperty>(graph, "viewSize");
}

DoubleProperty* GlGraphInputData::getElementRotation() const {
  return viewProperty<DoubleProperty>(graph, "viewRotation");
}

ColorProperty* GlGraphInputData::getElementColor() const {
  return viewProperty<ColorProperty>(graph, "viewColor");
}

StringProperty* GlGraphInputData::getElementLabel() const {
  return viewProperty<StringProperty>(graph, "viewLabel");
}

}  // namespace orv
