// The viewer started as a user starts it, its window seen through the X server.
#include "XTopLevelWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The window of the viewer whose title is title, once it is on the screen.
std::optional<XTopLevelWindow> windowTitled(const QString& title, int milliseconds) {
  std::optional<XTopLevelWindow> found;
  // Nothing found is told by the empty result.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        for (const XTopLevelWindow& window : xTopLevelWindows())
          if (window.title == title)
            found = window;
        return found.has_value();
      },
      milliseconds));
  return found;
}

int ringPixels(const QImage& image) {
  int pixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      pixels += c.red() > 180 && c.green() < 80 && c.blue() < 110;
    }
  return pixels;
}

TEST(StartedWindow, FindAloneOpensTheWindowFlownToTheHitAndRingsIt) {
  QProcess viewer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVEL_ANIMATION_STEP_MS", "0");
  viewer.setProcessEnvironment(environment);
  viewer.start(ORVEL_NAVIGATOR_EXECUTABLE, {"--find", "hash2"});
  ASSERT_TRUE(viewer.waitForStarted());

  // The title names the level flown to, three levels down.
  const std::optional<XTopLevelWindow> window = windowTitled(
      QString::fromUtf8("demo / render / render.core / hash \u2014 orvel-navigator"), 60000);
  EXPECT_TRUE(window.has_value()) << viewer.readAllStandardError().toStdString();
  if (window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = window->geometry;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return ringPixels(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                .toImage()) > 40;
        },
        10000))
        << "the node found is ringed in red on the screen";
  }
  EXPECT_EQ(viewer.state(), QProcess::Running) << "the window stays open";
  viewer.kill();
  viewer.waitForFinished();
}

}  // namespace
