#ifndef ORVEL_NAVIGATOR_HELPPANEL_H
#define ORVEL_NAVIGATOR_HELPPANEL_H

#include <QWidget>

class QAction;
class QLabel;
class QVBoxLayout;

namespace navigator {

// The help beside the view: the help widget of the interactor in use, as the interactor gives
// it, followed by the viewer's own lines (the wheel, the keys, the other buttons, find, the
// path), and the viewer's options as check boxes. It can be made narrow: the text wraps.
class HelpPanel : public QWidget {
  Q_OBJECT

 public:
  explicit HelpPanel(QWidget* parent = nullptr);

  // Shows help (taken over; null shows none) in place of the interactor's help shown so far.
  void setInteractorHelp(QWidget* help);
  QWidget* interactorHelp() const { return currentHelp; }
  QLabel* viewerHelp() const { return viewerLines; }
  // Adds, below the viewer's lines, a check box that shows and sets the checkable action.
  void addOption(QAction* action);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void fitTextHeights();

  QVBoxLayout* column;
  QWidget* currentHelp = nullptr;
  QLabel* viewerLines;
  // The options below the viewer's lines.
  int options = 0;
};

}  // namespace navigator

#endif
