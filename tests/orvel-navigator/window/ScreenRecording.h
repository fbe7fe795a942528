#ifndef ORVEL_TESTS_SCREENRECORDING_H
#define ORVEL_TESTS_SCREENRECORDING_H

// What the X server shows of the view each time the window puts a frame on the screen: the
// hover cue, the tooltip and the last step of a glide are all there, where frames read back
// from the view's framebuffer miss them.
#include "window/NavigatorWindow.h"

#include <orvel/GlMainWidget.h>
#include <orvel/NodeLinkDiagramComponent.h>

#include <QImage>
#include <QScreen>

#include <utility>
#include <vector>

class ScreenRecording {
 public:
  struct Frame {
    // The level the frame draws.
    orv::Graph* graph = nullptr;
    QImage image;
  };

  explicit ScreenRecording(navigator::NavigatorWindow& window) {
    orv::GlMainWidget* view = window.glWidget();
    connection = QObject::connect(view, &QOpenGLWidget::frameSwapped, [this, &window, view] {
      const QPoint origin = view->mapToGlobal(QPoint(0, 0));
      Frame frame{window.view()->getGraph(),
                  view->screen()
                      ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
                      .toImage()};
      // Only the frame before is kept: a long recording would not fit in memory.
      if (frames > 0 && frame.graph != last.graph)
        found.push_back({last.graph, frame.graph, differingShare(last.image, frame.image)});
      last = std::move(frame);
      ++frames;
    });
  }
  ~ScreenRecording() { stop(); }
  ScreenRecording(const ScreenRecording&) = delete;
  ScreenRecording& operator=(const ScreenRecording&) = delete;

  void stop() { QObject::disconnect(connection); }

  static double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
      return 1;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int y = 0; y < first.height(); ++y) {
      const QRgb* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
      const QRgb* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
      for (int x = 0; x < first.width(); ++x)
        differing += p[x] != q[x];
    }
    return double(differing) / (double(first.width()) * first.height());
  }

  // The share of the pixels that change at each switch of level on the screen, with the
  // levels switched from and to.
  struct Switch {
    orv::Graph* from;
    orv::Graph* to;
    double share;
  };
  const std::vector<Switch>& switches() const { return found; }
  std::size_t frameCount() const { return frames; }

 private:
  QMetaObject::Connection connection;
  Frame last;
  std::size_t frames = 0;
  std::vector<Switch> found;
};

#endif
