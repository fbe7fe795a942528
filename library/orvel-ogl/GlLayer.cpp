/*
 * Passes a scene visitor to the layer first, then to its composite.
 */
#include <orvel/GlLayer.h>

#include <orvel/GlGraphComposite.h>
#include <orvel/GlSceneVisitor.h>

namespace orv {

GlLayer::GlLayer(const std::string& name) : name(name) {}

void GlLayer::acceptVisitor(GlSceneVisitor* visitor) {
  visitor->visit(this);
  // Without a composite, the visit ends at the layer.
  if (graphComposite)
    graphComposite->acceptVisitor(visitor);
}

}  // namespace orv
