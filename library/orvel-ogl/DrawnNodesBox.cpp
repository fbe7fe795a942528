/*
 * Computes the box of a graph's drawn nodes and hands back the stored one while its five sources
 * and their event counts are unchanged. of() observes the sources so that treatEvent() can drop
 * the box, and its pointers, when one is deleted.
 */
#include "DrawnNodesBox.h"

#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

namespace orv {

DrawnNodesBox::~DrawnNodesBox() {
  forget();
}

void DrawnNodesBox::forget() {
  for (Observable* source : sources)
    if (source)
      source->removeObserver(this);
  sources = {};
  known = false;
}

void DrawnNodesBox::treatEvent(const Event& event) {
  if (event.type() != Event::DELETE)
    return;
  // The sender is half destroyed: it is let go of without being called.
  for (Observable*& source : sources)
    if (source == event.sender())
      source = nullptr;
  forget();
}

BoundingBox DrawnNodesBox::of(Graph* graph, LayoutProperty* layout, SizeProperty* size,
                              DoubleProperty* rotation) {
  if (!graph || !layout || !size || !rotation)
    return BoundingBox();
  const std::array<Observable*, 5> read = {
      graph, layout, size, rotation, const_cast<StringProperty*>(NodeShape::shapeProperty(graph))};
  // Read before the box is computed, so a change made meanwhile leaves the stored counts behind
  // and the next call computes again. A missing shape property counts as 0.
  std::array<unsigned long long, 5> readCounts{};
  for (std::size_t i = 0; i < read.size(); ++i)
    readCounts[i] = read[i] ? read[i]->eventCount() : 0;
  if (known && read == sources && readCounts == counts)
    return box;
  // Observers move only when a source is another object; changed counts alone keep them.
  if (read != sources) {
    forget();
    for (Observable* source : read)
      if (source)
        source->addObserver(this);
    sources = read;
  }
  box = computeBoundingBox(graph, layout, size, rotation);
  counts = readCounts;
  known = true;
  return box;
}

}  // namespace orv
