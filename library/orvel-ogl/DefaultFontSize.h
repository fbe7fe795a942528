#ifndef ORVEL_OGL_DEFAULTFONTSIZE_H
#define ORVEL_OGL_DEFAULTFONTSIZE_H

namespace orv {

class DoubleProperty;
class Graph;
class SizeProperty;

// The font size of a graph's labels that set none of their own, which also scales what is drawn
// beside its edges (arrowheads, the spacing of parallel edges): the size the file gives most
// labels (the median of fontSize over a sample of the nodes), or else a share of the height of
// the typical (median) plain node. fontSize may be null.
double defaultFontSize(const Graph* graph, const DoubleProperty* fontSize,
                       const SizeProperty* size);

}  // namespace orv

#endif
