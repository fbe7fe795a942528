/*
 * Shows the properties of a clicked node as HTML in the interactor's configuration label. The
 * interactor stacks a pan-and-zoom navigator and an event filter; on a left press the filter picks
 * the entity under the pointer, has a table built for it and hands the text to the interactor,
 * which stores it and refreshes the label if there is one. Names and values from the graph are
 * escaped before they enter the markup. The configuration label and the clicks may come in either
 * order, because the last table is kept.
 */
#include "NodePropertiesInteractor.h"

#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlMainWidget.h>
#include <orvel/Graph.h>
#include <orvel/InteractorComponent.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/PluginLister.h>
#include <orvel/PropertyInterface.h>
#include <orvel/SelectedEntity.h>
#include <orvel/ViewProperties.h>

#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

#include <optional>
#include <set>

namespace {

// Has to stay within Latin-1, since it is decoded with fromLatin1 wherever it is used.
const char* const explanation =
    "<h3>Node properties</h3>"
    "<b>Mouse left</b> on a node lists its properties here<br>"
    "<b>Mouse left</b> elsewhere clears the list";

// A value as text that wraps in a narrow panel: a break may come after each comma or semicolon,
// as in a list of coordinates, where a long value has no space.
QString wrappingValue(const std::string& value) {
  // Escaping comes first and may itself add semicolons, as in "&lt;"; the break then falls after
  // the complete entity and leaves it intact. "(1,2,3)" gets two break points, one after each
  // comma.
  QString text = QString::fromStdString(value).toHtmlEscaped();
  text.replace(QStringLiteral(","), QStringLiteral(",\u200b"));
  text.replace(QStringLiteral(";"), QStringLiteral(";\u200b"));
  return text;
}

// The node's label as a heading, its lines kept; a node without a label is named by its id.
QString headingOf(orv::Graph* graph, orv::node n) {
  const auto* labels = graph->getProperty(orv::VIEW_LABEL);
  // Trimming makes a label of blanks alone count as empty, so the id is used instead.
  const QString label =
      labels ? QString::fromStdString(labels->getNodeStringValue(n)).trimmed() : QString();
  if (label.isEmpty())
    return QObject::tr("Node %1").arg(n.id);
  // The line breaks go in after escaping, otherwise their tags would show as text.
  return label.toHtmlEscaped().replace(QChar('\n'), QStringLiteral("<br>"));
}

// The node's value of every property visible from graph, the graph's own first, as rows.
QString propertyTable(orv::Graph* graph, orv::node n) {
  // The set gives one row to a name found at several levels of the hierarchy, and sorts the rows
  // by name.
  std::set<std::string> names;
  for (orv::Graph* g = graph; g != nullptr; g = g->getSuperGraph())
    for (const std::string& name : g->getLocalPropertyNames())
      names.insert(name);
  QString rows;
  for (const std::string& name : names) {
    // The look-up starts from the displayed graph, not from the ancestor where the name was found.
    orv::PropertyInterface* property = graph->getProperty(name);
    if (!property)
      continue;
    // Both arguments are substituted in one call, so a "%2" inside a property name is not taken
    // for a placeholder.
    rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                .arg(QString::fromStdString(name).toHtmlEscaped(),
                     wrappingValue(property->getNodeStringValue(n)));
  }
  QString metanode;
  if (orv::Graph* inside = graph->getMetaGraph(n)) {
    const unsigned int nodes = inside->numberOfNodes();
    metanode = QObject::tr("<p>A metanode: its graph \"%1\" holds %2.</p>")
                   .arg(QString::fromStdString(inside->getName()).toHtmlEscaped(),
                        nodes == 1 ? QObject::tr("1 node") : QObject::tr("%1 nodes").arg(nodes));
  }
  return QObject::tr("<h4>%1</h4><p>Node %2 of \"%3\"</p>%4<table cellspacing=\"4\">%5</table>")
      .arg(headingOf(graph, n))
      .arg(n.id)
      .arg(QString::fromStdString(graph->getName()).toHtmlEscaped(), metanode, rows);
}

// Answers left presses on the view's widget with the properties of the node under the pointer.
class NodePropertiesComponent : public orv::InteractorComponent {
 public:
  explicit NodePropertiesComponent(NodePropertiesInteractor* interactor) : interactor(interactor) {}

  void viewChanged(orv::View*) override {}

  // Returning true ends Qt's handling of the event: that happens for each left press on the view,
  // on a node or not. Moves only change the cursor and pass on, as do the other buttons.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<orv::GlMainWidget*>(watched);
    if (!widget ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    orv::GlGraphComposite* composite = widget->getScene()->getGlGraphComposite();
    orv::Graph* graph = composite ? composite->getInputData()->getGraph() : nullptr;
    const std::optional<QPoint> point = orv::GlMainWidget::pixelAt(mouse->position());
    orv::SelectedEntity entity;
    // The order of the tests matters: the point is dereferenced only once known to exist, and a
    // true result guarantees the non-null graph that propertyTable needs.
    const bool onNode =
        graph && point &&
        widget->pickNodesEdges(point->x(), point->y(), entity, nullptr, true, false) &&
        entity.getEntityType() == orv::SelectedEntity::NODE_SELECTED;
    if (event->type() == QEvent::MouseMove) {
      widget->setCursor(onNode ? Qt::PointingHandCursor : Qt::ArrowCursor);
      return false;
    }
    if (mouse->button() != Qt::LeftButton)
      return false;
    // A press off any node sends an empty text, which clears the previous table.
    interactor->showProperties(onNode ? propertyTable(graph, orv::node(entity.getComplexEntityId()))
                                      : QString());
    return true;
  }

 private:
  NodePropertiesInteractor* interactor;
};

}  // namespace

NodePropertiesInteractorFactory NodePropertiesInteractorFactoryInitializer;

NodePropertiesInteractorFactory::NodePropertiesInteractorFactory() {
  orv::PluginLister::registerPlugin(this);
}

orv::Plugin* NodePropertiesInteractorFactory::createPluginObject(orv::PluginContext*) {
  return new NodePropertiesInteractor;
}

NodePropertiesInteractor::NodePropertiesInteractor()
    : orv::InteractorComposite(QIcon(":/i_nodeproperties.png"), QObject::tr("Node properties")) {}

bool NodePropertiesInteractor::isCompatible(const std::string& viewName) {
  return viewName == "Node Link Diagram view";
}

QWidget* NodePropertiesInteractor::configurationWidget() const {
  auto* label = new QLabel(QString::fromLatin1(explanation) + table);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Remembered so that showProperties can update the label in place; a later call makes the newer
  // label the one updated.
  help = label;
  return label;
}

void NodePropertiesInteractor::construct() {
  push_back(new orv::MousePanNZoomNavigator());
  push_back(new NodePropertiesComponent(this));
}

void NodePropertiesInteractor::showProperties(const QString& text) {
  // Stored even without a label, so that one created later starts with the current table.
  table = text;
  if (help)
    help->setText(QString::fromLatin1(explanation) + table);
}
