#ifndef ORVEL_FIGUREPROPERTY_H
#define ORVEL_FIGUREPROPERTY_H

#include <orvel/AbstractProperty.h>
#include <orvel/FigureType.h>

#include <string>
#include <unordered_map>

namespace orv {

// A figure per node and per edge, and one per graph of the hierarchy: "viewFigure" is the one
// drawn (see Figure for what a figure replaces). A graph's own figure is what its level shows
// beneath its elements (a title, a background), in the coordinates of its layout. Empty by
// default.
class FigureProperty : public AbstractProperty<FigureType, FigureType> {
 public:
  explicit FigureProperty(Graph* g, std::string n = "");

  // "figure".
  std::string getTypename() const override;
  // A new FigureProperty with this one's defaults, registered in g under n (owned by the caller
  // when n is empty); null when g is null or holds a property named n of another type. Graph
  // figures are not copied.
  PropertyInterface* clonePrototype(Graph* g, const std::string& n) override;

  // The figure of graph, a graph of this property's hierarchy; empty when none was set. Setting
  // one notifies observers with AFTER_SET_GRAPH_VALUE and the graph's id.
  Figure getGraphValue(const Graph* graph) const;
  void setGraphValue(const Graph* graph, const Figure& figure);

 private:
  std::unordered_map<unsigned int, Figure> graphValues;
};

// The library holds the one instance of these templates.
extern template class MutableContainer<Figure>;
extern template class AbstractProperty<FigureType, FigureType>;

}  // namespace orv

#endif
