#include "files/GraphFileLoader.h"
#include "files/HierarchyBuilder.h"
#include "files/HierarchyDescription.h"
#include "window/HeadlessRun.h"
#include "window/NavigatorWindow.h"

#include <orvel/BoundingBox.h>
#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/FigureProperty.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using navigator::NavigatorWindow;

namespace {

const QString separator = QStringLiteral("  \u25B8  ");

class NavigatorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto errors = orv::PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR);
    for (const auto& error : errors)
      ADD_FAILURE() << error.file << ": " << error.message;
    orv::QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  }

  void SetUp() override {
    window = std::make_unique<NavigatorWindow>();
    window->showDemo();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->glWidget()->draw();
    ASSERT_TRUE(window->hasNavigation());
  }

  void TearDown() override {
    window.reset();
    QApplication::processEvents();
  }

  orv::Graph* root() const { return window->hierarchy()->root(); }
  orv::Graph* shown() const { return window->view()->getGraph(); }

  orv::node firstMetanode(orv::Graph* level) const {
    for (orv::node n : level->nodes())
      if (level->hasMetaGraph(n))
        return n;
    ADD_FAILURE() << "no metanode in " << level->getName();
    return orv::node();
  }

  std::string labelOf(orv::node n) const {
    return root()->getProperty<orv::StringProperty>("viewLabel")->getNodeValue(n);
  }

  // Where a point of the drawing shown lies in widget pixels.
  QPoint onScreen(const orv::Coord& world) const {
    const orv::Camera& camera = window->glWidget()->getScene()->getLayer("Main")->getCamera();
    const orv::Coord point = camera.worldToScreen(world);
    return QPoint(qRound(point.getX()), qRound(point.getY()));
  }

  QPoint onScreen(orv::node n) const {
    return onScreen(root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(n));
  }

  // The box of the outlines a node's figure draws, in the coordinates of the drawing shown.
  orv::BoundingBox figureBoxOf(orv::node n) const {
    orv::BoundingBox box;
    const auto* figures = root()->getProperty<orv::FigureProperty>(orv::VIEW_FIGURE);
    const orv::Coord centre =
        root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(n);
    for (const orv::FigurePrimitive& primitive : figures->getNodeValue(n).primitives())
      if (primitive.kind == orv::FigurePrimitive::Kind::Polygon)
        for (const orv::Coord& point : primitive.points)
          box.expand(centre + point);
    return box;
  }

  // The box of a metanode's contents, which share the coordinates of the drawing shown.
  orv::BoundingBox contentsBoxOf(orv::node metanode) const {
    orv::BoundingBox box;
    const auto* layout = root()->getProperty<orv::LayoutProperty>("viewLayout");
    const auto* sizes = root()->getProperty<orv::SizeProperty>("viewSize");
    for (orv::node inside : shown()->getMetaGraph(metanode)->nodes()) {
      const orv::Coord half(sizes->getNodeValue(inside).getW() / 2,
                            sizes->getNodeValue(inside).getH() / 2);
      box.expand(layout->getNodeValue(inside) - half);
      box.expand(layout->getNodeValue(inside) + half);
    }
    return box;
  }

  // Opens a file of the content given, draws it and returns the frame.
  QImage drawnFile(const QString& name, const QByteArray& content) {
    const QString path = files.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    EXPECT_EQ(window->openFile(path), std::nullopt);
    window->glWidget()->draw();
    return window->glWidget()->grabFramebuffer();
  }

  void click(const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(window->glWidget(), Qt::LeftButton, modifiers, point);
  }

  std::unique_ptr<NavigatorWindow> window;
  QTemporaryDir files;
};

TEST_F(NavigatorWindowTest, ClickEntersMetanodesCtrlClickLeavesThemAndThePathFollows) {
  orv::Graph* top = shown();
  EXPECT_EQ(window->pathText(), "demo");
  const orv::node subsystem = firstMetanode(top);
  click(onScreen(subsystem));
  orv::Graph* subsystemGraph = top->getMetaGraph(subsystem);
  ASSERT_EQ(shown(), subsystemGraph);
  const QString subsystemLabel = QString::fromStdString(labelOf(subsystem));
  EXPECT_EQ(window->pathText(), "demo" + separator + subsystemLabel);
  EXPECT_TRUE(window->windowTitle().contains(subsystemLabel))
      << window->windowTitle().toStdString();

  const orv::node module = firstMetanode(subsystemGraph);
  click(onScreen(module));
  ASSERT_EQ(shown(), subsystemGraph->getMetaGraph(module));
  EXPECT_EQ(window->pathText(), "demo" + separator + subsystemLabel + separator +
                                    QString::fromStdString(labelOf(module)));

  click(QPoint(5, 5), Qt::ControlModifier);
  EXPECT_EQ(shown(), subsystemGraph);
  click(QPoint(5, 5), Qt::ControlModifier);
  EXPECT_EQ(shown(), top);
  EXPECT_EQ(window->pathText(), "demo");
}

// Nodes are filled with their colour: plain ones around their label, metanodes around their
// contents.
TEST_F(NavigatorWindowTest, DrawnPixelsShowNodesInTheirColours) {
  const QImage frame = window->glWidget()->grabFramebuffer();
  auto* colors = root()->getProperty<orv::ColorProperty>("viewColor");
  auto* layout = root()->getProperty<orv::LayoutProperty>("viewLayout");
  auto* sizes = root()->getProperty<orv::SizeProperty>("viewSize");
  auto near = [](const QColor& drawn, const orv::Color& expected) {
    return std::abs(drawn.red() - expected.getR()) <= 12 &&
           std::abs(drawn.green() - expected.getG()) <= 12 &&
           std::abs(drawn.blue() - expected.getB()) <= 12;
  };
  int plain = 0;
  int metanodes = 0;
  for (orv::node n : shown()->nodes()) {
    const orv::Coord centre = layout->getNodeValue(n);
    const orv::Size size = sizes->getNodeValue(n);
    const orv::Color expected = colors->getNodeValue(n);
    const QPoint low = onScreen(centre - orv::Coord(size.getW() * 0.45f, size.getH() * 0.45f));
    const QPoint high = onScreen(centre + orv::Coord(size.getW() * 0.45f, size.getH() * 0.45f));
    const QRect box = QRect(low, high).normalized();
    int matching = 0;
    int total = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2)
      for (int x = box.left(); x <= box.right(); x += 2, ++total)
        matching += near(frame.pixelColor(x, y), expected);
    // A label covers part of a plain node; a metanode's contents cover much of it.
    const bool metanode = shown()->hasMetaGraph(n);
    EXPECT_GT(matching, total / (metanode ? 10 : 3))
        << labelOf(n) << ": " << matching << " of " << total;
    ++(metanode ? metanodes : plain);
  }
  EXPECT_EQ(plain, 3);
  EXPECT_EQ(metanodes, 6);
  // The background stays white where the drawing leaves room (the frame's corners).
  EXPECT_EQ(frame.pixelColor(frame.width() - 2, 1), QColor(Qt::white));
}

TEST_F(NavigatorWindowTest, BadFileShowsAMessageBoxAndKeepsTheGraph) {
  QTemporaryDir folder;
  const QString path = folder.filePath("broken.graphml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<graphml>\n<graph>\n<node id=\"a\"/>\n<edge source=\"a\" target=\"b\"/>\n</graph>\n"
      "</graphml>\n");
  file.close();
  orv::Graph* before = shown();
  const QString pathBefore = window->pathText();

  const auto message = window->openFile(path);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, path + ":4: the edge's target 'b' is not a node of the file");
  auto* box = window->findChild<QMessageBox*>("openErrorBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), *message);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(window->pathText(), pathBefore);
  EXPECT_EQ(window->statusText(), *message);
  box->close();

  // The error stays until the next message, which a file opened gives.
  const char* data = std::getenv("ORVEL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(window->openFile(QString(data) + "/city-transport.graphml").has_value());
  EXPECT_EQ(window->statusText(), "Opened city-transport.graphml");
}

TEST_F(NavigatorWindowTest, SaveAsWritesTheHierarchyShownAndReportsAFailure) {
  QTemporaryDir folder;
  const QString path = folder.filePath("saved.graphml");
  // The file dialog runs its own event loop: answer it from there, as a user would, typing the
  // whole path where the name goes. (Choosing it with selectFile races the dialog's listing of
  // its folder in the background, which can reset the name over and over on a loaded machine.)
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!name)
      return;
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  answer.start();
  auto* saveAs = window->findChild<QAction*>("saveAsAction");
  ASSERT_NE(saveAs, nullptr);
  EXPECT_EQ(saveAs->shortcut(), QKeySequence(QKeySequence::SaveAs));
  saveAs->trigger();
  answer.stop();

  const navigator::Hierarchy saved = navigator::GraphFileLoader::load(path.toStdString());
  EXPECT_EQ(saved.root()->numberOfNodes(), root()->numberOfNodes());
  EXPECT_EQ(saved.levels().size(), window->hierarchy()->levels().size());
  EXPECT_EQ(saved.top()->numberOfEdges(), window->hierarchy()->top()->numberOfEdges());
  // Opened again, the title names the file, the path the graph it holds.
  ASSERT_FALSE(window->openFile(path).has_value());
  EXPECT_EQ(window->pathText(), "demo");
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("saved.graphml \u2014 orvel-navigator"));
  click(onScreen(firstMetanode(shown())));
  EXPECT_EQ(window->windowTitle(),
            QString::fromUtf8("saved.graphml / storage \u2014 orvel-navigator"));

  const QString unwritable = folder.filePath("missing/saved.graphml");
  const auto message = window->saveFile(unwritable);
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->startsWith(unwritable + ": cannot be written: ")) << message->toStdString();
  auto* box = window->findChild<QMessageBox*>("saveErrorBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  box->close();
}

TEST_F(NavigatorWindowTest, OpeningAFileAfterEnteringStartsAFreshHistory) {
  click(onScreen(firstMetanode(shown())));
  ASSERT_NE(shown(), window->hierarchy()->top());

  const char* data = std::getenv("ORVEL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(window->openFile(QString(data) + "/city-transport.graphml").has_value());
  orv::Graph* top = window->hierarchy()->top();
  EXPECT_EQ(shown(), top);
  EXPECT_EQ(window->pathText(), "city-transport.graphml");
  // The old history pointed into the graphs just deleted: leaving now must do nothing.
  click(QPoint(5, 5), Qt::ControlModifier);
  EXPECT_EQ(shown(), top);
  const orv::node district = firstMetanode(top);
  click(onScreen(district));
  EXPECT_EQ(shown(), top->getMetaGraph(district));
  EXPECT_EQ(window->pathText(), "city-transport.graphml" + separator + "North");
}

}  // namespace

namespace {

TEST_F(NavigatorWindowTest, TooltipsKeepTheLinesOfTheLabelAndCountInTheSingular) {
  QTemporaryDir folder;
  const QString path = folder.filePath("lines.graphml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      R"(<graphml><key id="x" for="node" attr.name="x"/><key id="y" for="node" attr.name="y"/>
<key id="w" for="node" attr.name="width"/><key id="h" for="node" attr.name="height"/>
<key id="l" for="node" attr.name="label"/>
<graph edgedefault="directed">
<node id="box"><data key="x">0</data><data key="y">0</data><data key="w">80</data><data key="h">60</data>
<data key="l">first line
second &lt;line&gt;</data>
<graph><node id="inner"><data key="x">0</data><data key="y">0</data></node></graph></node>
</graph></graphml>)");
  file.close();
  ASSERT_FALSE(window->openFile(path).has_value());
  const orv::node box = firstMetanode(shown());
  QHelpEvent help(QEvent::ToolTip, onScreen(box), window->glWidget()->mapToGlobal(onScreen(box)));
  QApplication::sendEvent(window->glWidget(), &help);
  EXPECT_EQ(QToolTip::text(),
            "<b>first line<br>second &lt;line&gt;</b><br>a metanode: 1 node inside, in 1 level");
  QToolTip::hideText();
  EXPECT_EQ(window->levelStatusText().toStdString(),
            "Level 1: lines.graphml \u2014 1 node (1 metanode), 0 edges; 1 more node in 1 level "
            "below");
}

TEST_F(NavigatorWindowTest, PlugInFailuresStayInTheStatusBarAfterAGraphIsShown) {
  window->reportPluginErrors({{"/plugins/libbroken.so", "invalid ELF header"}});
  window->showDemo();
  EXPECT_EQ(window->problemsText(),
            "Plug-in /plugins/libbroken.so failed to load: invalid ELF header");
  EXPECT_TRUE(window->findChild<QLabel*>("problems")->isVisible());
}

}  // namespace

namespace {

// The readers refuse coordinates beyond any drawing, but the host does not rely on them: a
// metanode boxed around content with a coordinate of 1e308 (infinite as a float) or of the
// largest float puts the metanode, and the click that records entering it, beyond any screen.
// Recording must end with frames drawn or a clear message, and without arithmetic on the
// non-finite point (the sanitizer build stops at the first overflow).
TEST_F(NavigatorWindowTest, RecordingAMetanodeWithContentBeyondFloatStaysDefined) {
  const float beyondFloat = std::numeric_limits<float>::infinity();
  const float largestFloat = std::numeric_limits<float>::max();
  for (const float far : {beyondFloat, largestFloat, -largestFloat}) {
    SCOPED_TRACE(far);
    navigator::HierarchyDescription description;
    const int metanode = description.addNode(0, "m");
    const int plain = description.addNode(0, "p");
    description.nodes[static_cast<std::size_t>(plain)].position = orv::Coord(100, 100, 0);
    const int content = description.addNestedLevel(metanode);
    description.nodes[static_cast<std::size_t>(description.addNode(content, "a"))].position =
        orv::Coord(0, 0, 0);
    description.nodes[static_cast<std::size_t>(description.addNode(content, "b"))].position =
        orv::Coord(far, 0, 0);
    window->showHierarchy(navigator::HierarchyBuilder::build(std::move(description), "far"), "far");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const navigator::HeadlessRun::Recording recording =
        navigator::HeadlessRun::recordNavigation(*window, folder.path());
    EXPECT_GT(recording.frames, 0);
    if (recording.error) {
      EXPECT_TRUE(recording.error->contains("did not enter it")) << recording.error->toStdString();
    }
    EXPECT_EQ(shown(), window->hierarchy()->top());
  }
}

}  // namespace

namespace {

// The dark pixels of frame within the world box (low, high) of the shown drawing.
int darkPixelsIn(const QImage& frame, const QPoint& corner, const QPoint& opposite) {
  const QRect area = QRect(corner, opposite).normalized().intersected(frame.rect());
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      dark += qGray(frame.pixel(x, y)) < 128 ? 1 : 0;
  return dark;
}

}  // namespace

// A DOT file drawn from Graphviz's drawing: a cluster's label stands where labelloc=b puts it,
// at the bottom inside its box, and a cluster without a label shows none, not its name.
TEST_F(NavigatorWindowTest, ClusterLabelsAreDrawnWhereGraphvizPutsThemAndNoneIsMadeUp) {
  const QImage frame =
      drawnFile("labels.gv",
                "digraph labels {\n"
                "  node [shape=box, label=\"\", width=0.6, height=0.3];\n"
                "  subgraph cluster_low { label=\"LABEL\"; labelloc=b; fontsize=20;\n"
                "    rank=same; l1; l2; l3; }\n"
                "  subgraph cluster_bare { rank=same; b1; b2; b3; }\n"
                "}\n");
  ASSERT_FALSE(HasFailure());
  // The bands of a cluster's box as Graphviz draws it below and above its contents, clear of
  // its border and of the contents' own borders.
  auto strips = [&](orv::node cluster) {
    const orv::BoundingBox drawn = figureBoxOf(cluster);
    const orv::BoundingBox contents = contentsBoxOf(cluster);
    EXPECT_TRUE(drawn.isValid() && contents.isValid());
    const float left = drawn[0].getX() + 0.08f * drawn.width();
    const float right = drawn[1].getX() - 0.08f * drawn.width();
    auto band = [&](float low, float high) {
      const float inset = 0.15f * (high - low);
      return darkPixelsIn(frame, onScreen(orv::Coord(left, low + inset)),
                          onScreen(orv::Coord(right, high - inset)));
    };
    return std::pair(band(drawn[0].getY(), contents[0].getY()),
                     band(contents[1].getY(), drawn[1].getY()));
  };
  orv::node low, bare;
  for (orv::node n : shown()->nodes())
    (shown()->hasMetaGraph(n) && labelOf(n).empty() ? bare : low) = n;
  ASSERT_TRUE(low.isValid() && bare.isValid());
  const auto [lowBottom, lowTop] = strips(low);
  EXPECT_GT(lowBottom, 20) << "the label's letters at the bottom";
  EXPECT_EQ(lowTop, 0);
  const auto [bareBottom, bareTop] = strips(bare);
  EXPECT_EQ(bareBottom, 0);
  EXPECT_EQ(bareTop, 0);
}

// A label the editor drew without a box of its own (a GML LabelGraphics, a yEd NodeLabel
// without x, y, width and height) has its text's own size as its box: a label longer than its
// node is drawn whole, centred on the node and running over both of its sides, not cut to the
// node. The parallelogram's label is longer than the room inside its slanted sides.
TEST_F(NavigatorWindowTest, ALabelWithoutABoxLongerThanItsNodeIsDrawnWholeAcrossIt) {
  const struct {
    const char* file;
    const char* content;
    const char* label;
    float halfWidth;
  } cases[] = {
      {"long-label.gml",
       "graph [\n"
       " node [ id 1 label \"Idle\" graphics [ x 0 y 0 w 80 h 30 fill \"#FFFFFF\" ]\n"
       "   LabelGraphics [ text \"Idle and ready for work\" fontSize 14 ] ]\n"
       " node [ id 2 label \"B\" graphics [ x 400 y 0 w 80 h 30 fill \"#FFFFFF\" ] ]\n"
       "]\n",
       "Idle and ready for work", 40},
      {"long-label.graphml",
       "<?xml version=\"1.0\"?>\n"
       "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
       "xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
       "<key for=\"node\" id=\"d0\" yfiles.type=\"nodegraphics\"/>\n"
       "<graph edgedefault=\"directed\">\n"
       "<node id=\"p\"><data key=\"d0\"><y:ShapeNode><y:Geometry x=\"0\" y=\"0\" "
       "width=\"92\" height=\"30\"/><y:Fill color=\"#BCAAA4\"/><y:NodeLabel "
       "alignment=\"center\" fontFamily=\"Dialog\" fontSize=\"12\">parallelogram and more"
       "</y:NodeLabel><y:Shape type=\"parallelogram\"/></y:ShapeNode></data></node>\n"
       "<node id=\"b\"><data key=\"d0\"><y:ShapeNode><y:Geometry x=\"400\" y=\"0\" "
       "width=\"80\" height=\"30\"/><y:NodeLabel>B</y:NodeLabel></y:ShapeNode></data></node>\n"
       "</graph></graphml>\n",
       "parallelogram and more", 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir folder;
    const QString path = folder.filePath(c.file);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    ASSERT_EQ(window->openFile(path), std::nullopt);
    window->glWidget()->draw();
    const QImage frame = window->glWidget()->grabFramebuffer();
    orv::node labelled;
    for (orv::node n : shown()->nodes())
      if (labelOf(n) == c.label)
        labelled = n;
    ASSERT_TRUE(labelled.isValid());
    const orv::Coord centre =
        root()->getProperty<orv::LayoutProperty>("viewLayout")->getNodeValue(labelled);
    // The node's rows, from a little beyond each side outwards.
    auto inkBetween = [&](float from, float to) {
      return darkPixelsIn(frame, onScreen(centre + orv::Coord(from, -8)),
                          onScreen(centre + orv::Coord(to, 8)));
    };
    EXPECT_GT(inkBetween(-c.halfWidth - 35, -c.halfWidth - 3), 20)
        << "the text's start, left of the node";
    EXPECT_GT(inkBetween(c.halfWidth + 3, c.halfWidth + 35), 20) << "its end, right of the node";
  }
}

// Edges from outside into a filled cluster are drawn over its fill, as Graphviz draws them, each
// of the edges that the one edge joining the node to the cluster stands for.
TEST_F(NavigatorWindowTest, EdgesIntoAClusterAreDrawnOverItsFillEachOfThem) {
  const QImage frame = drawnFile(
      "into.gv",
      "digraph into {\n"
      "  node [shape=box, width=0.6, height=0.3, label=\"\"];\n"
      "  subgraph cluster_c { style=filled; fillcolor=\"#c0c0ff\"; rank=same; left; right; }\n"
      "  source -> left; source -> right;\n"
      "}\n");
  ASSERT_FALSE(HasFailure());
  const orv::node cluster = firstMetanode(shown());
  const orv::BoundingBox drawn = figureBoxOf(cluster);
  const orv::BoundingBox contents = contentsBoxOf(cluster);
  ASSERT_TRUE(drawn.isValid() && contents.isValid());
  // The band of the cluster's fill above its contents, in its left and its right half.
  const float low = contents[1].getY() + 0.2f * (drawn[1].getY() - contents[1].getY());
  const float high = drawn[1].getY() - 0.2f * (drawn[1].getY() - contents[1].getY());
  const float middle = drawn.center().getX();
  EXPECT_GT(darkPixelsIn(frame, onScreen(orv::Coord(drawn[0].getX() + 2, low)),
                         onScreen(orv::Coord(middle - 2, high))),
            0);
  EXPECT_GT(darkPixelsIn(frame, onScreen(orv::Coord(middle + 2, low)),
                         onScreen(orv::Coord(drawn[1].getX() - 2, high))),
            0);
}
