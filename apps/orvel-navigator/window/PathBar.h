#ifndef ORVEL_NAVIGATOR_PATHBAR_H
#define ORVEL_NAVIGATOR_PATHBAR_H

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace navigator {

// The path of graphs from the outermost to the one shown, above the view: every level but the
// last is a button that takes the user up to it; the last, the level shown, is plain text.
class PathBar : public QWidget {
  Q_OBJECT

 public:
  static const QString separator;

  explicit PathBar(QWidget* parent = nullptr);

  void setPath(const QStringList& names);
  const QStringList& path() const { return names; }
  // The path as one line, the names joined by the separator.
  QString text() const { return names.join(separator); }

 signals:
  // The user chose the level at index depth of the path (0: the outermost).
  void levelChosen(int depth);

 private:
  QHBoxLayout* row;
  QStringList names;
};

}  // namespace navigator

#endif
