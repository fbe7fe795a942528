#ifndef ORVEL_LABELRASTERLIMIT_H
#define ORVEL_LABELRASTERLIMIT_H

namespace orv {

class Graph;

// How close a view may come to a graph's drawing before its labels blur: labels are rasterised
// at a few pixel sizes up to a largest one, and a label drawn larger than that is its largest
// raster enlarged.
class LabelRasterLimit {
 public:
  // The pixels per world unit at which the largest label of graph's own drawing (its nodes' and
  // edges' labels, each at its own font size or at the graph's default one, and the texts of its
  // figures) is drawn at the largest raster size. A graph without labels is measured at its
  // default font size, the size a label of it would take.
  static double largestScale(const Graph* graph);
  // The largest pixel size labels are rasterised at.
  static double largestRasterPixelSize();
};

}  // namespace orv

#endif
