#ifndef ORVEL_GLLAYER_H
#define ORVEL_GLLAYER_H

#include <orvel/Camera.h>

#include <string>

namespace orv {

class GlGraphComposite;
class GlSceneVisitor;

// A named layer of a scene: a camera and the graph composite it draws (not owned; may be null).
class GlLayer {
 public:
  explicit GlLayer(const std::string& name);

  const std::string& getName() const { return name; }
  Camera& getCamera() { return camera; }
  const Camera& getCamera() const { return camera; }
  void setCamera(const Camera& newCamera) { camera = newCamera; }

  GlGraphComposite* getGraphComposite() const { return graphComposite; }
  void setGraphComposite(GlGraphComposite* composite) { graphComposite = composite; }

  bool isVisible() const { return visible; }
  void setVisible(bool value) { visible = value; }

  // Visits the layer, then its graph composite.
  void acceptVisitor(GlSceneVisitor* visitor);

 private:
  std::string name;
  Camera camera;
  GlGraphComposite* graphComposite = nullptr;
  bool visible = true;
};

}  // namespace orv

#endif
