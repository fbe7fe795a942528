#include <orvel/GlGraphRenderer.h>

#include "render/FocusFade.h"
#include "render/FrameBuilder.h"
#include "render/FrameCache.h"
#include "render/FrameDrawer.h"
#include "render/FrameSources.h"
#include "render/GlLabelAtlas.h"
#include "render/LabelPlacer.h"
#include "render/LevelCaches.h"
#include "render/LevelPictures.h"

#include <orvel/Camera.h>
#include <orvel/GlGraphInputData.h>
#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/Graph.h>

#include <memory>
#include <tuple>
#include <utility>

namespace orv {

namespace {

// What a frame kept for the camera steps after it holds beyond the view on each side, as a share
// of the view's size.
constexpr double keptReachShare = 0.25;
// The share of the time budget that a draw may spend on texts met for the first time, besides
// what it spends on pictures: a zoom that first shows thousands of labels spreads them over a
// few frames.
constexpr double textShareOfBudget = 0.5;

}  // namespace

struct GlGraphRenderer::Parts {
  Parts()
      : sources(std::make_unique<FrameSources>()),
        previousSources(std::make_unique<FrameSources>()) {}
  // The frames' sources and the caches observe the same graphs and properties, whose observer
  // lists are searched from their ends: the sources go first, then the caches newest first, so
  // that each finds itself at the end of the lists it is in. Pictures' framebuffers go with the
  // caches, in the context still current.
  ~Parts() {
    sources.reset();
    previousSources.reset();
    caches.clear();
  }

  // Sends what the builder made of a frame to the screen, keeping it piece by piece.
  class ScreenSink : public GeometrySink {
   public:
    ScreenSink(Parts& parts, const DrawTarget& target) : parts(parts), target(target) {}
    void send(FrameGeometry& geometry) override {
      if (geometry.isEmpty())
        return;
      bool kept = false;
      QOpenGLBuffer* buffer = parts.kept.keep(parts.drawer, geometry, kept);
      std::size_t bytes = geometry.vertices.size() * sizeof(Vertex);
      if (kept)
        parts.primitives += parts.drawer.draw(target, buffer, geometry.ranges, geometry.spans);
      else
        parts.primitives += parts.drawer.stream(target, geometry, bytes);
      parts.uploaded += bytes;
    }

   private:
    Parts& parts;
    const DrawTarget& target;
  };

  FrameDrawer drawer;
  std::unique_ptr<GlLabelAtlas> atlas;
  std::unique_ptr<LabelPlacer> placer;
  LevelCaches caches;
  LevelPictures pictures{drawer, caches};
  FrameCache kept;
  std::unique_ptr<FrameSources> sources;
  // What the frame before read, kept so that a frame drawn again from the kept pieces follows
  // the same graphs and properties.
  std::unique_ptr<FrameSources> previousSources;
  bool previousFrameUnchanged = false;
  // The property and the node of the one value set since the frame before, when that is all
  // that changed: a fade step's new colour of the focus node.
  const Observable* changedAlone = nullptr;
  node changedNode;
  bool ready = false;
  std::size_t primitives = 0;
  std::size_t uploaded = 0;
  std::size_t pictureThreshold = 20000;
  double pictureTimeBudget = 0;
  // The key of the last draw, if any.
  FrameKey drawnKey;
  bool drawnBefore = false;
};

GlGraphRenderer::GlGraphRenderer() : parts(std::make_unique<Parts>()) {}

GlGraphRenderer::~GlGraphRenderer() = default;

bool GlGraphRenderer::initialize() {
  if (!parts->drawer.initialize())
    return false;
  parts->pictures.initialize();
  parts->atlas = std::make_unique<GlLabelAtlas>();
  parts->atlas->initialize();
  parts->placer = std::make_unique<LabelPlacer>(*parts->atlas);
  parts->ready = true;
  return true;
}

void GlGraphRenderer::beginFrame() {
  Parts& p = *parts;
  if (p.atlas)
    p.atlas->beginFrame();
  p.previousFrameUnchanged = !p.sources->changed();
  std::tie(p.changedAlone, p.changedNode) = p.sources->nodeValueSetAlone();
  std::swap(p.sources, p.previousSources);
  p.sources->startFrame();
}

bool GlGraphRenderer::hasFrameChanged() const {
  return isDrawingIncomplete() || parts->sources->changed();
}

std::size_t GlGraphRenderer::primitivesDrawn() const {
  return parts->primitives;
}

std::size_t GlGraphRenderer::bytesUploaded() const {
  return parts->uploaded;
}

void GlGraphRenderer::setPictureThreshold(std::size_t elements) {
  parts->pictureThreshold = elements;
}

std::size_t GlGraphRenderer::getPictureThreshold() const {
  return parts->pictureThreshold;
}

void GlGraphRenderer::setPictureTimeBudget(double milliseconds) {
  parts->pictureTimeBudget = milliseconds;
}

double GlGraphRenderer::getPictureTimeBudget() const {
  return parts->pictureTimeBudget;
}

bool GlGraphRenderer::isDrawingIncomplete() const {
  return parts->pictures.isStandInShown() || (parts->placer && parts->placer->leftTextsOut());
}

void GlGraphRenderer::draw(const GlGraphInputData& data, const Camera& camera, int surfaceHeight,
                           double devicePixelRatio) {
  Parts& p = *parts;
  p.primitives = 0;
  p.uploaded = 0;
  p.pictures.startDraw(p.sources.get(), p.pictureTimeBudget);
  if (p.placer)
    p.placer->startDraw(0);
  Graph* graph = data.getGraph();
  const GlGraphRenderingParameters* parameters = data.getRenderingParameters();
  if (!p.ready || !graph || !parameters)
    return;
  DrawTarget target;
  target.viewport[0] = int(camera.viewportX() * devicePixelRatio);
  target.viewport[1] =
      int((surfaceHeight - camera.viewportY() - camera.viewportHeight()) * devicePixelRatio);
  target.viewport[2] = int(camera.viewportWidth() * devicePixelRatio);
  target.viewport[3] = int(camera.viewportHeight() * devicePixelRatio);
  if (target.viewport[2] <= 0 || target.viewport[3] <= 0)
    return;
  std::copy(target.viewport, target.viewport + 4, target.scissor);
  p.caches.dropDeadGraphs();

  FrameContext context;
  context.graph = graph;
  context.parameters = parameters;
  context.showsContents = data.getMetaNodeRenderer() != nullptr;
  context.view.visible = camera.visibleWorldBox();
  context.view.pixelsPerUnit = camera.pixelsPerUnit();
  context.view.devicePixelRatio = devicePixelRatio;
  context.withLabels = parameters->isViewNodeLabel();
  context.depth = parameters->getMetaNodeDepth();
  context.pictureThreshold = p.pictureThreshold;
  const node focus = parameters->getFocusNode();
  const bool focused =
      focus.isValid() && parameters->getFocusReferenceAlpha() > 0 && graph->contains(focus);
  context.focusGraph = focused ? graph : nullptr;
  context.focusNode = focus;
  context.fadesSurroundings = focused;
  context.surroundingsOpacity =
      FocusFade::surroundingsOpacity(graph, focus, parameters->getFocusReferenceAlpha());
  target.camera = &camera;
  target.visible = context.view.visible;
  target.pixelsPerUnit = context.view.pixelsPerUnit;
  target.devicePixelRatio = devicePixelRatio;
  target.surroundingsOpacity = context.surroundingsOpacity;

  FrameKey key;
  key.graph = graph;
  key.parameters = *parameters;
  key.metaNodeRenderer = data.getMetaNodeRenderer();
  key.devicePixelRatio = devicePixelRatio;
  key.pictureThreshold = p.pictureThreshold;
  key.atlasGeneration = p.atlas->generation();
  key.pictureChanges = p.pictures.changes();
  // Labels wait for later frames only in a view already shown, as a camera step of it: a graph
  // shown for the first time, or under new settings, shows every label at once.
  if (p.drawnBefore && p.drawnKey.hasSettingsOf(key))
    p.placer->startDraw(p.pictureTimeBudget * textShareOfBudget);
  p.drawnKey = key;
  p.drawnBefore = true;

  const bool fadeStep =
      focused && FocusFade::isStepOfKeptFade(p.kept, graph, focus, context.surroundingsOpacity,
                                             p.changedAlone, p.changedNode);
  if ((p.previousFrameUnchanged || fadeStep) && p.kept.holds(key, context.view)) {
    bool drawnAgain = p.previousFrameUnchanged;
    if (!drawnAgain) {
      // The focus's fill, border, frame and label, built again as the frame built them.
      FrameContext step = context;
      step.view.reach = step.view.visible;
      step.fadesSurroundings = false;
      FrameGeometry unused;
      FrameBuilder builder(step, unused, p.caches, p.sources.get(), p.placer.get(), nullptr,
                           nullptr);
      drawnAgain = FocusFade::recolorInPlace(builder, p.kept, p.uploaded);
    }
    if (drawnAgain) {
      p.sources->adopt(*p.previousSources);
      p.primitives += p.kept.drawAgain(p.drawer, target);
      p.sources->takeCounts();
      return;
    }
  }

  context.view.reach = context.view.visible;
  if (p.kept.isForAMovingCamera(key, context.view.pixelsPerUnit)) {
    const BoundingBox& visible = context.view.visible;
    const Coord extra = (visible[1] - visible[0]) * float(keptReachShare);
    context.view.reach = BoundingBox(visible[0] - extra, visible[1] + extra);
  }
  context.keepsSpans = true;
  p.kept.start();
  FrameGeometry geometry;
  Parts::ScreenSink sink(p, target);
  FrameBuilder builder(context, geometry, p.caches, p.sources.get(), p.placer.get(), &p.pictures,
                       &sink);
  builder.appendGraph();
  sink.send(geometry);
  p.sources->takeCounts();
  p.uploaded += p.pictures.uploaded();
  key.atlasGeneration = p.atlas->generation();
  key.pictureChanges = p.pictures.changes();
  FrameView built = context.view;
  built.reach = builder.reach();
  p.kept.finish(key, built, builder.scales(), builder.focusBody(), builder.focusLabel(),
                context.surroundingsOpacity < 1, !isDrawingIncomplete());
}

}  // namespace orv
