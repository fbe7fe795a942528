#ifndef ORVEL_NAVIGATOR_RECENTFILES_H
#define ORVEL_NAVIGATOR_RECENTFILES_H

#include <QObject>
#include <QStringList>

class QMenu;

namespace navigator {

// The graph files opened last, newest first, kept in the user's settings and offered in a
// menu; a file that no longer exists is dropped when it is chosen.
class RecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr int kept = 8;

  explicit RecentFiles(QMenu* menu, QObject* parent = nullptr);

  // Puts path (made absolute) first.
  void add(const QString& path);
  void remove(const QString& path);
  QStringList files() const;

 signals:
  void fileChosen(const QString& path);

 private:
  void store(const QStringList& files);
  void fillMenu();

  QMenu* menu;
};

}  // namespace navigator

#endif
