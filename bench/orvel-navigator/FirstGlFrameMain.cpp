// What a Qt program that draws with OpenGL pays before any graph is read: a window holding an
// OpenGL widget as large as the viewer's, shown, one frame drawn and written as a PNG.
#include <QApplication>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QWindow>

#include <cstdio>

namespace {

class ClearingWidget : public QOpenGLWidget, protected QOpenGLFunctions {
 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  ClearingWidget widget;
  // The viewer's view asks for the same format.
  QSurfaceFormat format = widget.format();
  format.setSamples(4);
  widget.setFormat(format);
  widget.resize(1024, 768);
  widget.show();
  while (!(widget.windowHandle() && widget.windowHandle()->isExposed()))
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  return widget.grabFramebuffer().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
