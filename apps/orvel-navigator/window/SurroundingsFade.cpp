/*
 * Fades a metanode's surroundings by setting the fading focus in the view's rendering parameters,
 * from construction until end() runs. Either the view showing a graph without the metanode or the
 * destructor calls end(), whichever comes first. A valid focus member means that the fade is still
 * this object's to take back.
 */
#include "window/SurroundingsFade.h"

#include <orvel/ColorProperty.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlMainWidget.h>
#include <orvel/Graph.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/ViewProperties.h>

namespace navigator {

namespace {

// The alpha the navigation fades the metanode from; a graph without colours draws it opaque.
float alphaOf(orv::Graph* holder, orv::node metanode) {
  auto* colors = holder->hasProperty(orv::VIEW_COLOR)
                     ? dynamic_cast<orv::ColorProperty*>(holder->getProperty(orv::VIEW_COLOR))
                     : nullptr;
  return colors ? colors->getNodeValue(metanode).getA() : orv::Color().getA();
}

}  // namespace

SurroundingsFade::SurroundingsFade(orv::NodeLinkDiagramComponent* view, orv::node metanode,
                                   orv::Graph* holder)
    : widget(view->getGlMainWidget()), focus(metanode) {
  orv::GlGraphRenderingParameters* drawing = parameters();
  // With nothing to fade, the invalid focus turns the later end() from the destructor into a
  // no-op.
  if (!drawing || !holder || !holder->contains(metanode)) {
    focus = orv::node();
    return;
  }
  drawing->setFadingFocus(metanode, alphaOf(holder, metanode));
  connect(view, &orv::View::graphShown, this, [this](orv::Graph* shown) {
    if (!shown || !shown->contains(focus))
      end();
  });
}

SurroundingsFade::~SurroundingsFade() {
  end();
}

void SurroundingsFade::end() {
  if (!focus.isValid())
    return;
  orv::GlGraphRenderingParameters* drawing = parameters();
  // Only the focus set here is taken back.
  if (drawing && drawing->getFocusNode() == focus)
    drawing->clearFadingFocus();
  // Marks the fade as ended, so that a second call returns at once and leaves alone a focus set
  // since by another fade.
  focus = orv::node();
}

orv::GlGraphRenderingParameters* SurroundingsFade::parameters() const {
  // widget is a QPointer and reads null once the view's widget is destroyed, so end() can still
  // run after that.
  orv::GlGraphComposite* composite = widget ? widget->getScene()->getGlGraphComposite() : nullptr;
  return composite ? composite->getInputData()->getRenderingParameters() : nullptr;
}

}  // namespace navigator
