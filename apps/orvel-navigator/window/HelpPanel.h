#ifndef ORVEL_NAVIGATOR_HELPPANEL_H
#define ORVEL_NAVIGATOR_HELPPANEL_H

#include <QScrollArea>

class QAction;
class QLabel;
class QVBoxLayout;

namespace navigator {

// The help beside the view: the help widget of the interactor in use, as the interactor gives
// it, followed by the viewer's own lines (the wheel, the keys, dragging, the other buttons with
// the navigation, find, the path) and the viewer's options as check boxes. It can be made
// narrow, the text wrapping, and short: it scrolls rather than holding the window to the height
// of its text.
class HelpPanel : public QScrollArea {
  Q_OBJECT

 public:
  explicit HelpPanel(QWidget* parent = nullptr);

  // Shows help (taken over; null shows none) in place of the interactor's help shown so far;
  // navigating tells that the interactor is the metanode navigation, whose other buttons the
  // viewer's lines tell about.
  void setInteractorHelp(QWidget* help, bool navigating);
  QWidget* interactorHelp() const { return currentHelp; }
  QLabel* viewerHelp() const { return viewerLines; }
  // Adds, below the viewer's lines, a check box that shows and sets the checkable action.
  void addOption(QAction* action);

 private:
  QVBoxLayout* column;
  QWidget* currentHelp = nullptr;
  QLabel* viewerLines;
  // The options below the viewer's lines.
  int options = 0;
};

}  // namespace navigator

#endif
