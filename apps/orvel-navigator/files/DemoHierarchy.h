#ifndef ORVEL_NAVIGATOR_DEMOHIERARCHY_H
#define ORVEL_NAVIGATOR_DEMOHIERARCHY_H

#include "files/HierarchyDescription.h"

namespace navigator {

// The graph shown when no file is given: a software system of six subsystems, each of
// modules made of classes, some with an inner package (four levels, about four hundred
// labelled nodes coloured by subsystem), with dependencies inside and across levels. The same
// every time.
HierarchyDescription makeDemoHierarchy();

}  // namespace navigator

#endif
