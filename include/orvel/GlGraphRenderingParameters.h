#ifndef ORVEL_GLGRAPHRENDERINGPARAMETERS_H
#define ORVEL_GLGRAPHRENDERINGPARAMETERS_H

#include <orvel/Color.h>

namespace orv {

// How a graph is drawn; a plain value, copied freely.
class GlGraphRenderingParameters {
 public:
  bool isDisplayNodes() const { return displayNodes; }
  void setDisplayNodes(bool value) { displayNodes = value; }
  bool isDisplayEdges() const { return displayEdges; }
  void setDisplayEdges(bool value) { displayEdges = value; }
  bool isViewNodeLabel() const { return viewNodeLabel; }
  void setViewNodeLabel(bool value) { viewNodeLabel = value; }
  // Draw each metanode's meta-graph inside its box.
  bool isDisplayMetaNodes() const { return displayMetaNodes; }
  void setDisplayMetaNodes(bool value) { displayMetaNodes = value; }
  // Labels whose text would be smaller than this many pixels are not drawn.
  float getMinimumLabelPixelSize() const { return minimumLabelPixelSize; }
  void setMinimumLabelPixelSize(float value) { minimumLabelPixelSize = value; }
  // How deep metanode contents are drawn inside metanodes.
  unsigned int getMetaNodeDepth() const { return metaNodeDepth; }
  void setMetaNodeDepth(unsigned int value) { metaNodeDepth = value; }

 private:
  bool displayNodes = true;
  bool displayEdges = true;
  bool viewNodeLabel = true;
  bool displayMetaNodes = true;
  float minimumLabelPixelSize = 6.f;
  unsigned int metaNodeDepth = 3;
};

}  // namespace orv

#endif
