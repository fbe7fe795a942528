#ifndef ORVEL_VIEW_H
#define ORVEL_VIEW_H

#include <QObject>

#include <string>

class QWidget;

namespace orv {

class Graph;
class Interactor;

// A view of a graph, with the interactor that drives it.
class View : public QObject {
  Q_OBJECT

 public:
  ~View() override;

  virtual std::string name() const = 0;
  virtual QWidget* getWidget() = 0;
  virtual void setGraph(Graph* graph) = 0;
  virtual Graph* getGraph() const = 0;
  // Redraws the view. source names the object whose change asks for it; null redraws it all.
  virtual void draw(QObject* source = nullptr) = 0;

  // Makes interactor (not owned; null removes it) drive this view: it is told the view and
  // installed on the view's widget; the previous one is uninstalled.
  void setActiveInteractor(Interactor* interactor);
  Interactor* getActiveInteractor() const { return activeInteractor; }

 signals:
  // Tells which graph the view shows, after every change of it.
  void graphShown(orv::Graph* graph);

 private:
  Interactor* activeInteractor = nullptr;
};

}  // namespace orv

#endif
