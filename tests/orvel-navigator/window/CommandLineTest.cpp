/*
 * Runs the viewer as a child process and checks what a shell would see of it: exit status,
 * standard output, standard error and the files it leaves behind. Tests write their inputs to a
 * temporary folder or take them from the sample data, start the viewer through one blocking helper
 * and compare the captured result with patterns, counts or pixels. The paths of the executable,
 * the plug-ins and the fixtures come in as macros. Tests that need a special environment change a
 * copy and hand that to the child, so the test process and the tests after it keep their own.
 */
#include "SmallDisk.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ViewerRun {
  // Stays -1 for a run that was killed or crashed. The tests expect 0, 1 or 2, so such a run
  // cannot pass for an expected failure.
  int exitCode = -1;
  QString out;
  QString err;
};

// Blocks until the viewer ends, so a test may read the files it wrote as soon as this returns. The
// default environment is read anew at each call.
ViewerRun runViewer(const QStringList& arguments, const QProcessEnvironment& environment =
                                                      QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(ORVEL_NAVIGATOR_EXECUTABLE, arguments);
  ViewerRun run;
  // Only a guard against a viewer that never ends, kept below ctest's own timeout: a sanitizer
  // build's layout of thousands of nodes takes two minutes on a loaded machine.
  if (!process.waitForFinished(480000)) {
    // An executable that cannot be started gets here too, because waitForFinished() returns false
    // for it at once.
    process.kill();
    // Waits for the killed process to be gone; destroying a QProcess that still runs makes Qt warn
    // and kill it itself.
    process.waitForFinished();
    // ADD_FAILURE rather than FAIL, which returns no value and so cannot be used in a function
    // that returns one. The test goes on with exitCode -1.
    ADD_FAILURE() << "the viewer did not finish: " << arguments.join(' ').toStdString();
    return run;
  }
  // After a crash exitCode() means nothing, so the exit status is asked first.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // QProcess collects both streams while it waits, so a talkative viewer does not block on a full
  // pipe and the whole text is here after the end.
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// Without ORVEL_TEST_DATA the path is relative to the working directory, so the tests then have to
// start in the folder that holds "data".
QString dataFile(const QString& name) {
  const char* folder = std::getenv("ORVEL_TEST_DATA");
  return QString(folder ? folder : "data") + "/" + name;
}

// One command line and what it must give. "@TMP" in an argument stands for the temporary folder of
// the test, which does not exist yet when the table is built.
struct OptionCase {
  const char* name;
  QStringList arguments;
  int exitCode;
  // Both patterns are searched for, not matched against the whole text: "" accepts any output,
  // while "^$" accepts only a stream without text.
  const char* stdoutPattern;
  const char* stderrPattern;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const OptionCase& row, std::ostream* os) {
  *os << row.name;
}

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, ExitsWithTheStatusAndMessageExpected) {
  const OptionCase& row = GetParam();
  QTemporaryDir folder;
  QStringList arguments;
  // Taken by value because replace() changes the string in place and the row is const.
  for (QString argument : row.arguments)
    arguments << argument.replace("@TMP", folder.path());
  QFile broken(folder.filePath("broken.dot"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The doubled arrow stands on the third line of the file, the line number that the row
  // SyntaxErrorNamesTheLine expects in "broken.dot:3".
  broken.write("digraph {\n  a -> b\n  c -> -> d\n}\n");
  // Closing flushes the buffered text; the viewer, another process, could otherwise find the file
  // empty.
  broken.close();
  QFile flat(folder.filePath("flat.dot"));
  ASSERT_TRUE(flat.open(QIODevice::WriteOnly));
  // One edge and no cluster, for the rows that expect a complaint about a missing metanode.
  flat.write("graph { a -- b }\n");
  flat.close();

  const ViewerRun run = runViewer(arguments);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
  EXPECT_TRUE(QRegularExpression(row.stdoutPattern).match(run.out).hasMatch())
      << run.out.toStdString();
  EXPECT_TRUE(QRegularExpression(row.stderrPattern).match(run.err).hasMatch())
      << run.err.toStdString();
}

// The rows follow one scheme of statuses: 2 for a command line that is refused, 1 for an accepted
// one whose work fails, 0 for success. Rows that fail also expect nothing on standard output. The
// name of a row becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. The help pattern uses [\s\S]* because a dot does not match a line break.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        OptionCase{"Version", {"--version"}, 0, "^orvel-navigator 4\\.0\\.0\\n$", "^$"},
        OptionCase{"Help",
                   {"--help"},
                   0,
                   "^Usage: orvel-navigator [\\s\\S]*--screenshot <file>[\\s\\S]*--record "
                   "<dir>[\\s\\S]*--record-wheel <dir>",
                   ""},
        OptionCase{"UnknownOption", {"--colour"}, 2, "^$", "Unknown option 'colour'"},
        OptionCase{"TwoFiles", {"a.dot", "b.dot"}, 2, "^$", "at most one file"},
        OptionCase{"MissingFile",
                   {"@TMP/missing.graphml", "--screenshot", "@TMP/s.png"},
                   1,
                   "^$",
                   "missing\\.graphml: no such file"},
        OptionCase{"SyntaxErrorNamesTheLine",
                   {"@TMP/broken.dot", "--screenshot", "@TMP/s.png"},
                   1,
                   "^$",
                   "broken\\.dot:3: not a valid DOT file"},
        OptionCase{"FindWithARecording",
                   {"--find", "hash", "--record", "@TMP/frames"},
                   2,
                   "^$",
                   "--find cannot be combined with --record"},
        OptionCase{"FindAndFlyBeforeTheScreenshot",
                   {"--screenshot", "@TMP/s.png", "--find", "HASH2"},
                   0,
                   "wrote the screenshot .*s\\.png",
                   ""},
        OptionCase{"FindNothing",
                   {"--screenshot", "@TMP/s.png", "--find", "qzx"},
                   1,
                   "^$",
                   "cannot find and fly: no label holds \"qzx\""},
        OptionCase{"RecordWithoutThePlugIn",
                   {"--plugins", "@TMP", "--record", "@TMP/frames"},
                   1,
                   "^$",
                   "the navigation plug-in is not loaded"},
        OptionCase{"ExportToAMissingFolder",
                   {"@TMP/flat.dot", "--export", "@TMP/no/such/out.graphml"},
                   1,
                   "^$",
                   "out\\.graphml: cannot be written: "},
        OptionCase{"ExportWithAScreenshot",
                   {"--export", "@TMP/out.graphml", "--screenshot", "@TMP/s.png"},
                   2,
                   "^$",
                   "--export cannot be combined"},
        OptionCase{"RecordTwoWays",
                   {"--record", "@TMP/a", "--record-wheel", "@TMP/b"},
                   2,
                   "^$",
                   "--screenshot, --record and --record-wheel cannot be combined"},
        OptionCase{"RecordTheWheelOnAGraphWithoutMetanodes",
                   {"@TMP/flat.dot", "--record-wheel", "@TMP/frames"},
                   1,
                   "^$",
                   "flat\\.dot has no metanode to zoom into"},
        OptionCase{"RecordAGraphWithoutMetanodes",
                   {"@TMP/flat.dot", "--record", "@TMP/frames"},
                   1,
                   "^$",
                   "flat\\.dot has no metanode to enter"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineProgress, HeadlessLayoutTellsItsProgressOnStandardError) {
  QTemporaryDir folder;
  // Seconds of force-directed layout: a level of 3000 nodes without positions.
  QFile large(folder.filePath("large.dot"));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  large.write("digraph large {\n");
  // Each pass adds one node and one edge to an earlier node: 2999 edges and, with node 0, 3000
  // nodes, the numbers expected in the message. Most nodes continue a chain, 39 hanging from 38,
  // but every fortieth branches off further back, 40 from 40 / 3 = 13.
  for (int i = 1; i < 3000; ++i)
    large.write(QByteArray::number(i % 40 == 0 ? i / 3 : i - 1) + " -> " + QByteArray::number(i) +
                ";\n");
  large.write("}\n");
  large.close();
  const ViewerRun run =
      runViewer({folder.filePath("large.dot"), "--screenshot", folder.filePath("large.png")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // With the multiline option ^ and $ hold at each line, so the progress line may stand among
  // others. Time and memory differ between machines and are matched as digits only.
  EXPECT_TRUE(
      QRegularExpression("^orvel-navigator: Laying out 3000 nodes and 2999 edges with sfdp: "
                         "\\d+ s, \\d+ MiB$",
                         QRegularExpression::MultilineOption)
          .match(run.err)
          .hasMatch())
      << run.err.toStdString();
}

TEST(CommandLineScreenshot, WritesTheOpeningViewAndReportsPlugInFailures) {
  QTemporaryDir folder;
  const QString plugins = folder.filePath("plugins");
  ASSERT_TRUE(QDir().mkpath(plugins));
  ASSERT_TRUE(QFile::copy(ORVEL_PLUGIN_BUILD_DIR "/libmetanodenavigationinteractor-4.0.0.so",
                          plugins + "/libmetanodenavigationinteractor-4.0.0.so"));
  // A second copy of the plug-in is loaded, ignored and reported.
  ASSERT_TRUE(QFile::copy(ORVEL_PLUGIN_BUILD_DIR "/libmetanodenavigationinteractor-4.0.0.so",
                          plugins + "/libnavigation-copy.so"));
  QFile broken(plugins + "/libbroken.so");
  // A file with the suffix of a library but plain text inside, which the dynamic loader has to
  // reject.
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a library");
  broken.close();

  const QString shot = folder.filePath("city.png");
  const ViewerRun run =
      runViewer({dataFile("city-transport.graphml"), "--plugins", plugins, "--screenshot", shot});
  // Plug-ins that fail to load are reported but do not change the exit status.
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("wrote the screenshot " + shot)) << run.out.toStdString();
  EXPECT_TRUE(
      QRegularExpression("plug-in .*libbroken\\.so failed to load: .+").match(run.err).hasMatch())
      << run.err.toStdString();
  // The pattern also fixes which of the two copies wins: the one under its usual name is
  // registered, the renamed one refused.
  EXPECT_TRUE(QRegularExpression("plug-in .*libnavigation-copy\\.so failed to load: a plug-in "
                                 "named MetaNodeNavigationInteractor is already registered by "
                                 ".*libmetanodenavigationinteractor-4\\.0\\.0\\.so")
                  .match(run.err)
                  .hasMatch())
      << run.err.toStdString();

  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  // The red airport, the blue and green districts: each colour of the file is drawn.
  int airport = 0, north = 0, south = 0;
  // Every second pixel of every second row is a quarter of the image, so a count of 100 stands for
  // about 400 pixels drawn. Only exact colours count; blended edges do not.
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb pixel = image.pixel(x, y);
      airport += pixel == qRgb(0xc0, 0x50, 0x4d);
      north += pixel == qRgb(0x4f, 0x81, 0xbd);
      south += pixel == qRgb(0x9b, 0xbb, 0x59);
    }
  EXPECT_GT(airport, 100);
  EXPECT_GT(north, 1000);
  EXPECT_GT(south, 1000);
}

TEST(CommandLineRecording, WritesEveryFrameOfEnteringAndLeaving) {
  QTemporaryDir folder;
  const QString frames = folder.filePath("frames");
  const ViewerRun run = runViewer({"--record", frames});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The numbers in the names are padded with zeros, so sorting by name gives the order of
  // recording and an index in the list is the frame's number.
  const QStringList files = QDir(frames).entryList({"frame-*.png"}, QDir::Files, QDir::Name);
  EXPECT_TRUE(run.out.contains(QString("wrote %1 frames").arg(files.size())))
      << run.out.toStdString();
  // The opening frame, 26 steps in and 26 steps out of a one-second animation, and the switches.
  ASSERT_GE(files.size(), 53);
  EXPECT_EQ(files.front(), "frame-00000.png");
  const QImage first(QDir(frames).filePath(files.front()));
  // With 53 files this is index 26, around the turn from entering to leaving, where the view
  // differs most clearly from the opening one.
  const QImage middle(QDir(frames).filePath(files[files.size() / 2]));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.size(), middle.size());
  EXPECT_NE(first, middle);
  // The pointer hovers the metanode before the click, its orange outline drawn; the outline
  // goes as the press starts the glide.
  const auto outlinePixels = [&](int frame) {
    const QImage image(QDir(frames).filePath(files[frame]));
    int orange = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Ranges instead of one colour, so that blended pixels of the outline count: (255, 140, 0)
        // does, the airport's red (192, 80, 77) does not.
        orange += c.red() > 230 && c.green() > 110 && c.green() < 170 && c.blue() < 60;
      }
    return orange;
  };
  EXPECT_EQ(outlinePixels(0), 0);
  EXPECT_GT(outlinePixels(1), 100);
  EXPECT_EQ(outlinePixels(2), 0);
}

// The wheel goes down through the demo's four levels and back: frames of every level, and the
// strip of the moments of the way.
TEST(CommandLineRecording, WritesTheFramesAndTheStripOfAWheelThroughTheLevels) {
  QTemporaryDir folder;
  const QString frames = folder.filePath("frames");
  const ViewerRun run = runViewer({"--record-wheel", frames});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList files = QDir(frames).entryList({"frame-*.png"}, QDir::Files, QDir::Name);
  EXPECT_TRUE(run.out.contains(QString("wrote %1 frames").arg(files.size())))
      << run.out.toStdString();
  EXPECT_GE(files.size(), 60);
  const QImage first(QDir(frames).filePath(files.front()));
  const QImage last(QDir(frames).filePath(files.back()));
  ASSERT_FALSE(first.isNull());
  EXPECT_NE(first, last) << "the outermost level is left zoomed out a little";
  // Four levels in, each as entered and half way to the next, the deepest frame, two levels
  // shown whole on the way back and the last frame: eleven moments, four a row.
  const QImage strip(QDir(frames).filePath("strip.png"));
  ASSERT_FALSE(strip.isNull());
  // Four columns of 240 pixels with 10 after each, and 10 at the left: 1010 pixels.
  EXPECT_EQ(strip.width(), 10 + 4 * (240 + 10));
  // Eleven moments at four a row make three rows, each as high as a frame scaled to a width of
  // 240. For a frame of 1000 x 760 that is 3 * 240 * 760 / 1000 = 547, and the strip must be
  // higher. Multiplying before the integer division keeps the precision.
  EXPECT_GT(strip.height(), 3 * 240 * first.height() / first.width());
}

// Sizes and coordinates at and beyond what a drawing can use are drawn, entered and left
// without undefined behaviour (the sanitizer build ends the viewer at any), each unusable size
// with a warning.
TEST(CommandLineRecording, RecordsADrawingOfExtremeSizes) {
  QTemporaryDir folder;
  const QString frames = folder.filePath("frames");
  const ViewerRun run =
      runViewer({QString(ORVEL_FIXTURES_DIR) + "/extreme-sizes.graphml", "--record", frames});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Counts occurrences in the whole text, so a warning repeated for the same size fails the test
  // as a missing one does.
  EXPECT_EQ(run.err.count("is not a usable length; the default is used"), 4)
      << run.err.toStdString();
  // The same least number as for the demo: the opening frame and 26 steps each way.
  EXPECT_GE(QDir(frames).entryList({"frame-*.png"}, QDir::Files).size(), 53);
}

// Saving needs no display: the file is read, laid out and written as GraphML.
TEST(CommandLineWithoutDisplay, ExportsGraphMlOfEveryNodeAndEdge) {
  QTemporaryDir folder;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  const QString out = folder.filePath("city.graphml");
  const ViewerRun run =
      runViewer({dataFile("city-transport.graphml"), "--export", out}, environment);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("wrote " + out)) << run.out.toStdString();
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  int nodes = 0, edges = 0, geometries = 0;
  // atEnd() also turns true at a syntax error, so the loop ends on a malformed file; hasError()
  // below tells the two apart.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    // The comparison adds 0 or 1. name() leaves out the namespace prefix, so a prefixed Geometry
    // element counts as well.
    nodes += xml.name() == QLatin1String("node");
    edges += xml.name() == QLatin1String("edge");
    geometries += xml.name() == QLatin1String("Geometry");
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // The sample's 12 nodes and 9 edges, each node with its geometry.
  EXPECT_EQ(nodes, 12);
  EXPECT_EQ(edges, 9);
  EXPECT_GE(geometries, nodes);
}

// An export over a file on a full disk says why it failed, ends with an error and keeps the file.
TEST(CommandLineWithoutDisplay, ExportOnAFullDiskFailsAndKeepsTheOldFile) {
  SmallDisk disk(256);
  // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
  if (!disk.mounted())
    GTEST_SKIP() << disk.whyNot();
  const QString out = disk.filePath("out.graphml");
  // The first export has to succeed while there is still room: it makes the old file that the
  // second one must not harm.
  ASSERT_EQ(runViewer({dataFile("build-pipeline.dot"), "--export", out}).exitCode, 0);
  QFile old(out);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  const QByteArray before = old.readAll();
  // Closed so that it can be opened again below; open() fails on a QFile that is already open.
  old.close();
  // Only now is the disk filled. The second export takes another graph, so a file overwritten even
  // in part would differ from the bytes kept in before.
  disk.leaveFree(0);
  const ViewerRun run = runViewer({dataFile("city-transport.graphml"), "--export", out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.contains("out.graphml: cannot be written: No space left on device"))
      << run.err.toStdString();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), before);
}

TEST(CommandLineWithoutDisplay, ExplainsHowToRunHeadless) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Any of the three could still lead Qt to a platform to start on. The viewer, given no
  // arguments, might then open its window and stay until runViewer() gives up after eight minutes.
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.remove("QT_QPA_PLATFORM");
  const ViewerRun run = runViewer({}, environment);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("there is no display")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("xvfb-run")) << run.err.toStdString();
}

// Qt's offscreen and minimal platforms cannot show the view's OpenGL widget: the viewer says so
// instead of failing in its first paint, even with an X server at hand.
TEST(CommandLineWithoutDisplay, RefusesAPlatformWithoutOpenGlWidgets) {
  for (const char* platform : {"offscreen", "minimal"}) {
    SCOPED_TRACE(platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces a platform set outside; DISPLAY is left as it is.
    environment.insert("QT_QPA_PLATFORM", platform);
    QTemporaryDir folder;
    const QString shot = folder.filePath("shot.png");
    const ViewerRun run =
        runViewer({dataFile("city-transport.graphml"), "--screenshot", shot}, environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("platform \"%1\" cannot show the OpenGL view").arg(platform)))
        << run.err.toStdString();
    // The refusal must come before anything is written, so no empty or black image is left behind.
    EXPECT_FALSE(QFile::exists(shot));
  }
}

}  // namespace
