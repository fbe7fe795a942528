#ifndef ORVEL_NAVIGATOR_NAVIGATORWINDOW_H
#define ORVEL_NAVIGATOR_NAVIGATORWINDOW_H

#include "Hierarchy.h"

#include <orvel/PluginLoadError.h>

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QSplitter;

namespace orv {
class GlMainWidget;
class Interactor;
class NodeLinkDiagramComponent;
}  // namespace orv

namespace navigator {

// The viewer's main window: the node-link view of a hierarchy, driven by the metanode
// navigation interactor (created through the plug-in registry) with its help beside the
// view, and above the view the path of graphs from the outermost to the one shown.
class NavigatorWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* navigationInteractorName = "MetaNodeNavigationInteractor";

  explicit NavigatorWindow(QWidget* parent = nullptr);
  ~NavigatorWindow() override;

  // Shows hierarchy instead of the current one; title names it in the window title.
  void showHierarchy(Hierarchy hierarchy, const QString& title);
  // Opens a graph file. On failure a message box tells why, the graph shown stays, and the
  // message is returned.
  std::optional<QString> openFile(const QString& path);
  void showDemo();

  // Tells, in the status bar, which plug-in files failed to load; the report stays there.
  void reportPluginErrors(const std::vector<orv::PluginLoadError>& errors);
  // The problems reported at start: plug-ins that failed, navigation missing.
  QString problemsText() const;
  // True when the navigation interactor is installed on the view.
  bool hasNavigation() const { return interactor != nullptr; }

  orv::NodeLinkDiagramComponent* view() const { return nodeLinkView.get(); }
  orv::GlMainWidget* glWidget() const;
  const Hierarchy* hierarchy() const { return shownHierarchy.get(); }
  // The path shown above the view, outermost graph first.
  QString pathText() const;

 protected:
  // Until the user first moves the drawing, a resized view is framed again, so that the
  // opening view fits the window whatever size it gets when shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void pathChanged(const QString& path);

 private slots:
  void chooseFile();
  void showPathOf(orv::Graph* shown);
  // Leaving a metanode switches the graph without announcing it: each frame tells.
  void followDrawnGraph();

 private:
  void createMenus();
  // A fresh interactor for each hierarchy: its history refers to the graphs it navigated.
  void installNavigation();

  std::unique_ptr<orv::NodeLinkDiagramComponent> nodeLinkView;
  std::unique_ptr<orv::Interactor> interactor;
  std::unique_ptr<Hierarchy> shownHierarchy;
  QString hierarchyTitle;
  QLabel* pathBar;
  QLabel* problemsLabel;
  QSplitter* splitter;
  QWidget* helpWidget = nullptr;
  QString navigationProblem;
  bool userMovedView = false;
  orv::Graph* graphOfPath = nullptr;
};

}  // namespace navigator

#endif
