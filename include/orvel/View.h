#ifndef ORVEL_VIEW_H
#define ORVEL_VIEW_H

#include <QMetaType>
#include <QObject>
#include <QPointer>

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

  // Makes interactor (not owned; null removes it) drive this view: the previous one is
  // uninstalled, then interactor is told the view and installed on the view's widget, whose
  // cursor becomes the interactor's. An interactor that is not compatible with the view's name
  // is refused with a warning, and the previous one stays.
  void setActiveInteractor(Interactor* interactor);
  // Null once the interactor has been destroyed.
  Interactor* getActiveInteractor() const;

 signals:
  // Tells which graph the view shows, after every change of it.
  void graphShown(orv::Graph* graph);

 protected:
  // Uninstalls the active interactor; a subclass calls it before it destroys its widget.
  void releaseActiveInteractor();

 private:
  QPointer<Interactor> activeInteractor;
};

}  // namespace orv

// Lets graphShown travel through queued connections and signal spies.
Q_DECLARE_OPAQUE_POINTER(orv::Graph*)
Q_DECLARE_METATYPE(orv::Graph*)

#endif
