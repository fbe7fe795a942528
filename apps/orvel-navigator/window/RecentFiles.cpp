/*
 * Keeps a list of paths in QSettings and mirrors it in a menu. The settings are the only store:
 * each change reads the list, edits it and writes it back through store(), which also rebuilds the
 * menu, so the two stay in step.
 */
#include "window/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace navigator {

namespace {

const char* const settingsKey = "recentFiles";

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu(menu) {
  fillMenu();
}

QStringList RecentFiles::files() const {
  return QSettings().value(settingsKey).toStringList();
}

void RecentFiles::add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList list = files();
  // Taken out before being put first, so that a file opened again moves up instead of being listed
  // twice.
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > kept)
    list.removeLast();
  store(list);
}

void RecentFiles::remove(const QString& path) {
  QStringList list = files();
  list.removeAll(QFileInfo(path).absoluteFilePath());
  store(list);
}

void RecentFiles::store(const QStringList& list) {
  QSettings().setValue(settingsKey, list);
  fillMenu();
}

void RecentFiles::fillMenu() {
  menu->clear();
  const QStringList list = files();
  for (int i = 0; i < list.size(); ++i) {
    const QString& file = list[i];
    // The name and folder go in by one two-argument arg() call, so that a "%3" within a file name
    // is not taken for a place to fill.
    QAction* action = menu->addAction(QStringLiteral("&%1  %2  (%3)")
                                          .arg(i + 1)
                                          .arg(QFileInfo(file).fileName().replace("&", "&&"),
                                               QDir::toNativeSeparators(QFileInfo(file).path())));
    // The lambda holds its own copy of the path, as list ends with this function.
    connect(action, &QAction::triggered, this, [this, file] { emit fileChosen(file); });
  }
  if (list.isEmpty()) {
    menu->addAction(tr("No files opened yet"))->setEnabled(false);
    return;
  }
  menu->addSeparator();
  menu->addAction(tr("&Clear the list"), this, [this] { store({}); });
}

}  // namespace navigator
