#include "window/HeadlessRun.h"

#include "files/DemoHierarchy.h"
#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"
#include "files/GraphMlWriter.h"
#include "files/HierarchyBuilder.h"
#include "window/FrameStrip.h"
#include "window/NavigatorWindow.h"
#include "window/PngFile.h"
#include "window/ViewOverlay.h"

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlNode.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <vector>

namespace navigator {

namespace {

// Shows the window and waits until it is on the screen and its view has been drawn once.
std::optional<QString> showAndDraw(NavigatorWindow& window) {
  if (!window.hierarchy())
    return QStringLiteral("there is no graph to show");
  if (auto error = HeadlessRun::showWindow(window))
    return error;
  QApplication::processEvents();
  window.glWidget()->draw();
  return std::nullopt;
}

// The node found is ringed once the view has shown the level flown to.
void waitForRing(NavigatorWindow& window) {
  const auto* overlay = window.findChild<ViewOverlay*>();
  QElapsedTimer clock;
  clock.start();
  while (overlay && !overlay->found().isValid() && clock.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A recording drives the view with its own pointer. The window system's pointer is shared with
// every program on the display (another one may move it over this window); its moves, crossings
// and presses would put the hover cue where the recording has none, so while a recording runs
// they are not delivered.
class WindowSystemPointerBlock : public QObject {
 public:
  WindowSystemPointerBlock() { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
      case QEvent::HoverLeave:
        return event->spontaneous();
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

// A user's click: the pointer comes over point and rests there, the hover cue drawn, before
// the button goes down. clicking holds from the press until what it drew has been drawn.
void hoverAndClick(QWidget* widget, const QPointF& point, Qt::KeyboardModifiers modifiers,
                   const std::function<void()>& whileHovering, bool& clicking) {
  const QPointF global = widget->mapToGlobal(point);
  QMouseEvent move(QEvent::MouseMove, point, global, Qt::NoButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(widget, &move);
  QApplication::processEvents();
  whileHovering();
  const QScopedValueRollback<bool> pressed(clicking, true);
  QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                    modifiers);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                      modifiers);
  QApplication::sendEvent(widget, &release);
  QApplication::processEvents();
}

// The part of the view where n, a node of the level shown, is drawn.
QRectF visibleBoxOf(orv::GlMainWidget* widget, orv::node n) {
  const orv::BoundingBox box =
      orv::GlNode(n.id).getBoundingBox(widget->getScene()->getGlGraphComposite()->getInputData());
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  const orv::Coord low = camera.worldToScreen(box[0]);
  const orv::Coord high = camera.worldToScreen(box[1]);
  return QRectF(QPointF(low.getX(), low.getY()), QPointF(high.getX(), high.getY()))
      .normalized()
      .intersected(QRectF(widget->rect()));
}

// The pointer comes over point and the wheel turns a notch there, away from the user (zooming
// in) or towards.
void hoverAndWheel(QWidget* widget, const QPointF& point, bool away) {
  const QPointF global = widget->mapToGlobal(point);
  QMouseEvent move(QEvent::MouseMove, point, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QWheelEvent wheel(point, global, QPoint(), QPoint(0, away ? 120 : -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

// The first node of graph that is (or is not) a metanode.
orv::node firstNode(orv::Graph* graph, bool metanode) {
  for (orv::node n : graph->nodes())
    if (graph->hasMetaGraph(n) == metanode)
      return n;
  return orv::node();
}

// What a recording needs before its first frame: the folder for the frames, a metanode at the
// top to go into (what the recording does there names it in the message), and the navigation;
// animation steps then follow each other without waiting. Returns the error, or nothing.
std::optional<QString> prepareRecording(NavigatorWindow& window, const QString& folder,
                                        const char* intoMetanode) {
  if (!QDir().mkpath(folder))
    return QStringLiteral("cannot create the folder %1").arg(folder);
  const Hierarchy* hierarchy = window.hierarchy();
  if (hierarchy && !firstNode(hierarchy->top(), true).isValid())
    return QStringLiteral("%1 has no metanode to %2")
        .arg(QString::fromStdString(hierarchy->top()->getName()), intoMetanode);
  if (!window.hasNavigation())
    return QStringLiteral("the navigation plug-in is not loaded");
  orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  return std::nullopt;
}

}  // namespace

std::optional<QString> HeadlessRun::showWindow(NavigatorWindow& window) {
  // What a headless run writes is the finished drawing of each frame, never a stand-in.
  window.glWidget()->setPictureTimeBudget(0);
  window.show();
  QElapsedTimer clock;
  clock.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
    if (clock.elapsed() > 10000)
      return QStringLiteral("the window was not shown within 10 s");
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return std::nullopt;
}

std::optional<QString> HeadlessRun::writeScreenshot(NavigatorWindow& window, const QString& file,
                                                    const QString& find) {
  if (auto error = showAndDraw(window))
    return error;
  if (!find.isEmpty()) {
    orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
    if (auto error = window.findAndFly(find))
      return QStringLiteral("cannot find and fly: %1").arg(*error);
    waitForRing(window);
    window.openFind();
    QApplication::processEvents();
    window.glWidget()->draw();
  }
  return PngFile::write(window.grab().toImage(), file);
}

HeadlessRun::Recording HeadlessRun::recordNavigation(NavigatorWindow& window,
                                                     const QString& folder) {
  Recording recording;
  const WindowSystemPointerBlock ownPointerOnly;
  recording.error = prepareRecording(window, folder, "enter");
  if (recording.error)
    return recording;
  const Hierarchy* hierarchy = window.hierarchy();
  const orv::node metanode = hierarchy ? firstNode(hierarchy->top(), true) : orv::node();

  orv::GlMainWidget* widget = window.glWidget();
  const QDir target(folder);
  // The view as the user sees it: the drawing and what is drawn over it (the hover outline).
  const auto recordFrame = [&] {
    const QString file =
        target.filePath(QStringLiteral("frame-%1.png").arg(recording.frames, 5, 10, QChar('0')));
    if (widget->grab().save(file, "PNG"))
      ++recording.frames;
    else if (!recording.error)
      recording.error = QStringLiteral("cannot write %1").arg(file);
  };
  // The frames are the opening view, the pointer hovering, and every frame drawn while a click
  // is answered: a paint the window system asks for in between is not the user's doing, and
  // would record the hover cue out of its turn.
  bool clicking = false;
  const auto connection = QObject::connect(widget, &orv::GlMainWidget::viewDrawn, [&] {
    if (clicking)
      recordFrame();
  });
  if (auto error = showAndDraw(window)) {
    QObject::disconnect(connection);
    recording.error = error;
    return recording;
  }
  recordFrame();
  const orv::Coord position =
      hierarchy->root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(metanode);
  const orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
  const orv::Coord onScreen = camera.worldToScreen(position);
  const QPointF point(onScreen.getX(), onScreen.getY());
  orv::Graph* outer = window.view()->getGraph();

  hoverAndClick(widget, point, Qt::NoModifier, recordFrame, clicking);
  if (window.view()->getGraph() == outer) {
    recording.error = QStringLiteral("clicking the metanode at (%1, %2) did not enter it")
                          .arg(point.x())
                          .arg(point.y());
  } else {
    hoverAndClick(widget, point, Qt::ControlModifier, recordFrame, clicking);
    if (window.view()->getGraph() != outer)
      recording.error = QStringLiteral("Ctrl + click did not leave the metanode");
  }
  QObject::disconnect(connection);
  return recording;
}

HeadlessRun::Recording HeadlessRun::recordWheel(NavigatorWindow& window, const QString& folder) {
  Recording recording;
  const WindowSystemPointerBlock ownPointerOnly;
  recording.error = prepareRecording(window, folder, "zoom into");
  if (recording.error)
    return recording;
  const Hierarchy* hierarchy = window.hierarchy();

  orv::GlMainWidget* widget = window.glWidget();
  const QDir target(folder);
  const auto fileOf = [&](int frame) {
    return target.filePath(QStringLiteral("frame-%1.png").arg(frame, 5, 10, QChar('0')));
  };
  // The level each frame shows, for the captions of the strip.
  std::vector<orv::Graph*> levelOfFrame;
  const auto recordFrame = [&] {
    if (widget->grab().save(fileOf(recording.frames), "PNG")) {
      ++recording.frames;
      levelOfFrame.push_back(window.view()->getGraph());
    } else if (!recording.error) {
      recording.error = QStringLiteral("cannot write %1").arg(fileOf(recording.frames));
    }
  };
  const auto connection = QObject::connect(widget, &orv::GlMainWidget::viewDrawn, recordFrame);
  if (auto error = showAndDraw(window)) {
    QObject::disconnect(connection);
    recording.error = error;
    return recording;
  }
  constexpr int mostNotchesPerLevel = 80;
  QPointF pointer;
  for (orv::node metanode = firstNode(window.view()->getGraph(), true);
       metanode.isValid() && !recording.error;
       metanode = firstNode(window.view()->getGraph(), true)) {
    orv::Graph* outer = window.view()->getGraph();
    // The pointer rests over the metanode, as a user's does, and comes back over it only when
    // the zoom has taken it off.
    pointer = visibleBoxOf(widget, metanode).center();
    for (int notch = 0; notch < mostNotchesPerLevel && window.view()->getGraph() == outer;
         ++notch) {
      if (!visibleBoxOf(widget, metanode).contains(pointer))
        pointer = visibleBoxOf(widget, metanode).center();
      hoverAndWheel(widget, pointer, true);
    }
    if (window.view()->getGraph() == outer) {
      recording.error =
          QStringLiteral("the wheel over the metanode at (%1, %2) did not go inside it")
              .arg(pointer.x())
              .arg(pointer.y());
      break;
    }
  }
  if (const orv::node plain = firstNode(window.view()->getGraph(), false); plain.isValid())
    pointer = visibleBoxOf(widget, plain).center();
  for (int notch = 0; notch < 3 && !recording.error; ++notch)
    hoverAndWheel(widget, pointer, true);
  const int deepest = recording.frames - 1;
  for (int notch = 0; notch < mostNotchesPerLevel * 2 && !recording.error &&
                      window.view()->getGraph() != hierarchy->top();
       ++notch)
    hoverAndWheel(widget, pointer, false);
  if (!recording.error && window.view()->getGraph() != hierarchy->top())
    recording.error = QStringLiteral("the wheel did not go back out to the outermost level");
  for (int notch = 0; notch < 2 && !recording.error; ++notch)
    hoverAndWheel(widget, pointer, false);
  QObject::disconnect(connection);
  if (recording.error)
    return recording;

  // The moments of the way: the outermost level, half way to its metanode, the metanode's level
  // as entered, half way to the next, ..., the deepest frame, the last frame of each level shown
  // whole on the way back but the deepest, and the last frame.
  std::vector<int> chosen{0};
  for (int frame = 1; frame <= deepest; ++frame)
    if (levelOfFrame[frame] != levelOfFrame[frame - 1])
      chosen.insert(chosen.end(), {(chosen.back() + frame) / 2, frame});
  chosen.push_back(deepest);
  for (int frame = deepest + 1; frame < recording.frames; ++frame)
    if (levelOfFrame[frame] != levelOfFrame[frame - 1] &&
        levelOfFrame[frame - 1] != levelOfFrame[deepest])
      chosen.push_back(frame - 1);
  chosen.push_back(recording.frames - 1);
  std::vector<FrameStrip::Frame> strip;
  for (const int frame : chosen) {
    QStringList names;
    for (const std::string& name : hierarchy->pathTo(levelOfFrame.at(frame)))
      names << QString::fromStdString(name);
    strip.push_back(
        {QImage(fileOf(frame)),
         names.join(QStringLiteral(" / ")) +
             (frame <= deepest ? QStringLiteral(", wheel in") : QStringLiteral(", wheel out"))});
  }
  const QString stripFile = target.filePath(QStringLiteral("strip.png"));
  if (!FrameStrip::compose(strip, 4, 240).save(stripFile, "PNG"))
    recording.error = QStringLiteral("cannot write %1").arg(stripFile);
  return recording;
}

std::optional<QString> HeadlessRun::exportGraphMl(const QString& input, const QString& output) {
  try {
    const Hierarchy hierarchy = input.isEmpty()
                                    ? HierarchyBuilder::build(makeDemoHierarchy(), "demo")
                                    : GraphFileLoader::load(input.toStdString());
    GraphMlWriter::write(hierarchy, output.toStdString());
    return std::nullopt;
  } catch (const GraphFileError& error) {
    return QString::fromStdString(error.what());
  }
}

}  // namespace navigator
