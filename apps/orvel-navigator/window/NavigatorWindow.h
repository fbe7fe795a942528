#ifndef ORVEL_NAVIGATOR_NAVIGATORWINDOW_H
#define ORVEL_NAVIGATOR_NAVIGATORWINDOW_H

#include "files/Hierarchy.h"

#include <orvel/Node.h>
#include <orvel/PluginLoadError.h>

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QHelpEvent;
class QKeyEvent;
class QDockWidget;
class QLabel;
class QToolBar;

namespace orv {
class GlMainWidget;
class Interactor;
class NodeLinkDiagramComponent;
}  // namespace orv

namespace navigator {

class DragPan;
class FindPanel;
class HelpPanel;
class LoadingPanel;
class LevelNavigator;
class LevelZoom;
class PathBar;
class RecentFiles;
class TransitionPresses;
class ViewOverlay;
class ZoomLimits;

// The viewer's main window: the node-link view of a hierarchy, the path of graphs from the
// outermost to the one shown above it, a tool bar of the interactors the plug-in registry holds
// for the view (the metanode navigation chosen first), the help of the interactor in use with
// the viewer's own in a dock beside the view, and the level shown in the status bar.
class NavigatorWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* navigationInteractorName = "MetaNodeNavigationInteractor";

  explicit NavigatorWindow(QWidget* parent = nullptr);
  ~NavigatorWindow() override;

  // Shows hierarchy instead of the current one; title names it in the window title.
  void showHierarchy(Hierarchy hierarchy, const QString& title);
  // Opens a graph file. The window keeps answering while the file is read and laid out, the
  // loading panel above the view showing the progress, with a Cancel. On failure a message
  // box tells why, the graph shown stays, and the message is returned; so it is when the user
  // cancels, without a box.
  std::optional<QString> openFile(const QString& path);
  // Shows the window and opens a graph file in it, as the viewer started on a file does: the
  // window comes up while the file is read, so that neither waits for the other.
  std::optional<QString> showAndOpenFile(const QString& path);
  // Saves the hierarchy shown as GraphML, as it is drawn. On failure a message box tells why
  // and the message is returned.
  std::optional<QString> saveFile(const QString& path);
  LoadingPanel* loadingPanel() const { return loading; }
  void showDemo();

  // Tells, in the status bar, which plug-in files failed to load; the report stays there.
  void reportPluginErrors(const std::vector<orv::PluginLoadError>& errors);
  // The problems reported at start: plug-ins that failed, navigation missing.
  QString problemsText() const;
  // True when the navigation interactor is available for the view.
  bool hasNavigation() const { return navigation != nullptr; }

  orv::NodeLinkDiagramComponent* view() const { return nodeLinkView.get(); }
  orv::GlMainWidget* glWidget() const;
  const Hierarchy* hierarchy() const { return shownHierarchy.get(); }
  // The path shown above the view, outermost graph first.
  QString pathText() const;
  // The level shown, with its counts, as the status bar tells it.
  QString levelStatusText() const;
  // The message on the left of the status bar: the last one given, until the next.
  QString statusText() const;
  // The interactors offered in the tool bar, in its order, and the one in use.
  const std::vector<std::unique_ptr<orv::Interactor>>& interactors() const { return tools; }
  orv::Interactor* activeInteractor() const { return activeTool; }
  // Installs interactor, one of interactors(), and shows its help.
  void chooseInteractor(orv::Interactor* interactor);

  // Leaves to the common level and enters down to the level holding n, then rings n.
  std::optional<QString> flyToNode(orv::node n, int level);
  // Flies to the first node whose label holds text, as the find box does; returns the error.
  std::optional<QString> findAndFly(const QString& text);
  // Opens the find box, with the last text and its hits.
  void openFind();

 protected:
  // The view's keys, hover, tooltips, and its framing: until the user moves the drawing, a
  // resized view is framed again, at every level.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void pathChanged(const QString& path);

 private slots:
  void chooseFile();
  void chooseSaveFile();
  void showPathOf(orv::Graph* shown);
  // Leaving a metanode switches the graph without announcing it: each frame tells.
  void followDrawnGraph();
  void goUpToDepth(int depth);

 private:
  std::optional<QString> openFile(const QString& path, const std::function<void()>& meanwhile);
  void createMenus();
  void createInteractors();
  // Makes the navigation the interactor in use, for the ways of the viewer that go through it.
  bool useNavigation();
  bool handleViewKey(QKeyEvent& key);
  // A transition runs, or a press that starts one is on its way to the navigation: no cue
  // (hover outline, tooltip) may come back over the view meanwhile.
  bool transitionUnderWay() const;
  // point: the widget pixel under the pointer, none when the pointer reports no pixel.
  void showHover(const std::optional<QPoint>& point);
  bool showToolTip(const QHelpEvent& help);
  void showLevelStatus(orv::Graph* shown);
  void showStatus(const QString& message);
  // False when no level was left.
  bool leaveLevel();
  void fitLevel();
  void enterUnderPointer();
  // A zoom of the view that goes through a level, while the navigation is in use, is taken
  // there; true when the event is then done with.
  bool zoomThroughLevels(QEvent& event);
  void setZoomThroughLevels(bool on);

  std::unique_ptr<orv::NodeLinkDiagramComponent> nodeLinkView;
  std::vector<std::unique_ptr<orv::Interactor>> tools;
  // The tool bar's action of each of tools, in the same order.
  std::vector<QAction*> toolActions;
  orv::Interactor* navigation = nullptr;
  orv::Interactor* activeTool = nullptr;
  std::unique_ptr<Hierarchy> shownHierarchy;
  QString hierarchyTitle;
  PathBar* pathBar;
  ViewOverlay* overlay;
  LevelNavigator* levelNavigator;
  LevelZoom* levelZoom;
  TransitionPresses* transitionPresses;
  DragPan* dragPan;
  std::unique_ptr<ZoomLimits> zoomLimits;
  FindPanel* findPanel;
  HelpPanel* helpPanel;
  QDockWidget* helpDock;
  QToolBar* toolBar;
  QActionGroup* toolGroup;
  RecentFiles* recentFiles;
  QLabel* statusMessage;
  QLabel* levelStatus;
  QLabel* problemsLabel;
  LoadingPanel* loading;
  QString navigationProblem;
  bool userMovedView = false;
  orv::Graph* graphOfPath = nullptr;
};

}  // namespace navigator

#endif
