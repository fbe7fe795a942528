// The frames of the metanode navigation's animations as the viewer runs them (the plug-in's
// steps with the rest of the level fading along with the metanode, a 6 ms budget for pictures
// met for the first time) at 1024 x 768 under the machine's OpenGL (Mesa's software renderer
// here), on two laid-out files of 100k nodes: a level with one metanode, and a level of 100
// metanodes of 1,000 nodes each. Every frame of an entering and of a leaving is timed, the click
// frame and leaving's first one included, each ended by glFinish: their median and the worst
// against the 16 and 33 ms targets, for the first transition of a newly opened view and for
// those after it. Beside them, the mean fading step against the host's plain zoom-and-pan step
// over the same camera paths, in the same rounds. The plug-in is loaded from the build tree
// through the registry and driven by mouse presses.
//
// Run under an X server (xvfb-run -a -s '-screen 0 1280x1024x24' ...).

#include <orvel/BoundingBox.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlScene.h>
#include <orvel/Graph.h>
#include <orvel/Interactor.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeLinkDiagramComponent.h>
#include <orvel/PluginLister.h>
#include <orvel/QtGlSceneZoomAndPanAnimator.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace orv;

namespace {

constexpr int viewWidth = 1024, viewHeight = 768;
constexpr double medianTarget = 16, worstTarget = 33;
// As the viewer gives the pictures of a scale met for the first time.
constexpr double pictureTimeBudget = 6;

// Adds count nodes to graph laid out like a drawn graph: a jittered square grid two units apart
// from origin, nodes of varied sizes and colours with a label each, two edges per node to a
// neighbour on the grid, 2 % of them crossing the drawing to a random node. Grid places that
// hole says are taken are skipped.
template <typename Hole>
void addLaidOutNodes(Graph* root, Graph* graph, unsigned int count, Coord origin, Hole hole,
                     std::mt19937& random) {
  auto* layout = root->getLocalProperty<LayoutProperty>(VIEW_LAYOUT);
  auto* size = root->getLocalProperty<SizeProperty>(VIEW_SIZE);
  auto* color = root->getLocalProperty<ColorProperty>(VIEW_COLOR);
  auto* label = root->getLocalProperty<StringProperty>(VIEW_LABEL);
  std::uniform_real_distribution<float> jitter(-0.45f, 0.45f);
  std::uniform_real_distribution<float> extent(1.f, 2.f);
  std::bernoulli_distribution isLong(0.02);
  std::vector<node> nodes;
  std::vector<std::pair<unsigned int, unsigned int>> places;
  unsigned int side = static_cast<unsigned int>(std::ceil(std::sqrt(double(count))));
  for (unsigned int place = 0; nodes.size() < count; ++place) {
    const unsigned int i = place % side, j = place / side;
    const Coord position = origin + Coord(2.f * float(i), 2.f * float(j), 0);
    if (hole(position))
      continue;
    const node n = graph->addNode();
    layout->setNodeValue(n, position + Coord(jitter(random), jitter(random), 0));
    size->setNodeValue(n, Size(extent(random), extent(random) * 0.6f, 1));
    color->setNodeValue(n, Color((place * 37) % 256, (place * 91) % 256, 200, 220));
    label->setNodeValue(n, "n" + std::to_string(nodes.size()));
    nodes.push_back(n);
    places.emplace_back(i, j);
  }
  std::map<std::pair<unsigned int, unsigned int>, node> at;
  for (std::size_t k = 0; k < nodes.size(); ++k)
    at[places[k]] = nodes[k];
  std::uniform_int_distribution<std::size_t> anyNode(0, nodes.size() - 1);
  for (std::size_t k = 0; k < nodes.size(); ++k)
    for (auto neighbour : {std::pair(places[k].first + 1, places[k].second),
                           std::pair(places[k].first, places[k].second + 1)}) {
      auto found = at.find(neighbour);
      node other = found == at.end() || isLong(random) ? nodes[anyNode(random)] : found->second;
      if (other != nodes[k])
        graph->addEdge(nodes[k], other);
    }
}

// A file shown in the view: the level shown first and the metanode that is entered.
struct Scene {
  enum class Kind { OneMetaNode, Groups };

  explicit Scene(Kind kind) : root("root") {
    root.getLocalProperty<DoubleProperty>(VIEW_ROTATION);
    auto* layout = root.getLocalProperty<LayoutProperty>(VIEW_LAYOUT);
    auto* size = root.getLocalProperty<SizeProperty>(VIEW_SIZE);
    auto* color = root.getLocalProperty<ColorProperty>(VIEW_COLOR);
    auto* label = root.getLocalProperty<StringProperty>(VIEW_LABEL);
    top = root.addSubGraph("top");
    std::mt19937 random(42);
    const auto none = [](const Coord&) { return false; };
    auto addMetaNode = [&](const std::string& name, Coord centre, float halfSide,
                           unsigned int nodes) {
      Graph* inside = root.addSubGraph(name);
      addLaidOutNodes(&root, inside, nodes, Coord(0, 0, 0), none, random);
      const node metaNode = top->addNode();
      layout->setNodeValue(metaNode, centre);
      size->setNodeValue(metaNode, Size(2 * halfSide, 2 * halfSide, 1));
      color->setNodeValue(metaNode, Color(220, 60, 40, 255));
      label->setNodeValue(metaNode, name);
      top->setMetaGraph(metaNode, inside);
      return metaNode;
    };
    if (kind == Kind::OneMetaNode) {
      // 100k nodes around a hole at the centre that the metanode of 1,000 nodes fills.
      const float middle = 2 * std::sqrt(100000.f) / 2, halfSide = 20;
      const auto hole = [&](const Coord& p) {
        return std::abs(p[0] - middle) < halfSide + 2 && std::abs(p[1] - middle) < halfSide + 2;
      };
      addLaidOutNodes(&root, top, 100000, Coord(0, 0, 0), hole, random);
      metaNode = addMetaNode("inside", Coord(middle, middle, 0), halfSide, 1000);
    } else {
      // A 10 x 10 grid of groups, each a metanode of 1,000 nodes, joined to their neighbours.
      std::vector<node> groups;
      for (int k = 0; k < 100; ++k)
        groups.push_back(addMetaNode("group " + std::to_string(k),
                                     Coord(60.f * float(k % 10), 60.f * float(k / 10), 0), 25,
                                     1000));
      for (int k = 0; k < 100; ++k) {
        if (k % 10 != 9)
          top->addEdge(groups[k], groups[k + 1]);
        if (k < 90)
          top->addEdge(groups[k], groups[k + 10]);
      }
      metaNode = groups[55];
    }
    metaNodeCentre = layout->getNodeValue(metaNode);
  }

  Graph root;
  Graph* top = nullptr;
  node metaNode;
  Coord metaNodeCentre;
};

// The time of each frame of one animation: from the press to the first frame, then from each
// frame to the next.
using Frames = std::vector<double>;

// One view of one scene, shown, with the navigation interactor installed.
class Bench {
 public:
  explicit Bench(Scene::Kind kind) : scene(kind) {
    glw = view.getGlMainWidget();
    glw->resize(viewWidth, viewHeight);
    glw->setPictureTimeBudget(pictureTimeBudget);
    view.setGraph(scene.top);
    glw->show();
    if (!QTest::qWaitForWindowExposed(glw))
      return;
    view.draw();
    Plugin* plugin = PluginLister::getPluginObject("MetaNodeNavigationInteractor");
    interactor.reset(dynamic_cast<Interactor*>(plugin));
    if (!interactor)
      return;
    interactor->construct();
    view.setActiveInteractor(interactor.get());
    // A frame counts once the GL has finished it, not when its commands are queued.
    QObject::connect(glw, &GlMainWidget::viewDrawn, [this] {
      glw->makeCurrent();
      glw->context()->functions()->glFinish();
      glw->doneCurrent();
      frameTimes.push_back(clock.nsecsElapsed());
    });
    // As the viewer does, the focus fades out with the metanode's content once the view shows
    // a graph without the metanode.
    QObject::connect(&view, &View::graphShown, [this](Graph* shown) {
      if (!shown || !shown->contains(scene.metaNode))
        parameters()->clearFadingFocus();
    });
    clock.start();
  }
  ~Bench() { view.setActiveInteractor(nullptr); }

  bool ready() const { return interactor != nullptr; }

  // Entering the metanode, or leaving it, as the viewer does: the rest of the level fades along
  // with the metanode, referred to its alpha, while the press is handled.
  Frames transition(bool entering) {
    settle();
    GlGraphRenderingParameters* drawing = parameters();
    auto* colors = scene.root.getProperty<ColorProperty>(VIEW_COLOR);
    drawing->setFadingFocus(scene.metaNode, colors->getNodeValue(scene.metaNode).getA());
    const Coord screen =
        glw->getScene()->getLayer("Main")->getCamera().worldToScreen(scene.metaNodeCentre);
    const QPointF point(screen[0], screen[1]);
    // The pointer comes over the metanode before the press, as a user's does, and the view
    // tells whether what lies under it can be entered.
    QMouseEvent move(QEvent::MouseMove, point, glw->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(glw, &move);
    QMouseEvent event(QEvent::MouseButtonPress, point, glw->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, entering ? Qt::NoModifier : Qt::ControlModifier);
    frameTimes.clear();
    const qint64 start = clock.nsecsElapsed();
    QCoreApplication::sendEvent(glw, &event);
    parameters()->clearFadingFocus();
    return framesSince(start);
  }

  // The host's animator over the camera path of entering, then over that of leaving, unfaded.
  std::pair<Frames, Frames> plainZooms() {
    const Coord centre = scene.metaNodeCentre;
    auto* sizes = scene.root.getProperty<SizeProperty>(VIEW_SIZE);
    const Coord half = sizes->getNodeValue(scene.metaNode) / 2.f;
    const BoundingBox onMetaNode(centre - half, centre + half);
    const BoundingBox whole = glw->getScene()->getMainBoundingBox();
    settle();
    frameTimes.clear();
    qint64 start = clock.nsecsElapsed();
    QtGlSceneZoomAndPanAnimator(glw, onMetaNode, "Main", true, 1.1, std::sqrt(1.6))
        .animateZoomAndPan();
    const Frames in = framesSince(start);
    settle();
    frameTimes.clear();
    start = clock.nsecsElapsed();
    QtGlSceneZoomAndPanAnimator(glw, whole, "Main", true, 1.1, std::sqrt(1.6)).animateZoomAndPan();
    return {in, framesSince(start)};
  }

 private:
  // Lets the view finish the pictures that the frames before left for it to go on with while
  // it stands still, as it does between a user's gestures, so that one animation's pictures are
  // not counted in the next one's first frame.
  void settle() {
    QElapsedTimer waited;
    waited.start();
    do
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (glw->isFrameIncomplete() && waited.elapsed() < 10000);
  }
  GlGraphRenderingParameters* parameters() {
    return glw->getScene()->getGlGraphComposite()->getInputData()->getRenderingParameters();
  }
  Frames framesSince(qint64 start) const {
    Frames frames;
    for (qint64 time : frameTimes) {
      frames.push_back(double(time - start) * 1e-6);
      start = time;
    }
    return frames;
  }

  Scene scene;
  NodeLinkDiagramComponent view;
  GlMainWidget* glw = nullptr;
  std::unique_ptr<Interactor> interactor;
  QElapsedTimer clock;
  std::vector<qint64> frameTimes;
};

double median(Frames frames) {
  if (frames.empty())
    return 0;
  std::sort(frames.begin(), frames.end());
  const std::size_t middle = frames.size() / 2;
  return frames.size() % 2 ? frames[middle] : (frames[middle - 1] + frames[middle]) / 2;
}

double worst(const Frames& frames) {
  return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
}

// The animation's steps alone: without the click frame or leaving's first frame (each of which
// also draws the first step or the level switched to), and without the frame of the entered
// level after entering's last step.
Frames steps(const Frames& frames, bool entering) {
  if (frames.size() < 3)
    return {};
  return entering ? Frames(frames.begin() + 1, frames.end() - 1)
                  : Frames(frames.begin() + 2, frames.end());
}

void append(Frames& to, const Frames& frames) {
  to.insert(to.end(), frames.begin(), frames.end());
}

// Every frame of the first entering and leaving of a newly opened view (each scale met for the
// first time), then in each round the plain zoom in and out and an entering and a leaving again:
// median and worst of every frame, the click frame and leaving's first frame, and the mean
// fading step against the mean plain step of the same rounds.
void BM_EnteringAndLeaving(benchmark::State& state) {
  const auto kind = static_cast<Scene::Kind>(state.range(0));
  Bench bench(kind);
  if (!bench.ready()) {
    state.SkipWithError("the view was not shown or the navigation plug-in did not load");
    return;
  }
  const Frames firstEntering = bench.transition(true);
  const Frames firstLeaving = bench.transition(false);
  Frames entering, leaving, clicks, leavingFirsts, fadingSteps, plainSteps;
  for (auto _ : state) {
    const auto [in, out] = bench.plainZooms();
    append(plainSteps, Frames(in.begin() + std::min<std::ptrdiff_t>(1, in.size()), in.end()));
    append(plainSteps, Frames(out.begin() + std::min<std::ptrdiff_t>(1, out.size()), out.end()));
    const Frames enteringFrames = bench.transition(true);
    const Frames leavingFrames = bench.transition(false);
    append(entering, enteringFrames);
    append(leaving, leavingFrames);
    append(fadingSteps, steps(enteringFrames, true));
    append(fadingSteps, steps(leavingFrames, false));
    if (!enteringFrames.empty())
      clicks.push_back(enteringFrames.front());
    if (!leavingFrames.empty())
      leavingFirsts.push_back(leavingFrames.front());
    double seconds = 0;
    for (double milliseconds : enteringFrames)
      seconds += milliseconds * 1e-3;
    state.SetIterationTime(seconds);
  }
  auto mean = [](const Frames& frames) {
    double sum = 0;
    for (double frame : frames)
      sum += frame;
    return frames.empty() ? 0 : sum / double(frames.size());
  };
  auto count = [&state](const std::string& animation, const Frames& frames) {
    state.counters[animation + "_median_ms"] = median(frames);
    state.counters[animation + "_worst_ms"] = worst(frames);
  };
  count("first_entering", firstEntering);
  count("first_leaving", firstLeaving);
  count("entering", entering);
  count("leaving", leaving);
  state.counters["click_frame_ms"] = median(clicks);
  state.counters["leaving_first_frame_ms"] = median(leavingFirsts);
  state.counters["fading_step_ms"] = mean(fadingSteps);
  state.counters["plain_step_ms"] = mean(plainSteps);
  state.counters["frames"] = double(firstEntering.size() + firstLeaving.size());
}

BENCHMARK(BM_EnteringAndLeaving)
    ->Arg(int(Scene::Kind::OneMetaNode))
    ->Arg(int(Scene::Kind::Groups))
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// After the usual report, per file the frames against their targets and the fading step
// against the plain one.
class TransitionReporter : public benchmark::ConsoleReporter {
 public:
  TransitionReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.counters.count("fading_step_ms"))
        results.push_back(run);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Run& run : results) {
      const std::string file = run.run_name.args == std::to_string(int(Scene::Kind::OneMetaNode))
                                   ? "100k nodes with one metanode"
                                   : "100 groups of 1,000 nodes";
      auto value = [&](const char* name) { return run.counters.at(name).value; };
      for (const char* animation : {"entering", "leaving"})
        for (const char* when : {"first", "again"}) {
          const std::string prefix =
              std::string(std::string(when) == "first" ? "first_" : "") + animation;
          const double frameMedian = value((prefix + "_median_ms").c_str());
          const double frameWorst = value((prefix + "_worst_ms").c_str());
          std::printf(
              "ratio %s frames (%s), %s, median / %.0f ms and worst / %.0f ms: %.2f and %.2f "
              "(median %.1f ms, worst %.1f ms)\n",
              animation, when, file.c_str(), medianTarget, worstTarget, frameMedian / medianTarget,
              frameWorst / worstTarget, frameMedian, frameWorst);
        }
      std::printf(
          "ratio click frame and leaving's first frame / %.0f ms, %s: %.2f and %.2f "
          "(%.1f ms and %.1f ms, medians of the rounds)\n",
          medianTarget, file.c_str(), value("click_frame_ms") / medianTarget,
          value("leaving_first_frame_ms") / medianTarget, value("click_frame_ms"),
          value("leaving_first_frame_ms"));
      const double fading = value("fading_step_ms"), plain = value("plain_step_ms");
      std::printf(
          "ratio fading step / plain zoom-and-pan step, %s: %.3f (%.2f ms against "
          "%.2f ms)\n",
          file.c_str(), plain > 0 ? fading / plain : 0, fading, plain);
    }
  }

 private:
  std::vector<Run> results;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  for (const PluginLoadError& error : PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR))
    std::fprintf(stderr, "%s: %s\n", error.file.c_str(), error.message.c_str());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TransitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
