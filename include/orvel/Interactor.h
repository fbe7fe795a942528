#ifndef ORVEL_INTERACTOR_H
#define ORVEL_INTERACTOR_H

#include <orvel/Plugin.h>

#include <QCursor>
#include <QObject>

#include <string>

class QAction;
class QWidget;

namespace orv {

class View;

// A plug-in that handles the user's input for a view, installed on the view's widget.
class Interactor : public QObject, public Plugin {
  Q_OBJECT

 public:
  bool eventFilter(QObject* obj, QEvent* ev) override { return QObject::eventFilter(obj, ev); }
  std::string category() const override { return INTERACTOR_CATEGORY; }
  std::string icon() const override { return ":/orvel/gui/icons/32/plugin_interactor.png"; }

  virtual bool isCompatible(const std::string& viewName) = 0;
  // A new widget that explains the interactor, owned by the caller.
  virtual QWidget* configurationWidget() const = 0;
  virtual unsigned int priority() const = 0;
  virtual QAction* action() const = 0;
  virtual View* view() const = 0;
  virtual QCursor cursor() const = 0;
  // Builds the interactor's parts; the host calls it once after creating the interactor.
  virtual void construct() = 0;
  virtual void setView(View* view) = 0;
  virtual void install(QObject* target) = 0;
  virtual void uninstall() = 0;
  virtual void undoIsDone() = 0;
};

}  // namespace orv

#endif
