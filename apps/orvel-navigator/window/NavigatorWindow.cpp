/*
 * Shows a nested graph one level at a time and lets the user move between levels by press, key,
 * zoom, path bar or search. Events of the drawing widget pass through eventFilter first, which
 * hands them to helpers or lets them go on to the interactor in use. The helpers change the level,
 * and showPathOf then brings the title, path, status and cues in line with the graph shown. The
 * view, the interactors and the helpers hold raw pointers into the hierarchy, so replacing or
 * destroying it follows a strict order: detach, swap, show, attach again.
 */
#include "window/NavigatorWindow.h"

#include "files/DemoHierarchy.h"
#include "files/GraphFileError.h"
#include "files/GraphFileFormats.h"
#include "files/GraphFileLoader.h"
#include "files/GraphMlWriter.h"
#include "files/HierarchyBuilder.h"
#include "layout/LayoutProgress.h"
#include "window/DragPan.h"
#include "window/FindPanel.h"
#include "window/HelpPanel.h"
#include "window/LeaveKeyQueue.h"
#include "window/LevelNavigator.h"
#include "window/LevelZoom.h"
#include "window/LoadingPanel.h"
#include "window/PathBar.h"
#include "window/RecentFiles.h"
#include "window/TransitionPresses.h"
#include "window/ViewOverlay.h"
#include "window/Wording.h"
#include "window/ZoomLimits.h"

#include <orvel/GlMainWidget.h>
#include <orvel/Interactor.h>
#include <orvel/InteractorComposite.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginCategories.h>
#include <orvel/PluginLister.h>
#include <orvel/SelectedEntity.h>
#include <orvel/StringProperty.h>
#include <orvel/TransitionInputGate.h>
#include <orvel/ViewProperties.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace navigator {

namespace {

// What a frame may spend on the pictures of a scale not drawn yet: a zoom across scales keeps
// the pace of the animation (a step every 40 ms) instead of stalling while a large level is
// drawn again.
constexpr double pictureTimeBudgetMilliseconds = 6;

// Whether zooming goes through the levels; on until the user turns it off.
const char* const zoomThroughLevelsKey = "zoomThroughLevels";

// The node drawn under point of the view's widget, if any.
orv::node nodeAt(orv::GlMainWidget* widget, const QPoint& point) {
  // An invalid node stands for a miss or for a hit on something other than a node, so callers test
  // isValid() before they use the result.
  orv::SelectedEntity entity;
  if (!widget->pickNodesEdges(point.x(), point.y(), entity, nullptr, true, false) ||
      entity.getEntityType() != orv::SelectedEntity::NODE_SELECTED)
    return orv::node();
  return orv::node(entity.getComplexEntityId());
}

// The property is looked up only once it is known to exist; a graph without labels gives an empty
// string, just like a node whose label is empty.
QString labelOf(orv::Graph* graph, orv::node n) {
  if (!graph->hasProperty(orv::VIEW_LABEL))
    return QString();
  return QString::fromStdString(
      graph->getProperty<orv::StringProperty>(orv::VIEW_LABEL)->getNodeValue(n));
}

}  // namespace

// The order of the body matters. The view comes before the helpers built on its widget, and
// levelZoom, the dock and the tool bar come before createMenus, which uses all three.
// createInteractors ends by choosing a tool, which needs the overlay and the help panel. Widgets
// made without a parent get one when they are put in a layout, dock or bar.
NavigatorWindow::NavigatorWindow(QWidget* parent)
    : QMainWindow(parent),
      pathBar(new PathBar),
      findPanel(new FindPanel),
      helpPanel(new HelpPanel),
      helpDock(new QDockWidget(tr("Help"))),
      toolBar(new QToolBar(tr("Tools"))),
      toolGroup(new QActionGroup(this)),
      statusMessage(new QLabel),
      levelStatus(new QLabel),
      problemsLabel(new QLabel),
      loading(new LoadingPanel) {
  orv::TransitionInputGate::install();
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(pathBar);
  layout->addWidget(findPanel);
  layout->addWidget(loading);

  nodeLinkView = std::make_unique<orv::NodeLinkDiagramComponent>(central);
  orv::GlMainWidget* viewWidget = nodeLinkView->getGlMainWidget();
  viewWidget->setMinimumSize(200, 150);
  viewWidget->setPictureTimeBudget(pictureTimeBudgetMilliseconds);
  layout->addWidget(viewWidget, 1);
  setCentralWidget(central);
  overlay = new ViewOverlay(viewWidget);
  levelNavigator = new LevelNavigator(nodeLinkView.get(), this);
  transitionPresses = new TransitionPresses(nodeLinkView.get(), overlay, this);
  dragPan = new DragPan(viewWidget, this);
  // A pan counts as the user's own framing, so a later resize no longer centres the scene.
  connect(dragPan, &DragPan::panned, this, [this] { userMovedView = true; });
  zoomLimits = std::make_unique<ZoomLimits>(viewWidget);
  levelZoom = new LevelZoom(nodeLinkView.get(), levelNavigator, this);
  connect(levelZoom, &LevelZoom::levelEntered, this, [this](orv::Graph* entered) {
    showStatus(tr("Zoomed into %1").arg(QString::fromStdString(entered->getName())));
  });
  connect(levelZoom, &LevelZoom::levelLeft, this, [this](orv::Graph* left, orv::Graph* shown) {
    showStatus(tr("Zoomed out of %1 to %2")
                   .arg(QString::fromStdString(left->getName()),
                        QString::fromStdString(shown->getName())));
  });
  // A request that leaves no level, for instance at the outermost one, also clears the queue, so
  // that nothing left in it is tried in vain.
  connect(transitionPresses->leaveKeys(), &LeaveKeyQueue::leaveRequested, this, [this] {
    if (!leaveLevel())
      transitionPresses->leaveKeys()->clear();
  });
  // The level shown is followed in two ways: graphShown for changes the view announces, and
  // viewDrawn for those it does not. Both end in showPathOf.
  connect(nodeLinkView.get(), &orv::View::graphShown, this, &NavigatorWindow::showPathOf);
  connect(viewWidget, &orv::GlMainWidget::viewDrawn, this, &NavigatorWindow::followDrawnGraph);
  connect(pathBar, &PathBar::levelChosen, this, &NavigatorWindow::goUpToDepth);
  connect(findPanel, &FindPanel::hitChosen, this,
          [this](orv::node n, int level) { flyToNode(n, level); });
  // The view's keys are handled in eventFilter only when the drawing widget receives them, so
  // closing the find box must give the keyboard back to it.
  connect(findPanel, &FindPanel::closed, this, [this] { glWidget()->setFocus(); });

  helpDock->setObjectName("helpDock");
  helpDock->setWidget(helpPanel);
  helpDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  addDockWidget(Qt::RightDockWidgetArea, helpDock);

  toolBar->setObjectName("toolBar");
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->setIconSize(QSize(20, 20));
  addToolBar(Qt::TopToolBarArea, toolBar);

  statusMessage->setObjectName("statusMessage");
  statusMessage->setTextFormat(Qt::PlainText);
  // A long message is cut rather than widening the window.
  statusMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  levelStatus->setObjectName("levelStatus");
  levelStatus->setTextFormat(Qt::PlainText);
  problemsLabel->setObjectName("problems");
  problemsLabel->setStyleSheet("QLabel { color: #a00000; }");
  // Messages on the left stay until the next one: a menu's tips only cover them for a while.
  statusBar()->addWidget(statusMessage, 1);
  // On the right, so that messages keep the room on the left.
  statusBar()->addPermanentWidget(levelStatus);
  statusBar()->addPermanentWidget(problemsLabel);
  createMenus();
  createInteractors();
  // chooseInteractor installs the filter too, but it is not reached when the registry offers no
  // interactor; this call covers that case.
  viewWidget->installEventFilter(this);

  // Large enough for a drawing and the help, within the screen it opens on.
  const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 900);
  // Nine tenths of the screen, capped: 1920 x 1040 available gives 1280 x 860, while the fallback
  // of 1280 x 900 gives 1152 x 810, and the help dock is then asked to be 1152 / 5 = 230 wide.
  resize(std::min(1280, available.width() * 9 / 10), std::min(860, available.height() * 9 / 10));
  // The help takes a fifth of the window at most, so the view stays the largest part.
  resizeDocks({helpDock}, {std::clamp(width() / 5, 160, 260)}, Qt::Horizontal);
  viewWidget->setFocus();
}

// The steps are spelled out because members are destroyed in reverse order of declaration, which
// would delete the hierarchy before the interactors and the view that still refer to its graphs.
NavigatorWindow::~NavigatorWindow() {
  nodeLinkView->getWidget()->removeEventFilter(this);
  // The view must let go of the interactor in use before tools deletes it.
  nodeLinkView->setActiveInteractor(nullptr);
  tools.clear();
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
  QMenu* recentMenu = fileMenu->addMenu(tr("Open &recent"));
  recentMenu->setObjectName("recentMenu");
  recentFiles = new RecentFiles(recentMenu, this);
  connect(recentFiles, &RecentFiles::fileChosen, this, [this](const QString& path) {
    // The list may name a file that was moved or deleted since; such an entry is dropped here
    // instead of ending in an error box.
    if (!QFileInfo::exists(path)) {
      recentFiles->remove(path);
      showStatus(tr("%1 no longer exists; it is taken off the list").arg(path));
      return;
    }
    openFile(path);
  });
  fileMenu->addAction(tr("Open the &demo"), this, &NavigatorWindow::showDemo);
  QAction* saveAs = fileMenu->addAction(tr("Save &as..."), QKeySequence::SaveAs, this,
                                        &NavigatorWindow::chooseSaveFile);
  saveAs->setObjectName("saveAsAction");
  fileMenu->addSeparator();
  fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* navigateMenu = menuBar()->addMenu(tr("&Navigate"));
  QAction* find = navigateMenu->addAction(tr("&Find and fly..."), QKeySequence::Find, this,
                                          &NavigatorWindow::openFind);
  find->setObjectName("findAction");
  // The keys of these belong to the view (they act only while it has the keyboard); the menu
  // shows them after a tab.
  navigateMenu->addAction(tr("Go &up one level\tEscape"), this, &NavigatorWindow::leaveLevel);
  navigateMenu->addAction(tr("Go &inside the metanode under the pointer\tEnter"), this,
                          &NavigatorWindow::enterUnderPointer);
  navigateMenu->addAction(tr("Fit the &level in the view\tHome"), this, &NavigatorWindow::fitLevel);

  QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
  // The action belongs to the dock and follows its visibility, so closing the dock by its own
  // button also unchecks the menu entry.
  QAction* helpToggle = helpDock->toggleViewAction();
  helpToggle->setText(tr("&Help panel"));
  viewMenu->addAction(helpToggle);
  viewMenu->addAction(toolBar->toggleViewAction());
  viewMenu->addSeparator();
  QAction* zoomThroughLevelsAction = viewMenu->addAction(tr("&Zoom through levels"));
  zoomThroughLevelsAction->setObjectName("zoomThroughLevelsAction");
  zoomThroughLevelsAction->setCheckable(true);
  zoomThroughLevelsAction->setToolTip(
      tr("Zooming in past a metanode goes inside it; zooming out of a level shown whole leaves "
         "it"));
  const bool zoomThrough = QSettings().value(zoomThroughLevelsKey, true).toBool();
  // The stored choice is applied before toggled is connected. Otherwise restoring it could run
  // setZoomThroughLevels, which writes the setting back and puts a message in the status bar.
  zoomThroughLevelsAction->setChecked(zoomThrough);
  levelZoom->setEnabled(zoomThrough);
  connect(zoomThroughLevelsAction, &QAction::toggled, this, &NavigatorWindow::setZoomThroughLevels);
  // The menu and the help panel share one action, so its checked state cannot differ between them.
  helpPanel->addOption(zoomThroughLevelsAction);
}

void NavigatorWindow::setZoomThroughLevels(bool on) {
  levelZoom->setEnabled(on);
  QSettings().setValue(zoomThroughLevelsKey, on);
  showStatus(on ? tr("Zooming goes through the levels") : tr("Zooming stays in the level shown"));
}

// Finds the pan-and-zoom component inside the navigation and lets levelZoom deliver the event with
// it. False means the event is not taken and goes on to the interactor as usual; that is also the
// answer when another tool is in use or the navigation has no such component.
bool NavigatorWindow::zoomThroughLevels(QEvent& event) {
  auto* composite = dynamic_cast<orv::InteractorComposite*>(navigation);
  if (!composite || activeTool != navigation)
    return false;
  for (orv::InteractorComponent* component : composite->components())
    if (const auto* zoomer = dynamic_cast<const orv::MousePanNZoomNavigator*>(component))
      return levelZoom->deliver(event, *zoomer);
  return false;
}

// Builds a fresh set of interactors and their tool bar actions, then chooses one. It runs at start
// and again for each new hierarchy, so it must first undo what the previous run left behind.
void NavigatorWindow::createInteractors() {
  const std::string viewName = nodeLinkView->name();
  std::vector<std::unique_ptr<orv::Interactor>> created;
  for (const std::string& name : orv::PluginLister::availablePlugins(orv::INTERACTOR_CATEGORY)) {
    std::unique_ptr<orv::Plugin> plugin(orv::PluginLister::getPluginObject(name));
    auto* interactor = dynamic_cast<orv::Interactor*>(plugin.get());
    if (!interactor || !interactor->isCompatible(viewName))
      continue;
    // Ownership passes from plugin to created, both holding the same object. Until here plugin
    // owns it, so one that is no interactor or does not suit the view is deleted by the continue
    // above.
    plugin.release();
    interactor->construct();
    created.emplace_back(interactor);
  }
  // Higher priority first; the registry's order (by name) among equals.
  std::stable_sort(created.begin(), created.end(),
                   [](const auto& a, const auto& b) { return a->priority() > b->priority(); });

  // The view and the two raw pointers must drop the old interactors before tools is overwritten
  // below, since that assignment deletes them.
  nodeLinkView->setActiveInteractor(nullptr);
  activeTool = nullptr;
  navigation = nullptr;
  toolBar->clear();
  // Clearing the tool bar only takes the actions off it. They are children of toolGroup and would
  // pile up there with each rebuild if they were not deleted.
  qDeleteAll(toolGroup->actions());
  toolActions.clear();
  tools = std::move(created);
  for (const auto& interactor : tools) {
    if (interactor->name() == navigationInteractorName)
      navigation = interactor.get();
    // The tool bar's own action, named after the interactor's text as a user reads it.
    const QAction* own = interactor->action();
    // A QAction whose parent is an action group joins that group. The group is exclusive by
    // default, so checking one tool unchecks the one before.
    auto* action = new QAction(own->icon(), Wording::toolName(own->text()), toolGroup);
    action->setCheckable(true);
    action->setToolTip(action->text());
    toolBar->addAction(action);
    toolActions.push_back(action);
    orv::Interactor* chosen = interactor.get();
    // Connected to triggered, which setChecked does not emit, so chooseInteractor can check the
    // action without being called again. The captured pointer stays valid because the action is
    // deleted before its interactor at the next rebuild.
    connect(action, &QAction::triggered, this, [this, chosen] { chooseInteractor(chosen); });
  }
  navigationProblem.clear();
  if (!navigation)
    navigationProblem = tr("The navigation plug-in \"%1\" is not loaded: metanodes cannot be "
                           "entered.")
                            .arg(navigationInteractorName);
  // The navigation wins whatever its priority; without it the first of the sorted tools is taken,
  // and with no tools at all the help is told there is no interactor.
  if (orv::Interactor* first = navigation ? navigation : tools.empty() ? nullptr : tools[0].get())
    chooseInteractor(first);
  else
    helpPanel->setInteractorHelp(nullptr, false);
  toolBar->setVisible(!tools.empty());
  if (!navigationProblem.isEmpty())
    problemsLabel->setText(navigationProblem);
}

void NavigatorWindow::chooseInteractor(orv::Interactor* interactor) {
  // An interactor that is not in tools is ignored. The position found also serves as the index
  // into toolActions, which holds its actions in the same order.
  const auto tool = std::find_if(tools.begin(), tools.end(),
                                 [&](const auto& offered) { return offered.get() == interactor; });
  if (tool == tools.end())
    return;
  nodeLinkView->setActiveInteractor(interactor);
  activeTool = interactor;
  toolActions[static_cast<std::size_t>(tool - tools.begin())]->setChecked(true);
  helpPanel->setInteractorHelp(interactor->configurationWidget(), interactor == navigation);
  // The window sees the view's events before the interactor's components do.
  glWidget()->removeEventFilter(this);
  // Qt asks the filter installed last first, so the window has to install itself again after
  // setActiveInteractor to stay ahead of the new interactor's components.
  glWidget()->installEventFilter(this);
  overlay->setHovered(orv::node());
}

// Ways of moving that do not come from a tool, such as the menu, the path bar and the search, call
// this first. It switches tools silently if needed, and when there is no navigation it puts the
// reason in the status bar and returns false.
bool NavigatorWindow::useNavigation() {
  if (!navigation) {
    showStatus(navigationProblem);
    return false;
  }
  if (activeTool != navigation)
    chooseInteractor(navigation);
  return true;
}

// The label holds one text, so the message createInteractors may have put there is added to the
// new lines again; setting only the plug-in errors would lose it.
void NavigatorWindow::reportPluginErrors(const std::vector<orv::PluginLoadError>& errors) {
  if (errors.empty())
    return;
  QStringList lines;
  for (const auto& error : errors)
    lines << tr("Plug-in %1 failed to load: %2")
                 .arg(QString::fromStdString(error.file), QString::fromStdString(error.message));
  if (!navigationProblem.isEmpty())
    lines << navigationProblem;
  problemsLabel->setText(lines.join("  |  "));
}

QString NavigatorWindow::problemsText() const {
  return problemsLabel->text();
}

// Replaces the hierarchy in an order that leaves no pointer into a deleted one: new interactors,
// helpers detached, new hierarchy stored, view switched, old hierarchy deleted, helpers attached
// to the new one.
void NavigatorWindow::showHierarchy(Hierarchy hierarchy, const QString& title) {
  auto next = std::make_unique<Hierarchy>(std::move(hierarchy));
  // The interactors' histories point into the previous graphs: fresh ones come first.
  orv::Interactor* previousTool = activeTool;
  // The name is copied because createInteractors deletes the tool itself. The new tool of the same
  // name is chosen again; if there is none, the choice made by createInteractors stands.
  std::string previousName = previousTool ? previousTool->name() : std::string();
  createInteractors();
  for (const auto& tool : tools)
    if (tool->name() == previousName)
      chooseInteractor(tool.get());
  hierarchyTitle = title;
  userMovedView = false;
  overlay->setFound(orv::node());
  overlay->setHovered(orv::node());
  // The helpers hold plain pointers to the hierarchy, so they are cleared before it is swapped and
  // get the new one only once the view shows its top.
  levelNavigator->setHierarchy(nullptr);
  levelZoom->setHierarchy(nullptr);
  transitionPresses->setHierarchy(nullptr);
  findPanel->setHierarchy(nullptr);
  // The new hierarchy is in place before the view shows its top, so that the path and the
  // status name it before the first drawing; the previous one goes once no longer shown.
  std::unique_ptr<Hierarchy> previous = std::exchange(shownHierarchy, std::move(next));
  nodeLinkView->setGraph(shownHierarchy->top());
  previous.reset();
  levelNavigator->setHierarchy(shownHierarchy.get());
  levelZoom->setHierarchy(shownHierarchy.get());
  transitionPresses->setHierarchy(shownHierarchy.get());
  findPanel->setHierarchy(shownHierarchy.get());
  // The find panel got its hierarchy only after setGraph, so the path is shown once more to pass
  // it the current level along with the rest.
  showPathOf(nodeLinkView->getGraph());
}

std::optional<QString> NavigatorWindow::openFile(const QString& path) {
  return openFile(path, {});
}

std::optional<QString> NavigatorWindow::showAndOpenFile(const QString& path) {
  return openFile(path, [this] { show(); });
}

// Both public ways of opening end here. The result is empty on success and otherwise the message
// shown to the user; meanwhile may be empty and is handed to the loading panel.
std::optional<QString> NavigatorWindow::openFile(const QString& path,
                                                 const std::function<void()>& meanwhile) {
  const QString name = QFileInfo(path).fileName();
  // The window keeps answering during a load, so the user can ask for a second file before the
  // first is done; that request is refused rather than nested in the first.
  if (loading->isLoading()) {
    const QString message = tr("%1 is not opened: another file is still being opened (cancel "
                               "it first)")
                                .arg(name);
    showStatus(message);
    return message;
  }
  try {
    // The hierarchy is complete before showHierarchy touches anything, so a cancel or an error
    // thrown here leaves the current graph as it was. The path is copied into the loader's
    // function instead of being referred to.
    Hierarchy loaded = loading->run(
        name, [file = path.toStdString()] { return GraphFileLoader::load(file); }, meanwhile);
    showHierarchy(std::move(loaded), name);
    recentFiles->add(path);
    showStatus(tr("Opened %1").arg(name));
    return std::nullopt;
  } catch (const LayoutCancelled&) {
    // Cancelling is the user's own choice, so no box appears, but the message is still returned
    // because the file is not the one shown.
    const QString message = tr("Opening %1 was cancelled; the graph shown stays").arg(name);
    showStatus(message);
    return message;
  } catch (const GraphFileError& error) {
    const QString message = QString::fromStdString(error.what());
    // open() does not wait for an answer, so the function returns while the box is still up. That
    // is why the box lives on the heap and deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Cannot open the graph"), message,
                                QMessageBox::Ok, this);
    box->setObjectName("openErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    showStatus(message);
    return message;
  }
}

void NavigatorWindow::showDemo() {
  // Graphviz serves one thread at a time, and the file being opened would replace the demo.
  if (loading->isLoading()) {
    showStatus(
        tr("The demo is not shown: a file is still being opened (cancel "
           "it first)"));
    return;
  }
  showHierarchy(HierarchyBuilder::build(makeDemoHierarchy(), "demo"), tr("demo"));
  showStatus(tr("Showing the demo hierarchy"));
}

std::optional<QString> NavigatorWindow::saveFile(const QString& path) {
  try {
    // Having nothing to save is thrown as a GraphFileError so that it takes the same path as a
    // failed write: box, status message and returned text.
    if (!shownHierarchy)
      throw GraphFileError(path.toStdString(), 0, "there is no graph to save");
    GraphMlWriter::write(*shownHierarchy, path.toStdString());
    showStatus(tr("Saved as %1").arg(path));
    return std::nullopt;
  } catch (const GraphFileError& error) {
    const QString message = QString::fromStdString(error.what());
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Cannot save the graph"), message,
                                QMessageBox::Ok, this);
    box->setObjectName("saveErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    showStatus(message);
    return message;
  }
}

void NavigatorWindow::chooseSaveFile() {
  // Only the last suffix is replaced: plan.v2.dot suggests plan.v2.graphml, and the title demo
  // suggests demo.graphml.
  const QString suggested = QFileInfo(hierarchyTitle).completeBaseName() + ".graphml";
  // A cancelled dialog gives an empty path, and then nothing is written.
  const QString path = QFileDialog::getSaveFileName(this, tr("Save as GraphML"), suggested,
                                                    tr("GraphML (*.graphml)"));
  if (!path.isEmpty())
    saveFile(path);
}

void NavigatorWindow::chooseFile() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Open a graph"), QString(),
                                                    GraphFileFormats::openDialogFilter());
  if (!path.isEmpty())
    openFile(path);
}

// Returning true ends the event here; false lets it go on to the interactor and the widget. The
// order is part of the behaviour: a drag pan comes first, then the zoom limits, and only what both
// leave alone reaches the cases below.
bool NavigatorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != glWidget())
    return QMainWindow::eventFilter(watched, event);
  if (dragPan->handle(*event))
    return true;
  // A zoom that zoomLimits takes is finished here and does not reach zoomThroughLevels, so it
  // cannot also change the level.
  if (ZoomLimits::isZoom(*event) && zoomLimits->deliver(*event)) {
    userMovedView = true;
    return true;
  }
  switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::NativeGesture:
      userMovedView = true;
      return zoomThroughLevels(*event);
    case QEvent::KeyPress:
      return handleViewKey(*static_cast<QKeyEvent*>(event));
    // With another tool in use the press is not taken and reaches that tool unchanged.
    case QEvent::MouseButtonPress:
      // The navigation's transitions get the viewer's look around them.
      return activeTool && activeTool == navigation &&
             transitionPresses->deliver(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
      showHover(orv::GlMainWidget::pixelAt(static_cast<QMouseEvent*>(event)->position()));
      break;
    case QEvent::Leave:
      // The window system also reports a leaving when the pointer is warped or grabbed while it
      // stays over the view; the outline goes only when the pointer has really gone.
      if (!glWidget()->rect().contains(glWidget()->mapFromGlobal(QCursor::pos())))
        overlay->setHovered(orv::node());
      break;
    case QEvent::ToolTip:
      // During a transition the tooltip is hidden and the event is used up, so nothing is picked
      // in a view that is changing.
      if (transitionUnderWay()) {
        QToolTip::hideText();
        return true;
      }
      return showToolTip(*static_cast<QHelpEvent*>(event));
    case QEvent::Resize:
      // The filter runs before the widget handles its own resize, so the scene is given the new
      // size here before it is centred. The event then goes on to the widget as usual.
      if (!userMovedView) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        orv::GlScene* scene = glWidget()->getScene();
        scene->setViewport(0, 0, size.width(), size.height());
        scene->centerScene();
      }
      break;
    default:
      break;
  }
  return false;
}

// Returns true when the key is done with; with false it goes on to the interactor.
bool NavigatorWindow::handleViewKey(QKeyEvent& key) {
  // The key is used up even when no level could be left, as at the outermost one, where leaveLevel
  // has told the user why.
  if (LeaveKeyQueue::isLeaveKey(key)) {
    leaveLevel();
    return true;
  }
  // Keys of the numeric pad carry a modifier of their own. Without removing it, Enter on the pad
  // would not count as plain and would not enter a metanode.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool plain = modifiers == Qt::NoModifier;
  switch (key.key()) {
    case Qt::Key_Home:
    case Qt::Key_F:
      // F with Ctrl, for instance, is passed on instead of fitting the level.
      if (!plain)
        return false;
      fitLevel();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!plain)
        return false;
      enterUnderPointer();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Passed on to the pan-and-zoom component, which moves the view.
      userMovedView = true;
      return false;
    // These keys are not tested for modifiers, since on many keyboards plus is typed with Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
      userMovedView = true;
      return zoomThroughLevels(key);
    default:
      return false;
  }
}

// Used by the Escape key, the menu and the queue of leave keys. The outermost level is checked
// here because it has no metanode to leave, and the user is told so.
bool NavigatorWindow::leaveLevel() {
  if (!shownHierarchy || !useNavigation())
    return false;
  if (nodeLinkView->getGraph() == shownHierarchy->top()) {
    showStatus(tr("This is the outermost level already."));
    return false;
  }
  return levelNavigator->leaveLevel();
}

void NavigatorWindow::fitLevel() {
  // Asking for a fit gives the framing back to the window, so later resizes centre the scene again
  // until the user next moves it.
  userMovedView = false;
  if (levelNavigator->framesLevel())
    return;
  transitionPresses->clearCues();
  levelNavigator->fitLevel();
}

void NavigatorWindow::enterUnderPointer() {
  if (!shownHierarchy || !useNavigation())
    return;
  // A key or a menu entry carries no pointer position, so the cursor is asked and mapped to the
  // widget. It may lie outside the view, and then nothing is picked.
  const QPoint point = glWidget()->mapFromGlobal(QCursor::pos());
  orv::Graph* shown = nodeLinkView->getGraph();
  const orv::node under =
      glWidget()->rect().contains(point) ? nodeAt(glWidget(), point) : orv::node();
  if (!under.isValid() || !shown->hasMetaGraph(under)) {
    showStatus(tr("Point at a metanode to go inside it with Enter."));
    return;
  }
  levelNavigator->enterAt(point);
}

void NavigatorWindow::goUpToDepth(int depth) {
  if (!shownHierarchy || !useNavigation())
    return;
  // The chain holds indices into levels(), one for each step from the outermost level to the one
  // shown. With a chain of 0, 3, 7, depth 1 goes up to levels()[3].
  const std::vector<int> chain =
      shownHierarchy->chainTo(shownHierarchy->levelOf(nodeLinkView->getGraph()));
  // Must come before the cast to an unsigned index below; a depth outside the chain is ignored.
  if (depth < 0 || depth >= static_cast<int>(chain.size()))
    return;
  levelNavigator->goUpTo(shownHierarchy->levels()[static_cast<std::size_t>(chain[depth])].graph);
}

// Returns the reason when the flight fails. Node n belongs to the graph of the given level, so it
// is ringed and its label read only after flyTo has succeeded.
std::optional<QString> NavigatorWindow::flyToNode(orv::node n, int level) {
  if (!shownHierarchy || !useNavigation())
    return navigationProblem;
  // The call often comes from the find box; the view needs the keyboard for its keys to work after
  // the flight.
  glWidget()->setFocus();
  transitionPresses->clearCues();
  if (auto error = levelNavigator->flyTo(level)) {
    showStatus(tr("Cannot fly there: %1.").arg(*error));
    return error;
  }
  overlay->ringOnceShown(n);
  // simplified() folds line breaks and runs of spaces so that the label fits on one line. Both
  // texts are filled in by one arg call, so a label that contains %2 is left as it is.
  showStatus(tr("Found \"%1\" in %2")
                 .arg(labelOf(nodeLinkView->getGraph(), n).simplified(), pathBar->text()));
  return std::nullopt;
}

void NavigatorWindow::openFind() {
  if (shownHierarchy)
    findPanel->open();
}

std::optional<QString> NavigatorWindow::findAndFly(const QString& text) {
  if (!shownHierarchy)
    return tr("there is no graph to search");
  // The hit is a copy of its own, so hiding the panel on the next line does not affect it.
  const std::optional<LabelIndex::Entry> hit = findPanel->showHitsOf(text);
  findPanel->hide();
  if (!hit)
    return tr("no label holds \"%1\"").arg(text);
  return flyToNode(hit->n, hit->level);
}

bool NavigatorWindow::transitionUnderWay() const {
  return orv::TransitionInputGate::isTransitionRunning() ||
         transitionPresses->isStartingTransition();
}

void NavigatorWindow::showHover(const std::optional<QPoint>& point) {
  orv::Graph* shown = nodeLinkView->getGraph();
  // The outline tells that a click enters: only the navigation's clicks do.
  if (!shown || !point || transitionUnderWay() || activeTool != navigation) {
    overlay->setHovered(orv::node());
    return;
  }
  const orv::node under = nodeAt(glWidget(), *point);
  // An ordinary node gets no outline, because a click on it enters nothing; passing an invalid
  // node takes away the outline shown before.
  overlay->setHovered(under.isValid() && shown->hasMetaGraph(under) ? under : orv::node());
}

// Returns true in each case, so no other tooltip handling follows. The label is escaped before its
// line breaks become tags; the other way round, the tags would be escaped too and appear as text.
bool NavigatorWindow::showToolTip(const QHelpEvent& help) {
  orv::Graph* shown = nodeLinkView->getGraph();
  const orv::node under = shown ? nodeAt(glWidget(), help.pos()) : orv::node();
  if (!under.isValid()) {
    QToolTip::hideText();
    return true;
  }
  // The label's own lines, each line as it is.
  QString text = QStringLiteral("<b>%1</b>")
                     .arg(labelOf(shown, under)
                              .trimmed()
                              .toHtmlEscaped()
                              .replace(QChar('\n'), QStringLiteral("<br>")));
  // An ordinary node has no graph inside, and its tooltip is the label alone.
  if (orv::Graph* inside = shown->getMetaGraph(under)) {
    const Hierarchy::Contents below =
        shownHierarchy ? shownHierarchy->contentsBelow(shownHierarchy->levelOf(inside))
                       : Hierarchy::Contents();
    // The counts cover the metanode's own graph and all levels below it: 5 nodes inside, with 12
    // more in 2 levels below, make 17 nodes in 3 levels.
    const unsigned int nodes = inside->numberOfNodes() + below.nodes;
    const int levels = below.depth + 1;
    text += QStringLiteral("<br>") +
            (nodes == 0 ? tr("an empty metanode")
                        : tr("a metanode: %1 inside, in %2")
                              .arg(Wording::count(nodes, tr("node"), tr("nodes")),
                                   Wording::count(levels, tr("level"), tr("levels"))));
  }
  QToolTip::showText(help.globalPos(), text, glWidget());
  return true;
}

void NavigatorWindow::showStatus(const QString& message) {
  statusMessage->setText(message);
}

QString NavigatorWindow::statusText() const {
  return statusMessage->text();
}

QString NavigatorWindow::pathText() const {
  return pathBar->text();
}

QString NavigatorWindow::levelStatusText() const {
  return levelStatus->text();
}

void NavigatorWindow::followDrawnGraph() {
  // Runs for each drawn frame, so the comparison keeps showPathOf, which goes through all nodes of
  // the level, for real changes. The view is tested because its pointer is already null while the
  // destructor deletes it.
  if (nodeLinkView && nodeLinkView->getGraph() != graphOfPath)
    showPathOf(nodeLinkView->getGraph());
}

// Brings everything that depends on the level up to date. It may be called repeatedly with the
// same graph, so the user's framing is forgotten only when the graph differs from the last one.
void NavigatorWindow::showPathOf(orv::Graph* shown) {
  // A new level is framed whole by the navigation: resizing frames it again.
  if (shown != graphOfPath)
    userMovedView = false;
  graphOfPath = shown;
  QStringList names;
  if (shownHierarchy)
    for (const std::string& name : shownHierarchy->pathTo(shown))
      names << QString::fromStdString(name);
  pathBar->setPath(names);
  // The title names the file (or the demo), whatever its outermost graph is called inside, then
  // the levels entered.
  QStringList titled = names;
  // With the path root, A, B and the file plan.gml, the title starts with plan.gml / A / B, while
  // the path bar keeps root.
  if (!titled.isEmpty() && !hierarchyTitle.isEmpty())
    titled.front() = hierarchyTitle;
  setWindowTitle(titled.isEmpty() ? QStringLiteral("orvel-navigator")
                                  : titled.join(QStringLiteral(" / ")) +
                                        QStringLiteral(" \u2014 orvel-navigator"));
  showLevelStatus(shown);
  zoomLimits->levelShown();
  // Without a hierarchy there is no level to name, and -1 says so.
  findPanel->setCurrentLevel(shownHierarchy ? shownHierarchy->levelOf(shown) : -1);
  overlay->setHovered(orv::node());
  const bool inner = shownHierarchy && shown && shown != shownHierarchy->top();
  // A graph with nodes, or no graph at all, gives an empty text, which replaces the message of an
  // empty level shown before.
  overlay->setMessage(shown && shown->numberOfNodes() == 0
                          ? (inner ? tr("This metanode is empty.") : tr("This graph is empty."))
                          : QString());
  // Emitted last, so that a receiver finds the title, path and status already updated.
  emit pathChanged(pathText());
}

void NavigatorWindow::showLevelStatus(orv::Graph* shown) {
  if (!shown || !shownHierarchy) {
    levelStatus->clear();
    return;
  }
  unsigned int metanodes = 0;
  for (orv::node n : shown->nodes())
    metanodes += shown->hasMetaGraph(n) ? 1 : 0;
  const int level = shownHierarchy->levelOf(shown);
  // The chain includes the level shown, so the outermost level counts as 1 and a metanode's graph
  // directly inside it as 2.
  const int depth = static_cast<int>(shownHierarchy->chainTo(level).size());
  const Hierarchy::Contents below = shownHierarchy->contentsBelow(level);
  // The depth is filled in first, then the four texts in a single call, so a percent sign with a
  // digit in a graph's name is not taken for a place to fill.
  QString text = tr("Level %1: %2 \u2014 %3 (%4), %5")
                     .arg(depth)
                     .arg(QString::fromStdString(shown->getName()),
                          Wording::count(shown->numberOfNodes(), tr("node"), tr("nodes")),
                          Wording::count(metanodes, tr("metanode"), tr("metanodes")),
                          Wording::count(shown->numberOfEdges(), tr("edge"), tr("edges")));
  // A level with nothing nested in it ends after the edge count. Nodes of the level itself are not
  // part of the number below, unlike in the tooltip, which adds both.
  if (below.depth > 0)
    text += tr("; %1 in %2 below")
                .arg(Wording::count(below.nodes, tr("more node"), tr("more nodes")),
                     Wording::count(below.depth, tr("level"), tr("levels")));
  levelStatus->setText(text);
}

}  // namespace navigator
