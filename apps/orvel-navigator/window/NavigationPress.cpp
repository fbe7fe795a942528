/*
 * Predicts what a press would do in the level shown, entering a metanode, leaving or nothing, so
 * that a caller such as LevelZoom can decide before any press is sent. In both transitions the
 * result pairs the metanode with the graph that contains it.
 */
#include "window/NavigationPress.h"

#include "files/Hierarchy.h"

#include <orvel/GlGraphComposite.h>
#include <orvel/GlMainWidget.h>
#include <orvel/SelectedEntity.h>

#include <QMouseEvent>

#include <optional>
#include <vector>

namespace navigator {

NavigationPress NavigationPress::of(const QMouseEvent& press, orv::GlMainWidget* widget,
                                    const Hierarchy* hierarchy) {
  orv::GlGraphComposite* composite = widget->getScene()->getGlGraphComposite();
  orv::Graph* shown = composite ? composite->getInputData()->getGraph() : nullptr;
  if (!shown)
    return {};
  if (press.button() == Qt::LeftButton && press.modifiers() != Qt::ControlModifier) {
    const std::optional<QPoint> pixel = orv::GlMainWidget::pixelAt(press.position());
    if (!pixel)
      return {};
    std::vector<orv::SelectedEntity> nodes;
    std::vector<orv::SelectedEntity> edges;
    widget->pickNodesEdges(pixel->x() - 1, pixel->y() - 1, 3, 3, nodes, edges, nullptr, true,
                           false);
    // The pick may list plain nodes first; they are passed over until one with a meta-graph is
    // found.
    for (const orv::SelectedEntity& entity : nodes) {
      const orv::node candidate(entity.getComplexEntityId());
      if (shown->hasMetaGraph(candidate))
        return {Transition::Entering, candidate, shown};
    }
    return {};
  }
  const int level = hierarchy ? hierarchy->levelOf(shown) : -1;
  // A negative parent marks the outermost level, which cannot be left. The level is tested first,
  // as -1 must not become an index.
  if (level < 0 || hierarchy->levels()[static_cast<std::size_t>(level)].parent < 0)
    return {};
  const Hierarchy::Level& left = hierarchy->levels()[static_cast<std::size_t>(level)];
  return {Transition::Leaving, left.metanode,
          hierarchy->levels()[static_cast<std::size_t>(left.parent)].graph};
}

}  // namespace navigator
