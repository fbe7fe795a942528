// Animation frames of a laid-out graph under the machine's OpenGL (Mesa's software renderer
// here), at 1024 x 768: the renderer in the widget against the frame targets (16 ms at 100k
// nodes, 40 ms at 1M), and beside it the naive floor, the same graph's primitives (a point per
// node, a line per edge) drawn from static buffers in one call each. Also the time to build what
// the renderer keeps of a 1M-node graph, and to show the graph again after one node moved. A
// graph of 100 nodes shows what a frame of the widget costs whatever it shows (clearing,
// resolving the multisampled frame, putting it on the screen), which the machine's load sways.
#include "LaidOutGraph.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphComposite.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderer.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlLayer.h>
#include <orvel/GlMainWidget.h>
#include <orvel/GlScene.h>
#include <orvel/GlSceneZoomAndPan.h>

#include <QApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int viewWidth = 1024, viewHeight = 768;
// Zoomed in: the centre fifth of the drawing's width.
constexpr float zoomedInShare = 0.2f;

double targetMilliseconds(long nodes) {
  return nodes >= 1000000 ? 40 : 16;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// One graph per size for the whole run: building 1M nodes takes seconds.
orv::Graph* graphOf(long nodes) {
  static std::map<long, std::unique_ptr<orv::Graph>> graphs;
  std::unique_ptr<orv::Graph>& graph = graphs[nodes];
  if (!graph)
    graph = makeLaidOutGraph(unsigned(nodes));
  return graph.get();
}

// The box the camera starts on and the one it ends on: zoomed out, from the whole drawing onto
// its centre half; zoomed in, a pan across the centre at five times the whole drawing's scale.
void animationBoxes(const orv::BoundingBox& whole, bool zoomedIn, orv::BoundingBox& from,
                    orv::BoundingBox& to) {
  orv::Coord half = (whole[1] - whole[0]) / 2.f;
  orv::Coord center = whole.center();
  if (!zoomedIn) {
    from = whole;
    to = orv::BoundingBox(center - half / 2.f, center + half / 2.f);
    return;
  }
  orv::Coord small = half * zoomedInShare;
  orv::Coord shift(half[0] * 0.2f, half[1] * 0.1f, 0);
  from = orv::BoundingBox(center - shift - small, center - shift + small);
  to = orv::BoundingBox(center + shift - small, center + shift + small);
}

// The mean kilobytes of vertices that a renderer uploads per step along the cameras, once a first
// pass has built what it keeps, as the widget's renderer has when its frames are timed: the same
// drawing by a renderer of its own into an offscreen framebuffer of the widget's size, as the
// widget's renderer is its own. Negative when there is no OpenGL context.
double kilobytesUploadedPerStep(orv::Graph* graph, orv::GlGraphRenderingParameters parameters,
                                const std::vector<orv::Camera>& cameras) {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface) || cameras.empty())
    return -1;
  QOpenGLFramebufferObject framebuffer(viewWidth, viewHeight);
  framebuffer.bind();
  orv::GlGraphInputData data(graph, &parameters);
  orv::GlGraphRenderer renderer;
  if (!renderer.initialize())
    return -1;
  std::size_t bytes = 0;
  for (int pass = 0; pass < 2; ++pass) {
    bytes = 0;
    for (const orv::Camera& camera : cameras) {
      renderer.beginFrame();
      renderer.draw(data, camera, viewHeight, 1);
      bytes += renderer.bytesUploaded();
    }
  }
  return double(bytes) / 1e3 / double(cameras.size());
}

// Mean of the frames of the animation, each a camera step, the draw and glFinish, once what the
// renderer keeps is built (a first pass of the same animation builds it); and the vertices
// uploaded per step along the same cameras, with the node labels the widget draws and without
// them (legible labels are drawn at the pixels' scale, whatever else the renderer keeps).
void BM_AnimationFrame(benchmark::State& state) {
  const long nodes = state.range(0);
  const bool zoomedIn = state.range(1) != 0;
  orv::Graph* graph = graphOf(nodes);
  orv::GlMainWidget widget;
  widget.resize(viewWidth, viewHeight);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) {
    state.SkipWithError("the widget was never shown");
    return;
  }
  orv::GlScene* scene = widget.getScene();
  scene->setGraph(graph);
  orv::BoundingBox from, to;
  animationBoxes(scene->getMainBoundingBox(), zoomedIn, from, to);
  orv::Camera& camera = scene->getLayer("Main")->getCamera();
  camera.frame(from);
  orv::GlSceneZoomAndPan zoomAndPan(&widget, to);
  const orv::Camera start = camera;
  const int steps = zoomAndPan.getNbAnimationSteps();
  auto frame = [&](int step) {
    auto begin = std::chrono::steady_clock::now();
    zoomAndPan.zoomAndPanAnimationStep(step);
    widget.draw(false);
    // The frame reaches the screen as in the animator's event loop, and counts once the GL
    // has finished it, not when its commands are queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    widget.makeCurrent();
    widget.context()->functions()->glFinish();
    widget.doneCurrent();
    return millisecondsSince(begin);
  };
  double coldSlowest = 0;
  std::vector<orv::Camera> cameras;
  for (int step = 0; step <= steps; ++step) {
    coldSlowest = std::max(coldSlowest, frame(step));
    cameras.push_back(camera);
  }
  double total = 0, slowest = 0;
  long frames = 0;
  for (auto _ : state) {
    camera = start;
    for (int step = 0; step <= steps; ++step) {
      double milliseconds = frame(step);
      total += milliseconds;
      slowest = std::max(slowest, milliseconds);
      ++frames;
    }
  }
  state.counters["frame_ms"] = total / frames;
  state.counters["slowest_frame_ms"] = slowest;
  state.counters["first_pass_slowest_ms"] = coldSlowest;
  state.counters["of_target"] = total / frames / targetMilliseconds(nodes);
  orv::GlGraphRenderingParameters parameters =
      scene->getGlGraphComposite()->getRenderingParameters();
  state.counters["uploaded_KB_per_step"] = kilobytesUploadedPerStep(graph, parameters, cameras);
  parameters.setViewNodeLabel(false);
  state.counters["unlabelled_uploaded_KB_per_step"] =
      kilobytesUploadedPerStep(graph, parameters, cameras);
}

// The naive floor: every node as a point and every edge as a line, from buffers uploaded once,
// one draw call each, under the same cameras, into a framebuffer of the same size.
void BM_StaticBuffersFloor(benchmark::State& state) {
  const long nodes = state.range(0);
  const bool zoomedIn = state.range(1) != 0;
  orv::Graph* graph = graphOf(nodes);
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  QOpenGLFunctions* gl = context.functions();
  QOpenGLFramebufferObject framebuffer(viewWidth, viewHeight);
  framebuffer.bind();
  QOpenGLShaderProgram program;
  program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                  "#version 120\nattribute vec2 position;\nattribute vec4 color;\n"
                                  "uniform mat4 matrix;\nvarying vec4 fragmentColor;\n"
                                  "void main() { gl_Position = matrix * vec4(position, 0, 1);\n"
                                  "fragmentColor = color; gl_PointSize = 2.0; }\n");
  program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                  "#version 120\nvarying vec4 fragmentColor;\n"
                                  "void main() { gl_FragColor = fragmentColor; }\n");
  program.bindAttributeLocation("position", 0);
  program.bindAttributeLocation("color", 1);
  program.link();
  struct Vertex {
    float x, y;
    unsigned char color[4];
  };
  std::vector<Vertex> vertices;
  auto* layout = graph->getProperty<orv::LayoutProperty>("viewLayout");
  auto* color = graph->getProperty<orv::ColorProperty>("viewColor");
  for (orv::edge e : graph->edges())
    for (orv::node end : {graph->source(e), graph->target(e)}) {
      orv::Coord p = layout->getNodeValue(end);
      vertices.push_back({p[0], p[1], {60, 60, 60, 255}});
    }
  const std::size_t lineVertices = vertices.size();
  orv::BoundingBox whole;
  for (orv::node n : graph->nodes()) {
    orv::Coord p = layout->getNodeValue(n);
    orv::Color c = color->getNodeValue(n);
    vertices.push_back({p[0], p[1], {c[0], c[1], c[2], c[3]}});
    whole.expand(p);
  }
  QOpenGLVertexArrayObject vertexArray;
  vertexArray.create();
  vertexArray.bind();
  QOpenGLBuffer buffer;
  buffer.create();
  buffer.bind();
  buffer.allocate(vertices.data(), int(vertices.size() * sizeof(Vertex)));
  program.bind();
  gl->glEnableVertexAttribArray(0);
  gl->glEnableVertexAttribArray(1);
  gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  gl->glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offsetof(Vertex, color)));
  gl->glEnable(GL_PROGRAM_POINT_SIZE);
  gl->glViewport(0, 0, viewWidth, viewHeight);

  orv::BoundingBox from, to;
  animationBoxes(whole, zoomedIn, from, to);
  orv::Camera camera;
  camera.setViewport(0, 0, viewWidth, viewHeight);
  const int steps = 26;
  double total = 0;
  long frames = 0;
  for (auto _ : state) {
    for (int step = 0; step <= steps; ++step) {
      auto begin = std::chrono::steady_clock::now();
      float t = float(step) / steps;
      orv::BoundingBox box(from[0] * (1 - t) + to[0] * t, from[1] * (1 - t) + to[1] * t);
      camera.frame(box);
      float matrix[16];
      camera.projectionViewMatrix(matrix);
      program.setUniformValue("matrix", QMatrix4x4(matrix).transposed());
      gl->glClearColor(1, 1, 1, 1);
      gl->glClear(GL_COLOR_BUFFER_BIT);
      gl->glDrawArrays(GL_LINES, 0, GLsizei(lineVertices));
      gl->glDrawArrays(GL_POINTS, GLint(lineVertices), GLsizei(vertices.size() - lineVertices));
      gl->glFinish();
      total += millisecondsSince(begin);
      ++frames;
    }
  }
  state.counters["frame_ms"] = total / frames;
}

// Build: a new renderer's first frame of the whole 1M-node drawing, which makes its grid and
// its picture. Update: the frame after one node moved, camera unchanged.
void BM_RetainedGeometry(benchmark::State& state) {
  const long nodes = state.range(0);
  const bool update = state.range(1) != 0;
  orv::Graph* graph = graphOf(nodes);
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  QOpenGLFramebufferObject framebuffer(viewWidth, viewHeight);
  framebuffer.bind();
  orv::GlGraphRenderingParameters parameters;
  orv::GlGraphInputData data(graph, &parameters);
  orv::Camera camera;
  camera.setViewport(0, 0, viewWidth, viewHeight);
  auto* layout = graph->getProperty<orv::LayoutProperty>("viewLayout");
  orv::BoundingBox whole;
  for (orv::node n : graph->nodes())
    whole.expand(layout->getNodeValue(n));
  camera.frame(whole);
  auto renderer = std::make_unique<orv::GlGraphRenderer>();
  renderer->initialize();
  const orv::node moved = graph->nodes()[graph->numberOfNodes() / 3];
  const orv::Coord origin = layout->getNodeValue(moved);
  if (update) {
    renderer->draw(data, camera, viewHeight, 1);
    context.functions()->glFinish();
  }
  int round = 0;
  for (auto _ : state) {
    if (update) {
      layout->setNodeValue(moved, origin + orv::Coord(float(round % 2), 0.5f, 0));
    } else {
      state.PauseTiming();
      renderer = std::make_unique<orv::GlGraphRenderer>();
      renderer->initialize();
      state.ResumeTiming();
    }
    ++round;
    renderer->beginFrame();
    renderer->draw(data, camera, viewHeight, 1);
    context.functions()->glFinish();
  }
  layout->setNodeValue(moved, origin);
}

// The median of frame times.
double medianOf(std::vector<double> milliseconds) {
  if (milliseconds.empty())
    return 0;
  const std::size_t middle = milliseconds.size() / 2;
  std::nth_element(milliseconds.begin(), milliseconds.begin() + long(middle), milliseconds.end());
  return milliseconds[middle];
}

// A new widget at the viewer's size, its picture budget set, showing the whole graph after its
// first frame (not counted, drawn whole); null when it is never shown.
std::unique_ptr<orv::GlMainWidget> widgetOnWhole(orv::Graph* graph, double budget) {
  auto widget = std::make_unique<orv::GlMainWidget>();
  widget->setPictureTimeBudget(budget);
  widget->resize(viewWidth, viewHeight);
  widget->show();
  if (!QTest::qWaitForWindowExposed(widget.get()))
    return nullptr;
  orv::GlScene* scene = widget->getScene();
  scene->setGraph(graph);
  scene->getLayer("Main")->getCamera().frame(scene->getMainBoundingBox());
  widget->draw(false);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return widget;
}

// One frame as the user waits for it: the camera's move, the draw, the frame put on the screen
// as in the event loop, and the GL finished with it.
template <typename MOVE>
double timedFrame(orv::GlMainWidget& widget, MOVE move) {
  auto begin = std::chrono::steady_clock::now();
  move();
  widget.draw(false);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  widget.makeCurrent();
  widget.context()->functions()->glFinish();
  widget.doneCurrent();
  return millisecondsSince(begin);
}

// A zoom from the whole drawing onto its centre eighth, across three scales of pictures none of
// which is drawn yet: the slowest and the median frame when each picture is drawn whole at once
// (the baseline) against a frame budget of 6 ms for pictures, as the viewer gives, with the
// nearest whole picture standing in. Each round opens a new widget, whose first frame (not
// counted) draws whole, so that every scale of the zoom is met for the first time.
void BM_ZoomAcrossScales(benchmark::State& state) {
  const long nodes = state.range(0);
  const double budget = state.range(1) != 0 ? 6 : 0;
  orv::Graph* graph = graphOf(nodes);
  std::vector<double> frameTimes;
  long standInFrames = 0, framesToWhole = 0;
  double millisecondsToWhole = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<orv::GlMainWidget> widget = widgetOnWhole(graph, budget);
    if (!widget) {
      state.SkipWithError("the widget was never shown");
      return;
    }
    const orv::BoundingBox whole = widget->getScene()->getMainBoundingBox();
    const orv::Coord eighth = (whole[1] - whole[0]) / 16.f;
    orv::GlSceneZoomAndPan zoomAndPan(
        widget.get(), orv::BoundingBox(whole.center() - eighth, whole.center() + eighth));
    state.ResumeTiming();
    for (int step = 0; step <= zoomAndPan.getNbAnimationSteps(); ++step) {
      frameTimes.push_back(timedFrame(*widget, [&] { zoomAndPan.zoomAndPanAnimationStep(step); }));
      standInFrames += widget->isFrameIncomplete();
    }
    // The view standing still, each frame goes on with the pictures.
    auto settling = std::chrono::steady_clock::now();
    for (int frame = 0; widget->isFrameIncomplete() && frame < 10000; ++frame) {
      widget->draw(false);
      ++framesToWhole;
    }
    widget->makeCurrent();
    widget->context()->functions()->glFinish();
    widget->doneCurrent();
    millisecondsToWhole += millisecondsSince(settling);
  }
  double total = 0;
  for (double milliseconds : frameTimes)
    total += milliseconds;
  state.counters["slowest_frame_ms"] = *std::max_element(frameTimes.begin(), frameTimes.end());
  state.counters["median_frame_ms"] = medianOf(frameTimes);
  state.counters["frame_ms"] = total / double(frameTimes.size());
  state.counters["zoom_frames"] = double(frameTimes.size()) / double(state.iterations());
  state.counters["stand_in_frames"] = double(standInFrames) / double(state.iterations());
  state.counters["frames_to_whole"] = double(framesToWhole) / double(state.iterations());
  state.counters["ms_to_whole"] = millisecondsToWhole / double(state.iterations());
}

// A continuous wheel zoom: from the whole drawing, a frame for each notch (1.2 times, about the
// pointer, off the centre) until the view is 80 times closer, where labels can be read, as the
// viewer draws one: every scale met for the first time, pictures with the viewer's budget of 6 ms
// against each picture drawn whole. Frames per second, with the median and the slowest frame.
void BM_WheelZoom(benchmark::State& state) {
  const long nodes = state.range(0);
  const double budget = state.range(1) != 0 ? 6 : 0;
  constexpr int notches = 24;
  constexpr double zoomPerNotch = 1.2;
  orv::Graph* graph = graphOf(nodes);
  std::vector<double> frameTimes;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<orv::GlMainWidget> widget = widgetOnWhole(graph, budget);
    if (!widget) {
      state.SkipWithError("the widget was never shown");
      return;
    }
    orv::Camera& camera = widget->getScene()->getLayer("Main")->getCamera();
    const orv::Coord pointer(0.6f * viewWidth, 0.45f * viewHeight, 0);
    state.ResumeTiming();
    for (int notch = 0; notch < notches; ++notch)
      frameTimes.push_back(
          timedFrame(*widget, [&] { camera.zoomAtScreenPoint(zoomPerNotch, pointer); }));
  }
  double total = 0;
  for (double milliseconds : frameTimes)
    total += milliseconds;
  state.counters["frames_per_second"] = 1000 * double(frameTimes.size()) / total;
  state.counters["slowest_frame_ms"] = *std::max_element(frameTimes.begin(), frameTimes.end());
  state.counters["median_frame_ms"] = medianOf(frameTimes);
}

// After the usual report, each run's frame against its target and the naive floor beside it.
class FrameRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the ratio lines start clean.
  FrameRatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const std::string name = run.benchmark_name();
      const std::vector<std::string> arguments = argumentsOf(name);
      if (arguments.size() < 2)
        continue;
      const std::pair<long, bool> key(std::stol(arguments[0]), arguments[1] != "0");
      const auto frame = run.counters.find("frame_ms");
      if (name.rfind("BM_StaticBuffersFloor", 0) == 0 && frame != run.counters.end())
        floors[key] = frame->second;
      else if (name.rfind("BM_AnimationFrame", 0) == 0 && frame != run.counters.end())
        frames[key] = {frame->second, run.counters.at("slowest_frame_ms"),
                       run.counters.at("first_pass_slowest_ms"),
                       run.counters.at("uploaded_KB_per_step"),
                       run.counters.at("unlabelled_uploaded_KB_per_step")};
      else if (name.rfind("BM_ZoomAcrossScales", 0) == 0)
        zooms[key] = {run.counters.at("slowest_frame_ms"), run.counters.at("median_frame_ms"),
                      run.counters.at("stand_in_frames"),  run.counters.at("zoom_frames"),
                      run.counters.at("frames_to_whole"),  run.counters.at("ms_to_whole")};
      else if (name.rfind("BM_WheelZoom", 0) == 0)
        wheels[key] = {run.counters.at("frames_per_second"), run.counters.at("median_frame_ms"),
                       run.counters.at("slowest_frame_ms")};
      else if (name.rfind("BM_RetainedGeometry", 0) == 0)
        retained.push_back(std::string(key.second ? "update after one node moved" : "build") +
                           " at " + arguments[0] +
                           " nodes: " + formatted("%.1f", run.GetAdjustedRealTime()) + " ms");
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [key, measured] : frames) {
      const double target = targetMilliseconds(key.first);
      std::string line =
          "ratio animation frame / " + formatted("%.0f", target) + " ms target at " +
          std::to_string(key.first) + " nodes " + (key.second ? "zoomed in" : "zoomed out") + ": " +
          formatted("%.2f", measured[0] / target) + " (" + formatted("%.1f", measured[0]) +
          " ms, slowest " + formatted("%.1f", measured[1]) + " ms, first pass slowest " +
          formatted("%.0f", measured[2]) + " ms; uploaded " + formatted("%.1f", measured[3]) +
          " KB per step, " + formatted("%.1f", measured[4]) + " KB without labels)";
      auto floor = floors.find(key);
      if (floor != floors.end())
        line += "; naive floor " + formatted("%.1f", floor->second) + " ms, ratio frame / floor " +
                formatted("%.3f", measured[0] / floor->second);
      std::printf("%s\n", line.c_str());
    }
    for (const std::string& line : retained)
      std::printf("ratio retained geometry %s\n", line.c_str());
    for (const auto& [key, budgeted] : zooms) {
      auto whole = zooms.find({key.first, false});
      if (!key.second || whole == zooms.end())
        continue;
      std::printf(
          "ratio slowest frame of a zoom across scales, 6 ms budget / whole pictures at "
          "%ld nodes: %.3f (%.1f ms against %.1f ms; median %.1f ms against %.1f ms; %.0f of "
          "%.0f frames showed a stand-in; whole pictures %.0f frames and %.0f ms after the zoom)\n",
          key.first, budgeted[0] / whole->second[0], budgeted[0], whole->second[0], budgeted[1],
          whole->second[1], budgeted[2], budgeted[3], budgeted[4], budgeted[5]);
    }
    for (const auto& [key, budgeted] : wheels) {
      auto whole = wheels.find({key.first, false});
      if (!key.second || whole == wheels.end())
        continue;
      std::printf(
          "ratio frames per second of a wheel zoom, 6 ms budget / whole pictures at %ld nodes: "
          "%.3f (%.1f against %.1f; median frame %.1f ms against %.1f ms, slowest %.1f ms "
          "against %.1f ms)\n",
          key.first, budgeted[0] / whole->second[0], budgeted[0], whole->second[0], budgeted[1],
          whole->second[1], budgeted[2], whole->second[2]);
    }
  }

 private:
  // "BM_Name/100000/1/iterations:3/real_time" gives 100000 and 1.
  static std::vector<std::string> argumentsOf(const std::string& name) {
    std::vector<std::string> arguments;
    std::size_t begin = name.find('/');
    while (begin != std::string::npos) {
      std::size_t end = name.find('/', begin + 1);
      std::string part = name.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
      if (part.empty() || part.find(':') != std::string::npos || part == "real_time")
        break;
      arguments.push_back(part);
      begin = end;
    }
    return arguments;
  }
  static std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }
  std::map<std::pair<long, bool>, double> floors;
  std::map<std::pair<long, bool>, std::vector<double>> frames;
  std::vector<std::string> retained;
  // Slowest and median frame, frames with a stand-in, frames of the zoom, and frames after the
  // zoom until the pictures are whole.
  std::map<std::pair<long, bool>, std::vector<double>> zooms;
  // Frames per second, median and slowest frame.
  std::map<std::pair<long, bool>, std::vector<double>> wheels;
};

}  // namespace

BENCHMARK(BM_AnimationFrame)
    ->ArgsProduct({{100, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_StaticBuffersFloor)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_ZoomAcrossScales)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_WheelZoom)
    ->ArgsProduct({{100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_RetainedGeometry)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The widget needs a QApplication on an X server (Xvfb when headless).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  FrameRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
