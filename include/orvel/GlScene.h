#ifndef ORVEL_GLSCENE_H
#define ORVEL_GLSCENE_H

#include <orvel/BoundingBox.h>
#include <orvel/Color.h>

#include <memory>
#include <string>
#include <vector>

namespace orv {

class DrawnNodesBox;
class GlGraphComposite;
class GlLayer;
class GlMetaNodeRenderer;
class Graph;

// The layers a GlMainWidget draws, back to front, and the graph composite of the scene. A
// scene always has the layer "Main", which draws the graph composite.
class GlScene {
 public:
  GlScene();
  ~GlScene();
  GlScene(const GlScene&) = delete;
  GlScene& operator=(const GlScene&) = delete;

  // A new layer drawn after the existing ones; the scene owns it.
  GlLayer* createLayer(const std::string& name);
  // The layer of that name, or null.
  GlLayer* getLayer(const std::string& name) const;
  const std::vector<std::unique_ptr<GlLayer>>& getLayers() const { return layers; }

  // The composite drawing the graph of layer "Main"; null until a graph is set.
  GlGraphComposite* getGlGraphComposite() const { return graphComposite.get(); }
  // Shows graph in layer "Main" (null shows nothing); the composite is created on first use.
  void setGraph(Graph* graph, GlMetaNodeRenderer* metaNodeRenderer = nullptr);

  // Applies the viewport, in widget pixels, to the camera of every layer, present and future.
  void setViewport(int x, int y, int width, int height);
  // The box of the nodes layer "Main" draws, with the drawing margin (empty when it draws
  // nothing): the box a metanode's drawing of the same graph is fitted to, so that the view of
  // a level and its picture inside its metanode agree. Computed again only once the graph or
  // its view properties have changed.
  BoundingBox getMainBoundingBox();
  // Frames the whole drawing of layer "Main".
  void centerScene();

  // White unless set.
  const Color& getBackgroundColor() const { return backgroundColor; }
  void setBackgroundColor(const Color& color) { backgroundColor = color; }

 private:
  std::vector<std::unique_ptr<GlLayer>> layers;
  std::unique_ptr<GlGraphComposite> graphComposite;
  std::unique_ptr<DrawnNodesBox> framedNodes;
  Color backgroundColor{255, 255, 255, 255};
  int viewport[4] = {0, 0, 1, 1};
};

}  // namespace orv

#endif
