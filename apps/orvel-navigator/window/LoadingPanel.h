#ifndef ORVEL_NAVIGATOR_LOADINGPANEL_H
#define ORVEL_NAVIGATOR_LOADINGPANEL_H

#include "files/Hierarchy.h"
#include "layout/LayoutProgress.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace navigator {

// Opens files away from the GUI thread and shows, while it does, what is being done and a
// Cancel button. Reading and building run on a worker thread, layouts in a child process (see
// LayoutProcess); the window keeps drawing and answering meanwhile. The panel is the layout
// progress of the worker, so Cancel stops a layout at once. The hierarchy is built on the
// worker and handed over: its graphs have no observers there (they send no events) and the
// worker destroys none of them, so the observers' shared state is touched by the GUI thread
// alone.
class LoadingPanel : public QWidget, public LayoutProgress {
  Q_OBJECT

 public:
  explicit LoadingPanel(QWidget* parent = nullptr);
  ~LoadingPanel() override;

  // Runs load on a worker thread and returns its hierarchy, the panel shown and the events of
  // the application flowing until it ends. Rethrows what load throws; throws LayoutCancelled
  // when the user cancels, or when the application quits meanwhile. subject names the file.
  // meanwhile, when given, runs on this thread once load has started (a window coming up while
  // its file is read).
  Hierarchy run(const QString& subject, std::function<Hierarchy()> load,
                const std::function<void()>& meanwhile = {});
  bool isLoading() const { return loading; }
  // The line shown: what is done, for how long.
  QString progressText() const;
  QPushButton* cancelButton() const { return cancelControl; }

  // LayoutProgress, called on the worker thread.
  void report(const std::string& text) override;
  bool cancelRequested() const override { return cancelled; }

 public slots:
  void cancel();

 signals:
  // Each new progress line, on the GUI thread.
  void progressChanged(const QString& text);

 private:
  QLabel* textLabel;
  QProgressBar* busyBar;
  QTimer* busyStep;
  QPushButton* cancelControl;
  std::atomic<bool> cancelled{false};
  bool loading = false;
};

}  // namespace navigator

#endif
