/*
 * Defines the property whose values are figures and instantiates the templates it rests on. It
 * also keeps figures by graph id, where a missing entry stands for an empty figure.
 */
#include <orvel/FigureProperty.h>
#include <orvel/Graph.h>

namespace orv {

template class MutableContainer<Figure>;
template class AbstractProperty<FigureType, FigureType>;

FigureProperty::FigureProperty(Graph* g, std::string n)
    : AbstractProperty<FigureType, FigureType>(g, n) {}

std::string FigureProperty::getTypename() const {
  return "figure";
}

PropertyInterface* FigureProperty::clonePrototype(Graph* g, const std::string& n) {
  return clonePrototypeAs<FigureProperty>(g, n);
}

Figure FigureProperty::getGraphValue(const Graph* graph) const {
  const auto found = graphValues.find(graph->getId());
  return found == graphValues.end() ? Figure() : found->second;
}

// Setting an empty figure erases the entry. The event goes out last, so observers told at once
// read the new value.
void FigureProperty::setGraphValue(const Graph* graph, const Figure& figure) {
  if (figure.isEmpty())
    graphValues.erase(graph->getId());
  else
    graphValues[graph->getId()] = figure;
  sendEvent(Event(*this, Event::MODIFICATION, Event::AFTER_SET_GRAPH_VALUE, graph->getId()));
}

}  // namespace orv
