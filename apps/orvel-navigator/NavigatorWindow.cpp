/*
 * Builds the main window and keeps its view, interactor, graphs and path display in step. A file
 * or the demo becomes a Hierarchy that showHierarchy hands to the view, after replacing the
 * interactor and before releasing the old graphs. From then on the view's signals lead to
 * showPathOf, which refreshes the path bar and the title and emits pathChanged. The view holds
 * plain pointers to the interactor and the graph while this window owns both, so the order of
 * replacing and destroying them matters throughout.
 */
#include "NavigatorWindow.h"

#include "DemoHierarchy.h"
#include "GraphFileError.h"
#include "GraphFileFormats.h"
#include "GraphFileLoader.h"
#include "HierarchyBuilder.h"

#include <orvel/GlMainWidget.h>
#include <orvel/Interactor.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace navigator {

namespace {
const QString pathSeparator = QStringLiteral("  \u25B8  ");
}

NavigatorWindow::NavigatorWindow(QWidget* parent)
    : QMainWindow(parent),
      pathBar(new QLabel),
      problemsLabel(new QLabel),
      splitter(new QSplitter(Qt::Horizontal)) {
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  pathBar->setObjectName("pathBar");
  // Names come from graph files, so they are shown literally; by default a QLabel would render
  // text that looks like markup.
  pathBar->setTextFormat(Qt::PlainText);
  pathBar->setStyleSheet("QLabel { font-weight: bold; padding: 4px; }");
  layout->addWidget(pathBar);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);

  nodeLinkView = std::make_unique<orv::NodeLinkDiagramComponent>(splitter);
  QWidget* viewWidget = nodeLinkView->getWidget();
  viewWidget->setMinimumSize(320, 240);
  viewWidget->installEventFilter(this);
  splitter->addWidget(viewWidget);
  splitter->setStretchFactor(0, 1);
  // Either signal may arrive before a hierarchy is set; showPathOf then shows an empty path.
  connect(nodeLinkView.get(), &orv::View::graphShown, this, &NavigatorWindow::showPathOf);
  connect(nodeLinkView->getGlMainWidget(), &orv::GlMainWidget::viewDrawn, this,
          &NavigatorWindow::followDrawnGraph);

  problemsLabel->setObjectName("problems");
  problemsLabel->setStyleSheet("QLabel { color: #a00000; }");
  statusBar()->addPermanentWidget(problemsLabel);
  createMenus();
  installNavigation();
  resize(1100, 760);
}

// Members would otherwise be destroyed in reverse order of declaration, the graphs first and the
// view last, so they are released by hand here.
NavigatorWindow::~NavigatorWindow() {
  // eventFilter dereferences nodeLinkView, which is already null while reset() deletes the view,
  // so the filter has to go first.
  nodeLinkView->getWidget()->removeEventFilter(this);
  nodeLinkView->setActiveInteractor(nullptr);
  interactor.reset();
  // The view forgets its graph before the graphs go.
  nodeLinkView.reset();
  shownHierarchy.reset();
}

orv::GlMainWidget* NavigatorWindow::glWidget() const {
  return nodeLinkView->getGlMainWidget();
}

void NavigatorWindow::createMenus() {
  QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
  fileMenu->addAction(tr("&Open..."), QKeySequence::Open, this, &NavigatorWindow::chooseFile);
  fileMenu->addAction(tr("Open the &demo"), this, &NavigatorWindow::showDemo);
  fileMenu->addSeparator();
  fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
}

// Creates an interactor, makes it the view's active one and only then stores it in the member. On
// failure the member stays as it was, null for both callers, and the reason is kept in
// navigationProblem as well as shown.
void NavigatorWindow::installNavigation() {
  orv::Plugin* plugin = orv::PluginLister::getPluginObject(navigationInteractorName);
  // The cast gives null both for a missing plug-in and for one of another type; the delete then
  // frees the latter and does nothing for the former.
  auto* created = dynamic_cast<orv::Interactor*>(plugin);
  if (!created) {
    delete plugin;
    navigationProblem = tr("The navigation plug-in \"%1\" is not loaded: metanodes cannot be "
                           "entered.")
                            .arg(navigationInteractorName);
    problemsLabel->setText(navigationProblem);
    return;
  }
  // Owned from here on, so the early return below also frees it.
  std::unique_ptr<orv::Interactor> fresh(created);
  if (!fresh->isCompatible(nodeLinkView->name())) {
    navigationProblem = tr("The navigation plug-in does not work with this view.");
    problemsLabel->setText(navigationProblem);
    return;
  }
  fresh->construct();
  nodeLinkView->setActiveInteractor(fresh.get());
  interactor = std::move(fresh);
  if (!helpWidget) {
    helpWidget = interactor->configurationWidget();
    if (helpWidget) {
      helpWidget->setMaximumWidth(320);
      splitter->addWidget(helpWidget);
      // Index 1 is the help beside the view. With factor 0 against the view's 1, extra width goes
      // to the view.
      splitter->setStretchFactor(1, 0);
    }
  }
}

void NavigatorWindow::reportPluginErrors(const std::vector<orv::PluginLoadError>& errors) {
  if (errors.empty())
    return;
  QStringList lines;
  for (const auto& error : errors)
    lines << tr("Plug-in %1 failed to load: %2")
                 .arg(QString::fromStdString(error.file), QString::fromStdString(error.message));
  // setText replaces the whole label, so a navigation problem found earlier is added again to
  // survive the report.
  if (!navigationProblem.isEmpty())
    lines << navigationProblem;
  problemsLabel->setText(lines.join("  |  "));
}

QString NavigatorWindow::problemsText() const {
  return problemsLabel->text();
}

void NavigatorWindow::showHierarchy(Hierarchy hierarchy, const QString& title) {
  // The new hierarchy is held apart so that the old one stays alive until the view has switched
  // graphs.
  auto next = std::make_unique<Hierarchy>(std::move(hierarchy));
  // The previous interactor's history points into the previous graphs: replace it first.
  if (interactor) {
    // Kept until the end of this block: the view still points to the old interactor until
    // installNavigation activates the new one. If that fails, the view is given null before the
    // old one is deleted.
    std::unique_ptr<orv::Interactor> previous = std::move(interactor);
    installNavigation();
    if (!interactor)
      nodeLinkView->setActiveInteractor(nullptr);
  }
  hierarchyTitle = title;
  // A new graph starts unmoved, so resizing frames it again until the user acts.
  userMovedView = false;
  nodeLinkView->setGraph(next->top());
  // This frees the previous hierarchy, so it must follow setGraph; otherwise the view would still
  // refer to graphs that are gone.
  shownHierarchy = std::move(next);
  // Called explicitly because a graphShown emitted during setGraph would have looked up the path
  // in the old hierarchy.
  showPathOf(nodeLinkView->getGraph());
  const int levels = static_cast<int>(shownHierarchy->levels().size());
  statusBar()->showMessage(tr("%1: %2 nodes in %3 graphs. Click a metanode to enter it, "
                              "Ctrl + click to leave it.")
                               .arg(title)
                               .arg(shownHierarchy->root()->numberOfNodes())
                               .arg(levels));
}

std::optional<QString> NavigatorWindow::openFile(const QString& path) {
  try {
    // The file is loaded before showHierarchy is entered, so a GraphFileError from loading leaves
    // the window's state untouched. Other exceptions pass through to the caller.
    showHierarchy(GraphFileLoader::load(path.toStdString()), QFileInfo(path).fileName());
    return std::nullopt;
  } catch (const GraphFileError& error) {
    const QString message = QString::fromStdString(error.what());
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Cannot open the graph"), message,
                                QMessageBox::Ok, this);
    box->setObjectName("openErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    statusBar()->showMessage(message);
    return message;
  }
}

void NavigatorWindow::showDemo() {
  showHierarchy(HierarchyBuilder::build(makeDemoHierarchy(), "demo"), tr("demo"));
}

void NavigatorWindow::chooseFile() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Open a graph"), QString(),
                                                    GraphFileFormats::openDialogFilter());
  // The path is empty when the dialog is cancelled. The returned message can be ignored because
  // openFile has already shown it.
  if (!path.isEmpty())
    openFile(path);
}

bool NavigatorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != nodeLinkView->getWidget())
    return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      // Any press, wheel turn or key counts as moving the view, even a click that shifts nothing.
      userMovedView = true;
      break;
    case QEvent::Resize:
      if (!userMovedView) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        orv::GlScene* scene = glWidget()->getScene();
        // The filter runs before the widget handles the event, so the scene is given the new size
        // here before it is centred.
        scene->setViewport(0, 0, size.width(), size.height());
        scene->centerScene();
      }
      break;
    default:
      break;
  }
  // False lets the event go on to the view; this filter only observes.
  return false;
}

QString NavigatorWindow::pathText() const {
  return pathBar->text();
}

// Runs after each drawn frame, so the comparison with graphOfPath keeps an unchanged graph from
// rebuilding the path and emitting pathChanged. nodeLinkView is null while the destructor deletes
// the view.
void NavigatorWindow::followDrawnGraph() {
  if (nodeLinkView && nodeLinkView->getGraph() != graphOfPath)
    showPathOf(nodeLinkView->getGraph());
}

// Records the graph first, so that followDrawnGraph stays quiet until another one is drawn. For
// the names a and b the bar shows "a ▸ b" and the title "a / b — orvel-navigator".
void NavigatorWindow::showPathOf(orv::Graph* shown) {
  graphOfPath = shown;
  QStringList names;
  if (shownHierarchy)
    for (const std::string& name : shownHierarchy->pathTo(shown))
      names << QString::fromStdString(name);
  const QString path = names.join(pathSeparator);
  pathBar->setText(path);
  setWindowTitle(names.isEmpty() ? QStringLiteral("orvel-navigator")
                                 : names.join(QStringLiteral(" / ")) +
                                       QStringLiteral(" \u2014 orvel-navigator"));
  emit pathChanged(path);
}

}  // namespace navigator
