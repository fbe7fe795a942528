#ifndef ORVEL_NAVIGATOR_FINDPANEL_H
#define ORVEL_NAVIGATOR_FINDPANEL_H

#include "window/LabelIndex.h"

#include <QFrame>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace navigator {

class Hierarchy;

// The find box over the view: as the user types, the labels of every level holding the text,
// whatever the case, are listed with the path of the level of each, the level shown first. Enter or
// a click on a hit chooses it and closes the box; Escape closes it.
class FindPanel : public QFrame {
  Q_OBJECT

 public:
  // Hits listed at most; the count tells how many there are in all.
  static constexpr std::size_t listedHits = 200;

  explicit FindPanel(QWidget* parent = nullptr);

  // The hierarchy searched from now on (null: none); its labels are indexed on the next search.
  void setHierarchy(const Hierarchy* hierarchy);
  // The level shown, whose hits are listed first (-1: none).
  void setCurrentLevel(int level);
  // Shows the box with its text selected and the keyboard in it.
  void open();
  // Opens the box with text in it and returns the first of its hits.
  std::optional<LabelIndex::Entry> showHitsOf(const QString& text);

  QLineEdit* textBox() const { return box; }
  QListWidget* hitList() const { return list; }

 signals:
  void hitChosen(orv::node n, int level);
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void search(const QString& text);
  void chooseCurrent();
  void fitListHeight();
  void close();

  const Hierarchy* hierarchy = nullptr;
  int currentLevel = -1;
  std::unique_ptr<LabelIndex> index;
  QLineEdit* box;
  QLabel* count;
  QListWidget* list;
};

}  // namespace navigator

#endif
