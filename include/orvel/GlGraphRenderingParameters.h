#ifndef ORVEL_GLGRAPHRENDERINGPARAMETERS_H
#define ORVEL_GLGRAPHRENDERINGPARAMETERS_H

#include <orvel/Color.h>
#include <orvel/Node.h>

#include <tuple>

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
  // While a metanode of the graph drawn is entered or left, the rest of that graph fades along
  // with it: every element but the focus node and its content is drawn with its alpha scaled by
  // the focus node's alpha over the reference alpha (0 to 255, the node's alpha outside
  // transitions), so that at the end of an entering, when the node's alpha is 0, only its
  // content shows, as the meta-graph's own view shows it. An invalid focus, or a reference alpha
  // of 0, fades nothing.
  node getFocusNode() const { return focusNode; }
  float getFocusReferenceAlpha() const { return focusReferenceAlpha; }
  void setFadingFocus(node focus, float referenceAlpha) {
    focusNode = focus;
    focusReferenceAlpha = referenceAlpha;
  }
  void clearFadingFocus() { setFadingFocus(node(), 0.f); }

 private:
  // Every field, in one place (declared before its use, as its type is deduced).
  auto settings() const {
    return std::tie(displayNodes, displayEdges, viewNodeLabel, displayMetaNodes,
                    minimumLabelPixelSize, metaNodeDepth, focusNode, focusReferenceAlpha);
  }

 public:
  // Every setting compared: a drawing kept between frames is kept only while they are equal.
  bool operator==(const GlGraphRenderingParameters& other) const {
    return settings() == other.settings();
  }
  bool operator!=(const GlGraphRenderingParameters& other) const { return !(*this == other); }

 private:
  bool displayNodes = true;
  bool displayEdges = true;
  bool viewNodeLabel = true;
  bool displayMetaNodes = true;
  float minimumLabelPixelSize = 6.f;
  unsigned int metaNodeDepth = 3;
  node focusNode;
  float focusReferenceAlpha = 0.f;
};

}  // namespace orv

#endif
