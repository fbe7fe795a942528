#ifndef ORVEL_OGL_RENDER_FRAMECONTEXT_H
#define ORVEL_OGL_RENDER_FRAMECONTEXT_H

#include <orvel/BoundingBox.h>
#include <orvel/Node.h>

#include <cstddef>

namespace orv {

class Graph;
class GlGraphRenderingParameters;

// What a camera sees of the world, as a frame builder needs it.
struct FrameView {
  BoundingBox visible;
  // What the frame holds every element of: the visible box, or more when the frame is kept for
  // the camera steps after it.
  BoundingBox reach;
  double pixelsPerUnit = 1;
  double devicePixelRatio = 1;
};

// Everything a frame builder reads besides the graphs and their properties: the graph drawn, the
// settings, the view, and the node whose surroundings fade.
struct FrameContext {
  Graph* graph = nullptr;
  const GlGraphRenderingParameters* parameters = nullptr;
  // Metanodes show their content (the input data has a metanode renderer).
  bool showsContents = false;
  FrameView view;
  bool withLabels = false;
  // How deep metanode contents are drawn inside metanodes.
  unsigned int depth = 0;
  // Elements in view past which a level is drawn from its picture; 0 never uses pictures.
  std::size_t pictureThreshold = 0;
  // The graph drawn while it has a fading focus node, which is drawn whole while its
  // surroundings fade: their vertices go to ranges that the frame draws with their opacity.
  const Graph* focusGraph = nullptr;
  node focusNode;
  bool fadesSurroundings = false;
  float surroundingsOpacity = 1;
  // A node of focusGraph left out, as a picture leaves out a fading focus drawn over it.
  node leftOut;
  // The geometry is for the screen: it keeps the spans that camera steps send.
  bool keepsSpans = false;
  // Threads that may build a level's many edges at once, where no text is laid out; 0: as many
  // as the machine runs at once. The geometry is the same whatever the count.
  unsigned int buildThreads = 0;
};

}  // namespace orv

#endif
