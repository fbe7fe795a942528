// The host code that this library carries and exports itself, as every plug-in built against
// the host's headers does: the colour property with its container and value iterators, its
// look-up by name, the node and edge iterators, the camera copy and the vector subtraction. The
// host libraries hold the same definitions; each is a weak symbol built from the same header, so
// the dynamic linker binds every use to one copy, the host's, and the one-definition rule holds.
//
// The explicit instantiations below follow the header's "extern template" declarations, which
// keep the plug-in's other files from instantiating the templates again. An explicit
// instantiation is emitted whatever the optimiser inlines elsewhere.
#include <orvel/Camera.h>
#include <orvel/Color.h>
#include <orvel/ColorProperty.h>
#include <orvel/ColorType.h>
#include <orvel/Coord.h>
#include <orvel/Edge.h>
#include <orvel/GlSceneVisitor.h>
#include <orvel/Graph.h>
#include <orvel/GraphEltIterator.h>
#include <orvel/MutableContainer.h>
#include <orvel/Node.h>
#include <orvel/UINTIterator.h>

template class orv::MutableContainer<orv::Color>;
template class orv::IteratorVect<orv::Color>;
template class orv::IteratorHash<orv::Color>;
template class orv::AbstractProperty<orv::ColorType, orv::ColorType>;
template class orv::UINTIterator<orv::node>;
template class orv::UINTIterator<orv::edge>;
template class GraphEltIterator<orv::node>;
template class GraphEltIterator<orv::edge>;
template orv::ColorProperty* orv::Graph::getProperty<orv::ColorProperty>(const std::string&);
template orv::ColorProperty* orv::Graph::getLocalProperty<orv::ColorProperty>(const std::string&);

namespace {

// Inline functions are emitted only where they are not inlined away. Taking the subtraction's
// address, and building a default scene visitor (which needs its dispatch table, and so every
// empty visit), makes this library hold an out-of-line copy of each.

using CoordSubtraction = orv::Coord (orv::Coord::*)(const orv::Coord&) const;
[[gnu::used]] const CoordSubtraction coordSubtraction = &orv::Coord::operator-;

[[gnu::used]] orv::GlSceneVisitor* newDefaultSceneVisitor() {
  return new orv::GlSceneVisitor();
}

}  // namespace
