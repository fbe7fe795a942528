#ifndef ORVEL_DEFAULTCOLORS_H
#define ORVEL_DEFAULTCOLORS_H

#include <orvel/Color.h>

namespace orv {

// The colours of what a file leaves unset, in one place: readers that write them out where a
// file sets them for some elements only, and the drawing where a property is absent, give the
// same colours.

// A node's fill by its nesting depth, so that each level reads as one family; metanodes darker.
Color defaultNodeColor(unsigned int depth, bool metanode);
// An edge's colour.
Color defaultEdgeColor();
// A node's border: a darker shade of its fill, as opaque as the fill.
Color defaultBorderColor(const Color& fill);
// Text on a fill: black on light fills and white on dark ones, opaque (the drawing fades it with
// its node).
Color readableTextColor(const Color& fill);
// Text that stands on the background rather than on a fill: edge labels, and a metanode's title
// above its box.
Color backgroundTextColor();
// The frame inside a metanode's outline that tells it from a plain node, as opaque as its fill.
Color metaNodeFrameColor(const Color& fill);

}  // namespace orv

#endif
