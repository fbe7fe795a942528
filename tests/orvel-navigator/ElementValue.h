#ifndef ORVEL_TESTS_NAVIGATOR_ELEMENTVALUE_H
#define ORVEL_TESTS_NAVIGATOR_ELEMENTVALUE_H

#include "files/Hierarchy.h"

#include <orvel/PropertyInterface.h>
#include <orvel/ViewProperties.h>

#include <string>

inline std::string labelOf(const navigator::Hierarchy& hierarchy, orv::node n) {
  return hierarchy.root()->getProperty(orv::VIEW_LABEL)->getNodeStringValue(n);
}

inline orv::node nodeWithLabel(const navigator::Hierarchy& hierarchy, const std::string& label) {
  for (orv::node n : hierarchy.root()->nodes())
    if (labelOf(hierarchy, n) == label)
      return n;
  return orv::node();
}

inline orv::edge edgeWithEnds(const navigator::Hierarchy& hierarchy, const std::string& source,
                              const std::string& target, bool drawn) {
  orv::Graph* root = hierarchy.root();
  for (orv::edge e : root->edges()) {
    if (labelOf(hierarchy, root->source(e)) != source ||
        labelOf(hierarchy, root->target(e)) != target)
      continue;
    bool inLevel = false;
    for (const auto& level : hierarchy.levels())
      inLevel = inLevel || level.graph->contains(e);
    if (inLevel == drawn)
      return e;
  }
  return orv::edge();
}

// The text form of one view property's value on one element of a hierarchy, so that tables of
// cases can name elements and expected values as text. element is "node:<label>",
// "edge:<source>-><target>" (an edge drawn on a level, which for an edge between levels is its
// stand-in) or "root:<source>-><target>" (an edge of the root that no level draws); ends are
// named by label. The result is "absent" when the property does not exist, "no such node" or
// "no such edge" when the element is not found.
inline std::string valueAt(const navigator::Hierarchy& hierarchy, const char* property,
                           const std::string& element) {
  orv::Graph* root = hierarchy.root();
  if (!root->hasProperty(property))
    return "absent";
  orv::PropertyInterface* values = root->getProperty(property);
  const std::string kind = element.substr(0, element.find(':'));
  const std::string name = element.substr(kind.size() + 1);
  if (kind == "node") {
    const orv::node n = nodeWithLabel(hierarchy, name);
    return n.isValid() ? values->getNodeStringValue(n) : "no such node";
  }
  const std::size_t arrow = name.find("->");
  const orv::edge e =
      edgeWithEnds(hierarchy, name.substr(0, arrow), name.substr(arrow + 2), kind == "edge");
  return e.isValid() ? values->getEdgeStringValue(e) : "no such edge";
}

#endif
