#include "files/GraphFileError.h"
#include "files/GraphFileLoader.h"
#include "layout/LayoutProgress.h"
#include "window/HeadlessRun.h"
#include "window/NavigatorWindow.h"

#include <orvel/PluginLister.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

void printError(const QString& message) {
  std::fprintf(stderr, "orvel-navigator: %s\n", qPrintable(message));
}

// Without a window, a long layout tells its progress on standard error, a line at a time.
class ConsoleProgress : public navigator::LayoutProgress {
 public:
  void report(const std::string& text) override {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLine < std::chrono::seconds(2))
      return;
    lastLine = now;
    std::fprintf(stderr, "orvel-navigator: %s\n", text.c_str());
  }
  bool cancelRequested() const override { return cancelled; }
  // Stops a layout: the run ends before the file it reads is needed.
  void cancel() { cancelled = true; }

 private:
  std::chrono::steady_clock::time_point lastLine;
  std::atomic<bool> cancelled{false};
};

// Whether the display platform shows OpenGL widgets, which the view draws with. Qt's offscreen
// and minimal platforms do not, even where they give OpenGL contexts, and the view's first
// paint then fails inside Qt.
bool showsOpenGlWidgets() {
  // Needs the QApplication to exist, since the platform is chosen when that is constructed.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal")
    return false;
  // Declared before the context, so that it is destroyed after it: the context must not outlive
  // the surface it is current on. Where no usable surface or context can be made, the last line
  // gives false.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  return context.create() && context.makeCurrent(&surface);
}

// Flies to the first node whose label holds text once the window is on the screen, so that the
// flight is framed for the view's size; a text found nowhere is told and the window stays.
void flyOnceShown(navigator::NavigatorWindow& window, const QString& text) {
  QElapsedTimer clock;
  clock.start();
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  QApplication::processEvents();
  if (auto error = window.findAndFly(text))
    printError(QStringLiteral("cannot find and fly: %1").arg(*error));
}

// Looks at the environment alone, because constructing a QApplication without a reachable display
// ends the process inside Qt, with no chance to print advice. A set QT_QPA_PLATFORM is enough
// here; with "offscreen" this gives true and showsOpenGlWidgets refuses later.
bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setOrganizationName("orvel");
  QCoreApplication::setApplicationName("orvel-navigator");
  QCoreApplication::setApplicationVersion(ORVEL_VERSION);

  // Parsed before the application exists, so that --help and --version work without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Navigates hierarchical graphs: click a metanode to enter it, Ctrl + click (or any other "
      "button, or Escape) to leave it, Ctrl + F to find a node in any level and fly to it. Opens "
      "nested GraphML, DOT with clusters, GML with groups and GEXF with its hierarchy; without a "
      "file it shows a demo hierarchy.");
  const QCommandLineOption helpOption = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  const QCommandLineOption pluginsOption(
      "plugins", "Load the plug-ins of <dir> (default: <executable dir>/../lib/orvel/plugins).",
      "dir");
  const QCommandLineOption screenshotOption(
      "screenshot", "Draw the opening view into the PNG <file> and exit.", "file");
  const QCommandLineOption recordOption(
      "record",
      "Enter the first metanode and leave it again, writing every frame as a PNG into <dir>, "
      "and exit.",
      "dir");
  const QCommandLineOption recordWheelOption(
      "record-wheel",
      "Turn the wheel into the first metanode, on into the first metanode inside and so on, and "
      "back out, writing every frame as a PNG into <dir> with a strip of the moments that "
      "matter (strip.png), and exit.",
      "dir");
  const QCommandLineOption findOption(
      "find",
      "Fly to the first node whose label holds <text>, as the find box does: the window opens "
      "there, or with --screenshot the view is drawn there.",
      "text");
  const QCommandLineOption exportOption(
      "export",
      "Save the graph (laid out where the file gives no positions) as GraphML to <file> and "
      "exit; needs no display.",
      "file");
  parser.addOptions(
      {pluginsOption, screenshotOption, recordOption, recordWheelOption, findOption, exportOption});
  parser.addPositionalArgument("file", "A GraphML, DOT, GML or GEXF file to open.", "[file]");
  if (!parser.parse(arguments)) {
    printError(parser.errorText() + " (see --help)");
    return 2;
  }
  if (parser.isSet(helpOption)) {
    // Without an application object the parser cannot know the program's name.
    std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "orvel-navigator")),
               stdout);
    return 0;
  }
  if (parser.isSet(versionOption)) {
    std::printf("orvel-navigator %s\n", ORVEL_VERSION);
    return 0;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    printError("give at most one file (see --help)");
    return 2;
  }
  const int headlessModes = int(parser.isSet(screenshotOption)) + int(parser.isSet(recordOption)) +
                            int(parser.isSet(recordWheelOption));
  const bool headless = headlessModes > 0;
  if (headlessModes > 1) {
    printError("--screenshot, --record and --record-wheel cannot be combined");
    return 2;
  }
  if (parser.isSet(findOption) && parser.isSet(recordOption)) {
    printError("--find cannot be combined with --record");
    return 2;
  }
  if (parser.isSet(exportOption)) {
    if (headless) {
      printError("--export cannot be combined with --screenshot, --record or --record-wheel");
      return 2;
    }
    QCoreApplication application(argc, argv);
    const QString output = parser.value(exportOption);
    ConsoleProgress progress;
    const navigator::LayoutProgress::Scope scope(&progress);
    if (auto error = navigator::HeadlessRun::exportGraphMl(files.value(0), output)) {
      printError(*error);
      return 1;
    }
    std::printf("orvel-navigator: wrote %s\n", qPrintable(QFileInfo(output).absoluteFilePath()));
    return 0;
  }
  if (!hasDisplay()) {
    printError(
        "there is no display (DISPLAY is not set): run it under xvfb-run, or through "
        "scripts/run, which does so and writes a screenshot");
    return 2;
  }

  QApplication application(argc, argv);
  // Without the user, the file is read on a thread of its own from here on, while OpenGL and
  // the window start: they take about as long as reading a file of 100k nodes. (With the user,
  // the window reads it so, showing the progress and a way to cancel.) Not before the
  // application: Qt takes the thread that makes the first of its objects for the main one. The
  // progress outlives the reading; a return before the hierarchy is taken waits for the reading,
  // its layout cancelled.
  ConsoleProgress progress;
  std::future<navigator::Hierarchy> reading;
  if (headless && !files.isEmpty())
    reading = std::async(std::launch::async, [&progress, file = files.front().toStdString()] {
      const navigator::LayoutProgress::Scope scope(&progress);
      return navigator::GraphFileLoader::load(file);
    });
  if (!showsOpenGlWidgets()) {
    printError(QStringLiteral("the display platform \"%1\" cannot show the OpenGL view: run it on "
                              "a desktop, or under xvfb-run")
                   .arg(QGuiApplication::platformName()));
    progress.cancel();
    return 2;
  }
  const QString pluginFolder =
      parser.isSet(pluginsOption)
          ? parser.value(pluginsOption)
          : QDir(QCoreApplication::applicationDirPath()).filePath("../lib/orvel/plugins");
  const auto pluginErrors =
      orv::PluginLister::loadPluginsFromDir(QDir::cleanPath(pluginFolder).toStdString());
  for (const auto& error : pluginErrors)
    printError(QStringLiteral("plug-in %1 failed to load: %2")
                   .arg(QString::fromStdString(error.file), QString::fromStdString(error.message)));

  navigator::NavigatorWindow window;
  window.reportPluginErrors(pluginErrors);
  if (files.isEmpty()) {
    window.showDemo();
  } else if (headless) {
    if (auto error = navigator::HeadlessRun::showWindow(window)) {
      printError(*error);
      progress.cancel();
      return 1;
    }
    try {
      window.showHierarchy(reading.get(), QFileInfo(files.front()).fileName());
    } catch (const navigator::GraphFileError& error) {
      printError(QString::fromStdString(error.what()));
      return 1;
    }
  } else {
    // Shown while the file is read, so that a long opening shows its progress and can be
    // cancelled.
    if (auto error = window.showAndOpenFile(files.front()))
      printError(*error);
    // Closed by the user while the file was being opened: the application has been told to
    // quit already, before its event loop ran.
    if (!window.isVisible())
      return 0;
  }

  if (parser.isSet(screenshotOption)) {
    const QString file = parser.value(screenshotOption);
    if (auto error =
            navigator::HeadlessRun::writeScreenshot(window, file, parser.value(findOption))) {
      printError(*error);
      return 1;
    }
    std::printf("orvel-navigator: wrote the screenshot %s\n",
                qPrintable(QFileInfo(file).absoluteFilePath()));
    return 0;
  }
  if (parser.isSet(recordOption) || parser.isSet(recordWheelOption)) {
    const bool wheel = parser.isSet(recordWheelOption);
    const QString folder = parser.value(wheel ? recordWheelOption : recordOption);
    const auto recording = wheel ? navigator::HeadlessRun::recordWheel(window, folder)
                                 : navigator::HeadlessRun::recordNavigation(window, folder);
    if (recording.error) {
      printError(*recording.error);
      return 1;
    }
    std::printf("orvel-navigator: wrote %d frames to %s\n", recording.frames,
                qPrintable(QFileInfo(folder).absoluteFilePath()));
    return 0;
  }
  window.show();
  if (parser.isSet(findOption))
    flyOnceShown(window, parser.value(findOption));
  return application.exec();
}
