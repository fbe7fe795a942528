// A level of many small metanodes, as a clustered graph shows at its top: the frames of a zoom
// (the scale changes at every step, so every frame is built from the graph) and the memory that
// drawing keeps, against the same nodes and edges drawn flat, each cluster's nodes inside the box
// of a plain node where its metanode shows them. Drawn with the renderer on an offscreen surface
// at 1024 x 768 under the machine's OpenGL; the memory is measured in a process of its own.
#include "ProcessMemory.h"

#include <orvel/Camera.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderer.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlMetaNodeRenderer.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int viewWidth = 1024, viewHeight = 768;
// Clusters lie on a jittered grid this far apart, in boxes this wide; each holds a square of
// four nodes joined in a ring.
constexpr float clusterSpacing = 10, clusterSide = 8;
constexpr int nodesPerCluster = 4;
constexpr char measureOption[] = "--measure-clusters";

// The graph shown and the hierarchy that owns it.
struct Clustered {
  std::unique_ptr<orv::Graph> root;
  orv::Graph* shown = nullptr;
};

// clusters clusters, each the neighbour of the next on its row and of the one above, 2 % of
// those links crossing the drawing instead; a cluster is a metanode with its own meta-graph, or,
// flat, a plain node with the cluster's nodes laid over its box in the level itself.
Clustered makeClustered(unsigned int clusters, bool metaNodes) {
  Clustered made;
  made.root = std::make_unique<orv::Graph>("clusters");
  orv::Graph* root = made.root.get();
  auto* layout = root->getLocalProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
  auto* size = root->getLocalProperty<orv::SizeProperty>(orv::VIEW_SIZE);
  auto* color = root->getLocalProperty<orv::ColorProperty>(orv::VIEW_COLOR);
  auto* label = root->getLocalProperty<orv::StringProperty>(orv::VIEW_LABEL);
  root->getLocalProperty<orv::DoubleProperty>(orv::VIEW_ROTATION);
  made.shown = root->addSubGraph("top");
  orv::Graph* top = made.shown;
  const auto side = static_cast<unsigned int>(std::ceil(std::sqrt(double(clusters))));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  std::uniform_int_distribution<unsigned int> anyCluster(0, clusters - 1);
  std::bernoulli_distribution isLong(0.02);
  std::vector<orv::node> clusterNodes;
  for (unsigned int i = 0; i < clusters; ++i) {
    const orv::Coord centre(clusterSpacing * float(i % side) + jitter(random),
                            clusterSpacing * float(i / side) + jitter(random), 0);
    const orv::node cluster = top->addNode();
    layout->setNodeValue(cluster, centre);
    size->setNodeValue(cluster, orv::Size(clusterSide, clusterSide, 1));
    color->setNodeValue(cluster, orv::Color((i * 37) % 256, (i * 91) % 256, 200, 255));
    label->setNodeValue(cluster, "cluster " + std::to_string(i));
    clusterNodes.push_back(cluster);
    orv::Graph* members = metaNodes ? root->addSubGraph("cluster " + std::to_string(i)) : top;
    // A square of four: in the meta-graph's own coordinates, or flat, where a metanode's
    // content shows it inside the box.
    const float halfSide = metaNodes ? 3 : 1.5f;
    const orv::Coord origin = metaNodes ? orv::Coord(0, 0, 0) : centre;
    std::vector<orv::node> ring;
    for (int k = 0; k < nodesPerCluster; ++k) {
      const orv::node member = members->addNode();
      const float x = k % 2 == 0 ? -1 : 1, y = k < 2 ? -1 : 1;
      layout->setNodeValue(member, origin + orv::Coord(x * halfSide, y * halfSide, 0));
      size->setNodeValue(member, metaNodes ? orv::Size(2, 2, 1) : orv::Size(1, 1, 1));
      color->setNodeValue(member, orv::Color(250, 180, 60, 255));
      label->setNodeValue(member, "m" + std::to_string(k));
      ring.push_back(member);
    }
    for (int k = 0; k < nodesPerCluster; ++k)
      members->addEdge(ring[k], ring[(k + 1) % nodesPerCluster]);
    if (metaNodes)
      top->setMetaGraph(cluster, members);
  }
  for (unsigned int i = 0; i < clusters; ++i)
    for (unsigned int neighbour : {i + 1, i + side}) {
      if (neighbour >= clusters || isLong(random) || (neighbour == i + 1 && neighbour % side == 0))
        neighbour = anyCluster(random);
      if (neighbour != i)
        top->addEdge(clusterNodes[i], clusterNodes[neighbour]);
    }
  return made;
}

// The clusters drawn by a renderer into an offscreen framebuffer, along a zoom from the whole
// drawing onto its centre quarter in 26 steps.
class ZoomOverClusters {
 public:
  static constexpr int steps = 26;

  ZoomOverClusters(unsigned int clusters, bool metaNodes)
      : graph(makeClustered(clusters, metaNodes)),
        data(graph.shown, &parameters, &metaNodeRenderer) {
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
      return;
    framebuffer = std::make_unique<QOpenGLFramebufferObject>(viewWidth, viewHeight);
    framebuffer->bind();
    auto* layout = graph.shown->getProperty<orv::LayoutProperty>(orv::VIEW_LAYOUT);
    for (orv::node n : graph.shown->nodes())
      whole.expand(layout->getNodeValue(n));
    camera.setViewport(0, 0, viewWidth, viewHeight);
    renderer = std::make_unique<orv::GlGraphRenderer>();
    ready = renderer->initialize();
  }

  bool isReady() const { return ready; }
  // Draws the step's frame and waits for the GL to finish it.
  void drawStep(int step) {
    const orv::Coord half = (whole[1] - whole[0]) * float(0.5 - 0.375 * step / steps);
    camera.frame(orv::BoundingBox(whole.center() - half, whole.center() + half));
    renderer->beginFrame();
    renderer->draw(data, camera, viewHeight, 1);
    context.functions()->glFinish();
  }
  // Lets go of the renderer and all it keeps, as closing the view does; returns the
  // milliseconds it took.
  double dropRenderer() {
    const auto begin = std::chrono::steady_clock::now();
    renderer.reset();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
        .count();
  }

 private:
  Clustered graph;
  orv::GlGraphRenderingParameters parameters;
  orv::GlMetaNodeRenderer metaNodeRenderer;
  orv::GlGraphInputData data;
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
  orv::BoundingBox whole;
  orv::Camera camera;
  bool ready = false;
  // Declared last: its pictures go while the context and the framebuffer are still there.
  std::unique_ptr<orv::GlGraphRenderer> renderer;
};

// The child of BM_ZoomOverClusters: the resident memory once the graph is built, and once a whole
// zoom over it is drawn. What is resident, not the peak: building the graph may pass through a
// higher peak than drawing it reaches.
int measureMemory(int argc, char** argv, unsigned int clusters, bool metaNodes) {
  QGuiApplication app(argc, argv);
  auto zoom = std::make_unique<ZoomOverClusters>(clusters, metaNodes);
  std::printf("graph %.0f\n", residentBytes());
  if (!zoom->isReady())
    return 1;
  for (int step = 0; step <= ZoomOverClusters::steps; ++step)
    zoom->drawStep(step);
  std::printf("drawn %.0f\n", residentBytes());
  return 0;
}

// The mean frame of the zoom, once a first zoom has built what the renderer keeps at every
// depth; the resident memory that drawing it keeps, measured in a process of its own so that no
// other run's memory hides it; and the time it takes to let go of the renderer.
void BM_ZoomOverClusters(benchmark::State& state) {
  const auto clusters = static_cast<unsigned int>(state.range(0));
  const bool metaNodes = state.range(1) != 0;
  auto peaks = measureInChild({measureOption, QString::number(clusters), metaNodes ? "1" : "0"});
  if (!peaks) {
    state.SkipWithError("the measuring process failed");
    return;
  }

  ZoomOverClusters zoom(clusters, metaNodes);
  if (!zoom.isReady()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (int step = 0; step <= ZoomOverClusters::steps; ++step)
    zoom.drawStep(step);
  double total = 0;
  long frames = 0;
  for (auto _ : state) {
    for (int step = 0; step <= ZoomOverClusters::steps; ++step) {
      const auto begin = std::chrono::steady_clock::now();
      zoom.drawStep(step);
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                   .count();
      ++frames;
    }
  }
  state.counters["frame_ms"] = total / double(frames);
  state.counters["drawing_MB"] = ((*peaks)["drawn"] - (*peaks)["graph"]) / 1e6;
  state.counters["drop_ms"] = zoom.dropRenderer();
}

// After the usual report, the clusters as metanodes against the same drawn flat.
class ClustersRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the ratio lines start clean.
  ClustersRatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      // "BM_ZoomOverClusters/1000/1/iterations:3/real_time" gives 1000 and 1.
      const std::string& args = run.run_name.args;
      const std::size_t slash = args.find('/');
      const long clusters = std::stol(args.substr(0, slash));
      const bool metaNodes = args.substr(slash + 1, 1) == "1";
      Figures& figures = results[clusters][metaNodes];
      for (auto [name, value] :
           {std::pair{"frame_ms", &figures.frame}, std::pair{"drawing_MB", &figures.memory},
            std::pair{"drop_ms", &figures.drop}}) {
        const auto found = run.counters.find(name);
        if (found != run.counters.end())
          *value = found->second;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [clusters, byKind] : results) {
      const auto metaNodes = byKind.find(true), flat = byKind.find(false);
      if (metaNodes == byKind.end() || flat == byKind.end())
        continue;
      auto print = [&, clusters = clusters](const char* what, double Figures::*figure,
                                            const char* unit) {
        const double ofMetaNodes = metaNodes->second.*figure, ofFlat = flat->second.*figure;
        std::printf("ratio %s, %ld clusters, metanodes / flat: %.2f (%.1f %s against %.1f %s)\n",
                    what, clusters, ofMetaNodes / std::max(ofFlat, 0.1), ofMetaNodes, unit, ofFlat,
                    unit);
      };
      print("zoom frame", &Figures::frame, "ms");
      print("memory the drawing keeps", &Figures::memory, "MB");
      print("letting go of the renderer", &Figures::drop, "ms");
    }
  }

 private:
  struct Figures {
    double frame = 0, memory = 0, drop = 0;
  };
  // By cluster count and by whether clusters are metanodes.
  std::map<long, std::map<bool, Figures>> results;
};

}  // namespace

BENCHMARK(BM_ZoomOverClusters)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], measureOption) == 0)
    return measureMemory(argc, argv, unsigned(std::stoul(argv[2])), std::strcmp(argv[3], "1") == 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  ClustersRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
