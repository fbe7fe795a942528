#include "window/LoadingPanel.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <optional>
#include <thread>

namespace navigator {

namespace {

constexpr int busySteps = 8;

}  // namespace

LoadingPanel::LoadingPanel(QWidget* parent)
    : QWidget(parent),
      textLabel(new QLabel),
      busyBar(new QProgressBar),
      busyStep(new QTimer(this)),
      cancelControl(new QPushButton(tr("Cancel"))) {
  setObjectName("loadingPanel");
  textLabel->setObjectName("loadingText");
  textLabel->setTextFormat(Qt::PlainText);
  // No end is known in advance (Graphviz tells nothing of how far it is): the bar fills again
  // and again. Stepped a few times a second rather than animated by the style, as every
  // repaint of the window also composes the view, which with a software renderer takes much of
  // the machine from the reading thread.
  busyBar->setRange(0, busySteps);
  busyBar->setMaximumWidth(160);
  busyStep->setInterval(250);
  connect(busyStep, &QTimer::timeout, this,
          [this] { busyBar->setValue((busyBar->value() + 1) % (busySteps + 1)); });
  busyBar->setTextVisible(false);
  cancelControl->setObjectName("cancelLoading");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(textLabel, 1);
  layout->addWidget(busyBar);
  layout->addWidget(cancelControl);
  connect(cancelControl, &QPushButton::clicked, this, &LoadingPanel::cancel);
  hide();
}

LoadingPanel::~LoadingPanel() = default;

QString LoadingPanel::progressText() const {
  return textLabel->text();
}

void LoadingPanel::cancel() {
  cancelled = true;
  cancelControl->setEnabled(false);
  textLabel->setText(tr("Cancelling..."));
}

void LoadingPanel::report(const std::string& text) {
  const QString line = QString::fromStdString(text);
  QMetaObject::invokeMethod(
      this,
      [this, line] {
        if (cancelled)
          return;
        textLabel->setText(line);
        emit progressChanged(line);
      },
      Qt::QueuedConnection);
}

Hierarchy LoadingPanel::run(const QString& subject, std::function<Hierarchy()> load,
                            const std::function<void()>& meanwhile) {
  cancelled = false;
  loading = true;
  cancelControl->setEnabled(true);
  textLabel->setText(tr("Opening %1...").arg(subject));
  busyBar->setValue(0);
  busyStep->start();
  show();

  std::optional<Hierarchy> result;
  std::exception_ptr failure;
  QEventLoop loop;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    const LayoutProgress::Scope scope(this);
    try {
      result.emplace(load());
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (meanwhile)
    meanwhile();
  // Only the worker's end stops the loop, unless the application quits, which leaves every
  // event loop (exec then returns at once, with -1): then the work is cancelled and waited for.
  while (!finished)
    if (loop.exec() != 0)
      break;
  if (!finished)
    cancelled = true;
  worker.join();
  loading = false;
  busyStep->stop();
  hide();
  if (failure)
    std::rethrow_exception(failure);
  if (!result || cancelled)
    throw LayoutCancelled();
  return std::move(*result);
}

}  // namespace navigator
