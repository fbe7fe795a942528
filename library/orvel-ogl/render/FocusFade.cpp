/*
 * Works out how strongly a focus node's surroundings show from the alpha of its colour, and lets a
 * fade step overwrite only the focus's vertices in the kept frame.
 */
#include "render/FocusFade.h"

#include "render/FrameBuilder.h"
#include "render/FrameCache.h"

#include <orvel/ColorProperty.h>
#include <orvel/Graph.h>
#include <orvel/ViewProperties.h>

#include <algorithm>

namespace orv {

namespace FocusFade {

float surroundingsOpacity(Graph* graph, node focus, float referenceAlpha) {
  // The negated comparison turns away a NaN reference as well as zero, before the division.
  if (!focus.isValid() || !(referenceAlpha > 0) || !graph->contains(focus))
    return 1;
  ColorProperty* color = graph->getProperty<ColorProperty>(VIEW_COLOR);
  if (!color)
    return 1;
  // An alpha of 64 over a reference of 128 gives 0.5.
  return std::clamp(float(color->getNodeValue(focus).getA()) / referenceAlpha, 0.f, 1.f);
}

bool isStepOfKeptFade(const FrameCache& kept, Graph* graph, node focus, float opacity,
                      const Observable* changed, node changedNode) {
  return kept.focusBody().valid && changedNode == focus &&
         changed == graph->getProperty<ColorProperty>(VIEW_COLOR) &&
         kept.wereSurroundingsFaded() == (opacity < 1);
}

bool recolorInPlace(FrameBuilder& builder, FrameCache& kept, std::size_t& uploaded) {
  FrameGeometry body, label;
  // Both parts are checked before either is written, so the body cannot change without its label.
  if (!builder.appendFocusAlone(body, label) || !kept.fits(kept.focusBody(), body) ||
      !kept.fits(kept.focusLabel(), label))
    return false;
  uploaded += kept.overwrite(kept.focusBody(), body);
  uploaded += kept.overwrite(kept.focusLabel(), label);
  return true;
}

}  // namespace FocusFade

}  // namespace orv
