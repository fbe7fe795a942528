#include "ChildProcesses.h"
#include "window/LoadingPanel.h"
#include "window/NavigatorWindow.h"

#include <orvel/GlMainWidget.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using navigator::NavigatorWindow;

namespace {

// A DOT file without positions whose layout takes many seconds: chains with a few long edges.
QString writeLargeDot(const QTemporaryDir& folder, int nodes) {
  const QString path = folder.filePath("large.dot");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("digraph large {\n");
  for (int i = 1; i < nodes; ++i)
    file.write(QByteArray::number(i % 40 == 0 ? i / 3 : i - 1) + " -> " + QByteArray::number(i) +
               ";\n");
  file.write("}\n");
  return path;
}

class LoadingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.showDemo();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  NavigatorWindow window;
  QTemporaryDir folder;
};

TEST_F(LoadingPanelTest, LongLayoutShowsProgressWhileTheWindowDrawsAndCancelKeepsTheGraph) {
  const orv::Graph* before = window.hierarchy()->root();
  navigator::LoadingPanel* panel = window.loadingPanel();
  QStringList progress;
  bool visibleWhileLoading = false;
  int framesWhileLoading = 0;
  QObject::connect(panel, &navigator::LoadingPanel::progressChanged, [&](const QString& text) {
    progress << text;
    visibleWhileLoading = panel->isVisible() && panel->cancelButton()->isVisible();
    // The window still draws: a frame grabbed from the view while the layout runs.
    if (!window.glWidget()->grabFramebuffer().isNull())
      ++framesWhileLoading;
    if (progress.size() == 3)
      QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
  });
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);

  const auto result = window.openFile(writeLargeDot(folder, 20000));

  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->startsWith("Opening large.dot was cancelled")) << result->toStdString();
  EXPECT_EQ(window.hierarchy()->root(), before);
  ASSERT_GE(progress.size(), 3);
  EXPECT_TRUE(progress.front().startsWith("Laying out 20000 nodes and 19999 edges with sfdp: "))
      << progress.front().toStdString();
  EXPECT_TRUE(visibleWhileLoading);
  EXPECT_EQ(framesWhileLoading, progress.size());
  // The event loop ran all along: a 10 ms timer fired through the second of progress.
  EXPECT_GT(ticks, 30);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->isLoading());
  EXPECT_EQ(childProcesses(), 0);
}

TEST_F(LoadingPanelTest, SmallFileOpensThroughThePanelAndASecondOpeningWaitsItsTurn) {
  const QString path = folder.filePath("small.dot");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("digraph small { a -> b; subgraph cluster_c { label=\"C\"; c } b -> c }\n");
  file.close();
  std::optional<QString> refused;
  const orv::Graph* demoWhileLoading = nullptr;
  // A second opening, or the demo, asked for while the first runs (from a timer, as a menu
  // would) is refused: Graphviz serves one thread at a time.
  QTimer::singleShot(0, [&] {
    refused = window.openFile(path);
    window.showDemo();
    demoWhileLoading = window.hierarchy()->root();
  });
  const orv::Graph* demo = window.hierarchy()->root();
  EXPECT_EQ(window.openFile(path), std::nullopt);
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->contains("another file is still being opened")) << refused->toStdString();
  EXPECT_EQ(demoWhileLoading, demo);
  EXPECT_EQ(window.hierarchy()->root()->numberOfNodes(), 4u);
  EXPECT_FALSE(window.loadingPanel()->isVisible());
}

// As the viewer started on a file: the window comes up while the file is read (here laid out,
// long enough to report its progress), and once read the file is first drawn at the view's
// final size (the loading panel gone, the path shown), not at a passing one and again.
TEST(ShowAndOpenFileTest, TheWindowComesUpWhileTheFileIsReadAndTheFileIsDrawnAtTheFinalSize) {
  QTemporaryDir folder;
  NavigatorWindow window;
  bool shownWhileLoading = false;
  QObject::connect(window.loadingPanel(), &navigator::LoadingPanel::progressChanged,
                   [&] { shownWhileLoading = window.isVisible(); });
  std::vector<QSize> drawnAfterLoading;
  QObject::connect(window.glWidget(), &orv::GlMainWidget::viewDrawn, [&] {
    if (!window.loadingPanel()->isLoading())
      drawnAfterLoading.push_back(window.glWidget()->size());
  });

  ASSERT_EQ(window.showAndOpenFile(writeLargeDot(folder, 2000)), std::nullopt);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);

  EXPECT_TRUE(shownWhileLoading);
  EXPECT_EQ(window.pathText(), "large.dot");
  ASSERT_FALSE(drawnAfterLoading.empty());
  for (const QSize& size : drawnAfterLoading)
    EXPECT_EQ(size, window.glWidget()->size());
}

}  // namespace
