// The cost of one step of the metanode navigation's animation (colour property look-up, alpha
// write, camera step, redraw of the view) against the host's plain zoom-and-pan step over the
// same camera path, on graphs of 10k and 100k nodes drawn with Mesa's software OpenGL. The
// plug-in is loaded from the build tree through the registry and driven by mouse presses.
//
// Run under an X server (xvfb-run -a -s '-screen 0 1280x1024x24' ...).

#include <orvel/BoundingBox.h>
#include <orvel/ColorProperty.h>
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

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace orv;

namespace {

const float metaNodeHalfSize = 20;

// A square grid of about nodeCount nodes of size 1, two units apart, with one large metanode in
// a hole at its centre; the metanode opens a meta-graph of 100 nodes.
struct Scene {
  explicit Scene(int nodeCount) : root("root") {
    auto* layout = root.getLocalProperty<LayoutProperty>("viewLayout");
    auto* sizes = root.getLocalProperty<SizeProperty>("viewSize");
    auto* colors = root.getLocalProperty<ColorProperty>("viewColor");
    top = root.addSubGraph("top");
    Graph* inside = root.addSubGraph("inside");
    const int side = static_cast<int>(std::ceil(std::sqrt(nodeCount)));
    const float middle = side;
    for (int i = 0; i < side && static_cast<int>(top->numberOfNodes()) < nodeCount; ++i)
      for (int j = 0; j < side && static_cast<int>(top->numberOfNodes()) < nodeCount; ++j) {
        const Coord position(2.f * i, 2.f * j, 0);
        if (std::abs(position[0] - middle) < metaNodeHalfSize + 2 &&
            std::abs(position[1] - middle) < metaNodeHalfSize + 2)
          continue;
        const node n = top->addNode();
        layout->setNodeValue(n, position);
        colors->setNodeValue(n, Color(90, 90, 200, 255));
      }
    metaNode = top->addNode();
    layout->setNodeValue(metaNode, Coord(middle, middle, 0));
    sizes->setNodeValue(metaNode, Size(2 * metaNodeHalfSize, 2 * metaNodeHalfSize, 1));
    colors->setNodeValue(metaNode, Color(220, 60, 40, 255));
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        const node n = inside->addNode();
        layout->setNodeValue(n, Coord(3.f * i, 3.f * j, 0));
      }
    top->setMetaGraph(metaNode, inside);
    metaNodeCentre = Coord(middle, middle, 0);
  }

  Graph root;
  Graph* top;
  node metaNode;
  Coord metaNodeCentre;
};

// One view of one scene, shown, with the navigation interactor installed; the time between
// two consecutive frames of an animation is one step.
class Bench {
 public:
  explicit Bench(int nodeCount) : scene(nodeCount) {
    view.getWidget()->resize(600, 600);
    view.setGraph(scene.top);
    view.getWidget()->show();
    QApplication::processEvents();
    view.draw();
    glw = view.getGlMainWidget();
    Plugin* plugin = PluginLister::getPluginObject("MetaNodeNavigationInteractor");
    interactor.reset(dynamic_cast<Interactor*>(plugin));
    if (!interactor)
      return;
    interactor->construct();
    view.setActiveInteractor(interactor.get());
    QObject::connect(glw, &GlMainWidget::viewDrawn, [this] {
      frameTimes.push_back(clock.nsecsElapsed());
      frameUploads.push_back(glw->bytesUploadedByLastFrame());
    });
    clock.start();
    // One transition before measuring, so that neither benchmark pays for first-frame work.
    press(Qt::NoModifier);
    press(Qt::ControlModifier);
  }
  ~Bench() { view.setActiveInteractor(nullptr); }

  bool ready() const { return interactor != nullptr; }

  void press(Qt::KeyboardModifiers modifiers) {
    const Coord screen =
        glw->getScene()->getLayer("Main")->getCamera().worldToScreen(scene.metaNodeCentre);
    const QPointF point(screen[0], screen[1]);
    QMouseEvent event(QEvent::MouseButtonPress, point, glw->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(glw, &event);
  }

  // The mean time between consecutive frames of frameTimes[first .. first + count).
  double meanStepSeconds(std::size_t first, std::size_t count) const {
    if (first + count > frameTimes.size() || count < 2)
      return 0;
    return double(frameTimes[first + count - 1] - frameTimes[first]) / (count - 1) * 1e-9;
  }

  // The mean kilobytes of vertices that the frames after the first of frameUploads[first ..
  // first + count) wrote to the GPU: what each step of the animation uploaded.
  double meanStepKilobytes(std::size_t first, std::size_t count) const {
    if (first + count > frameUploads.size() || count < 2)
      return 0;
    double bytes = 0;
    for (std::size_t i = first + 1; i < first + count; ++i)
      bytes += double(frameUploads[i]);
    return bytes / double(count - 1) / 1e3;
  }

  Scene scene;
  NodeLinkDiagramComponent view;
  GlMainWidget* glw = nullptr;
  std::unique_ptr<Interactor> interactor;
  QElapsedTimer clock;
  std::vector<qint64> frameTimes;
  std::vector<std::size_t> frameUploads;
};

const std::size_t framesPerAnimation = 27;

std::map<int, std::unique_ptr<Bench>>& benches() {
  static std::map<int, std::unique_ptr<Bench>> all;
  return all;
}

Bench& benchFor(int nodeCount) {
  std::unique_ptr<Bench>& bench = benches()[nodeCount];
  if (!bench)
    bench = std::make_unique<Bench>(nodeCount);
  return *bench;
}

// A step's mean time, and the kilobytes it uploaded.
struct Step {
  double seconds = 0, kilobytes = 0;
};

// The mean step of the plug-in's fading animation, entering the metanode and leaving it again.
Step fadingStep(Bench& bench) {
  bench.frameTimes.clear();
  bench.frameUploads.clear();
  bench.press(Qt::NoModifier);
  // Entering: 27 animation frames, then the frame of the meta-graph.
  const Step entering{bench.meanStepSeconds(0, framesPerAnimation),
                      bench.meanStepKilobytes(0, framesPerAnimation)};
  const std::size_t leavingStart = bench.frameTimes.size() + 1;
  bench.press(Qt::ControlModifier);
  // Leaving: one frame from the stored camera, then 27 animation frames.
  const Step leaving{bench.meanStepSeconds(leavingStart, framesPerAnimation),
                     bench.meanStepKilobytes(leavingStart, framesPerAnimation)};
  return {(entering.seconds + leaving.seconds) / 2, (entering.kilobytes + leaving.kilobytes) / 2};
}

// The mean step of the host's animator over the same two camera moves, unfaded.
Step plainStep(Bench& bench) {
  GlMainWidget* glw = bench.glw;
  const Coord centre = bench.scene.metaNodeCentre;
  const Coord half(metaNodeHalfSize, metaNodeHalfSize, 0.5f);
  const BoundingBox onMetaNode(centre - half, centre + half);
  const BoundingBox whole = glw->getScene()->getMainBoundingBox();
  bench.frameTimes.clear();
  bench.frameUploads.clear();
  QtGlSceneZoomAndPanAnimator(glw, onMetaNode, "Main", true, 1.1, std::sqrt(1.6))
      .animateZoomAndPan();
  const Step zoomIn{bench.meanStepSeconds(0, framesPerAnimation),
                    bench.meanStepKilobytes(0, framesPerAnimation)};
  const std::size_t zoomOutStart = bench.frameTimes.size();
  QtGlSceneZoomAndPanAnimator(glw, whole, "Main", true, 1.1, std::sqrt(1.6)).animateZoomAndPan();
  const Step zoomOut{bench.meanStepSeconds(zoomOutStart, framesPerAnimation),
                     bench.meanStepKilobytes(zoomOutStart, framesPerAnimation)};
  return {(zoomIn.seconds + zoomOut.seconds) / 2, (zoomIn.kilobytes + zoomOut.kilobytes) / 2};
}

// Each iteration runs the plain animation and the plug-in's, so that both see the same load of
// the machine; the time reported is the fading step's, the counters give both and their ratio.
void BM_FadingStepAgainstPlainStep(benchmark::State& state) {
  Bench& bench = benchFor(static_cast<int>(state.range(0)));
  if (!bench.ready()) {
    state.SkipWithError("the navigation plug-in did not load");
    return;
  }
  double fadingTotal = 0, plainTotal = 0;
  double fadingKilobytes = 0, plainKilobytes = 0;
  for (auto _ : state) {
    const Step plain = plainStep(bench);
    const Step fading = fadingStep(bench);
    plainTotal += plain.seconds;
    fadingTotal += fading.seconds;
    plainKilobytes += plain.kilobytes;
    fadingKilobytes += fading.kilobytes;
    state.SetIterationTime(fading.seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["plain_step_ms"] = plainTotal * 1e3 / iterations;
  state.counters["fading_step_ms"] = fadingTotal * 1e3 / iterations;
  state.counters["ratio"] = plainTotal > 0 ? fadingTotal / plainTotal : 0;
  state.counters["plain_step_KB"] = plainKilobytes / iterations;
  state.counters["fading_step_KB"] = fadingKilobytes / iterations;
}

BENCHMARK(BM_FadingStepAgainstPlainStep)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Prints, after the usual report, the fading step's time as a ratio of the plain step's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto ratio = run.counters.find("ratio");
      if (ratio != run.counters.end())
        ratios.push_back({run.benchmark_name(), ratio->second.value,
                          run.counters.at("fading_step_KB").value,
                          run.counters.at("plain_step_KB").value});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& ratio : ratios)
      std::printf(
          "ratio fading step / plain zoom-and-pan step, %s: %.3f (fade share %.1f %%; "
          "uploaded %.1f KB per fading step, %.1f KB per plain step)\n",
          ratio.name.c_str(), ratio.value, 100 * (1 - 1 / ratio.value), ratio.fadingKilobytes,
          ratio.plainKilobytes);
  }

 private:
  struct Ratio {
    std::string name;
    double value, fadingKilobytes, plainKilobytes;
  };
  std::vector<Ratio> ratios;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QtGlSceneZoomAndPanAnimator::setStepInterval(0);
  for (const PluginLoadError& error : PluginLister::loadPluginsFromDir(ORVEL_PLUGIN_BUILD_DIR))
    std::fprintf(stderr, "%s: %s\n", error.file.c_str(), error.message.c_str());
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benches().clear();
  benchmark::Shutdown();
  return 0;
}
