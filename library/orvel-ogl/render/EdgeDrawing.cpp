#include "render/EdgeDrawing.h"

#include "EdgeFigure.h"
#include "ParallelEdges.h"
#include "render/DrawingPass.h"
#include "render/FigureDrawing.h"
#include "render/LabelDrawing.h"
#include "render/LevelCache.h"

#include <orvel/BooleanProperty.h>
#include <orvel/ColorProperty.h>
#include <orvel/DefaultColors.h>
#include <orvel/DoubleProperty.h>
#include <orvel/FigureProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/NodeShape.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace orv {

namespace {

// Edge labels are a little smaller than node labels; arrowheads are as long as this share of
// the level's font size, and at least this many line widths.
constexpr double edgeLabelShare = 0.85;
// An edge label's line is cut at this many font sizes.
constexpr double edgeLabelWidths = 16;
constexpr double arrowFontShare = 0.9;
constexpr double arrowLineWidths = 3;
// Arrowheads shorter than this many pixels are left out.
constexpr double smallestArrowPixels = 2.5;
// A level's edges past this many are built on several threads, in batches of as many.
constexpr std::size_t edgesPerBatch = 4096;

bool finite(const Coord& point) {
  constexpr float largest = 1e30f;
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::abs(point[0]) <= largest &&
         std::abs(point[1]) <= largest;
}

// Beside the middle of the route, on its upper side, clear of the line.
void appendEdgeLabel(DrawingPass& pass, const Level& level, edge e, const EdgeFigure& drawn,
                     const EdgeFigure::Style& style, double width, const Color& edgeColor) {
  const std::string& text = level.label->getEdgeValue(e);
  if (text.empty())
    return;
  double fontSize = level.fontSize ? level.fontSize->getEdgeValue(e) : 0;
  if (!(fontSize > 0) || !std::isfinite(fontSize))
    fontSize = edgeLabelShare * level.defaultFontSize;
  int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
  PlacedText placed;
  if (!layOutText(pass, level, text, fontSize, edgeLabelWidths * fontSize,
                  lines * lineFontSizes * fontSize, placed))
    return;
  const QRectF& box = placed.quad.rect;
  Color textColor = level.labelColor ? level.labelColor->getEdgeValue(e) : backgroundTextColor();
  // Fades with its edge, and with the share of a pixel that a short one covers.
  double covered = 1;
  if (pass.shorterThan(level, drawn.length(), 1)) {
    pass.holdsAtItsScaleOnly();
    covered = drawn.length() * level.pixelsPerUnit;
  }
  textColor.setA(
      static_cast<unsigned char>(std::lround(textColor.getA() * edgeColor.getA() * covered / 255)));
  // Of a hairline, by half a pixel.
  QPointF direction;
  QPointF middle = drawn.middle(&direction);
  QPointF side(-direction.y(), direction.x());
  if (side.y() < 0 || (side.y() == 0 && side.x() < 0))
    side = -side;
  const double halfLine = style.hairline ? 0 : width / 2;
  const QPointF pixelsAside = style.hairline ? side / 2 : QPointF();
  double clearance = halfLine + 0.25 * fontSize + std::abs(side.x()) * box.width() / 2 +
                     std::abs(side.y()) * box.height() / 2;
  QPointF centre = middle + side * clearance;
  appendText(pass, level, placed, centre.x(), centre.y(), textColor, pixelsAside);
}

// The edge along its route, sideways offset in the level's units when it has no route of its
// own and shares its ends with others.
void appendEdge(DrawingPass& pass, const Level& level, edge e, node source, node target,
                double offset) {
  pass.writer.beginElement();
  const Coord& from = level.layout->getNodeValue(source);
  const Coord& to = level.layout->getNodeValue(target);
  if (!finite(from) || !finite(to))
    return;
  Color edgeColor = level.color->getEdgeValue(e);
  if (edgeColor.getA() == 0)
    return;
  // A figure of the whole edge is drawn instead of its line, heads and label; one of labels
  // instead of its label.
  const Figure figure = level.figure ? level.figure->getEdgeValue(e) : Figure();
  const double opacity = edgeColor.getA() / 255.0;
  if (!figure.isEmpty() && figure.scope() == Figure::Scope::Whole) {
    appendFigure(pass, level, figure, FigureFrame::ofLevel(), opacity,
                 pass.context.withLabels ? FigureParts::Everything : FigureParts::Shapes);
    return;
  }
  std::vector<QPointF>& bends = pass.edgeBends;
  bends.clear();
  for (const Coord& bend : level.layout->getEdgeValue(e)) {
    if (!finite(bend))
      return;
    bends.emplace_back(bend[0], bend[1]);
  }

  auto shapeOf = [&](node n) {
    NodeShape::Kind kind =
        level.shape ? NodeShape::kindNamed(level.shape->getNodeValue(n)) : NodeShape::Rectangle;
    return NodeShape(kind, level.layout->getNodeValue(n), level.size->getNodeValue(n),
                     level.rotation->getNodeValue(n));
  };
  EdgeRoute route;
  QPolygonF sourceCut, targetCut;
  if (!EdgeRoute::between(shapeOf(source), shapeOf(target), bends,
                          level.edgeSpline && level.edgeSpline->getEdgeValue(e), offset, route,
                          sourceCut, targetCut))
    return;

  double width = level.edgeWidth ? level.edgeWidth->getEdgeValue(e) : 0;
  if (!std::isfinite(width))
    width = 0;
  // Nothing is thinner than a pixel: a line up to a pixel wide is a hairline.
  EdgeFigure::Style style;
  style.hairline = pass.shorterThan(level, width, 1, true);
  if (style.hairline)
    width = 1 / level.pixelsPerUnit;
  style.halfWidth = width / 2;
  style.pattern = EdgeFigure::patternNamed(level.borderStyle ? level.borderStyle->getEdgeValue(e)
                                                             : std::string());
  style.sourceArrow = level.sourceArrow ? ArrowHead::kindNamed(level.sourceArrow->getEdgeValue(e))
                                        : ArrowHead::Kind::None;
  style.targetArrow = level.targetArrow ? ArrowHead::kindNamed(level.targetArrow->getEdgeValue(e))
                                        : ArrowHead::Kind::None;
  const bool heads =
      style.sourceArrow != ArrowHead::Kind::None || style.targetArrow != ArrowHead::Kind::None;
  const double fontArrowLength = arrowFontShare * level.defaultFontSize;
  style.arrowLength = std::max(fontArrowLength, arrowLineWidths * width);
  // A hairline's pattern, outlined heads and heads as long as a few of its widths are sized in
  // pixels.
  if (style.hairline && (style.pattern != EdgeFigure::Pattern::Solid ||
                         (heads && (ArrowHead::isStroked(style.sourceArrow) ||
                                    ArrowHead::isStroked(style.targetArrow) ||
                                    pass.shorterThan(level, fontArrowLength, arrowLineWidths)))))
    pass.holdsAtItsScaleOnly();
  // Heads too small to tell apart are left out.
  if (heads && pass.shorterThan(level, style.arrowLength, smallestArrowPixels))
    style.sourceArrow = style.targetArrow = ArrowHead::Kind::None;
  EdgeFigure drawn(std::move(route), sourceCut, targetCut, style);
  if (drawn.isEmpty())
    return;
  // An edge shorter than a pixel lets through what it does not cover, as small nodes do, so that
  // a dense drawing keeps its density at any scale and in its pictures: the shader scales its
  // alpha by its length on screen.
  const float length = float(drawn.length() * level.scale);
  for (const QPointF& p : drawn.segments())
    pass.writer.vertex(DrawMode::Lines, level.worldX(p.x()), level.worldY(p.y()), edgeColor,
                       length);
  for (const QPointF& p : drawn.triangles())
    pass.writer.vertex(DrawMode::Triangles, level.worldX(p.x()), level.worldY(p.y()), edgeColor,
                       length);

  if (!pass.context.withLabels)
    return;
  if (!figure.isEmpty())
    appendFigure(pass, level, figure, FigureFrame::ofLevel(), opacity, FigureParts::Everything);
  else if (level.label)
    appendEdgeLabel(pass, level, e, drawn, style, width, edgeColor);
}

// A run of a level's edges built apart from the others, on a thread of its own, by a pass of
// its own: their hairlines, where each edge's vertices end, their triangles kept back and the
// scales over which they hold.
struct EdgeBatch {
  explicit EdgeBatch(DrawingPass& frame)
      : pass(frame.context, geometry, frame.caches, frame.labels) {
    pass.writer.setFading(frame.writer.isFading());
    pass.writer.startDeferring();
  }

  FrameGeometry geometry;
  DrawingPass pass;
  std::vector<std::size_t> ends;
};

// Appends what a batch built as if its edges had been built here, one after the other.
void appendBatch(DrawingPass& pass, EdgeBatch& batch,
                 const std::function<void()>& betweenElements) {
  const std::vector<Vertex>& vertices = batch.geometry.vertices;
  auto range = batch.geometry.ranges.begin();
  std::size_t next = 0;
  for (std::size_t end : batch.ends) {
    pass.writer.beginElement();
    while (next < end) {
      while (range->first + range->count <= next)
        ++range;
      const std::size_t count = std::min(end, range->first + range->count) - next;
      pass.writer.vertices(range->mode, range->atlas, vertices.data() + next, count);
      next += count;
    }
    betweenElements();
  }
  pass.writer.takeDeferred(batch.pass.writer);
  pass.scales.followedBy(batch.pass.scales);
}

// The threads that may build edges at once.
unsigned int buildThreadsOf(const FrameContext& context) {
  constexpr unsigned int mostThreads = 8;
  if (context.buildThreads > 0)
    return context.buildThreads;
  return std::clamp(std::thread::hardware_concurrency(), 1u, mostThreads);
}

// The edges in batches built on threads a few at a time, appended in their order as each is
// done: the geometry is the one built on the caller's thread alone. Only where no text is laid
// out, as the label source serves one thread.
void appendEdgesOnThreads(DrawingPass& pass, const Level& level, const std::vector<edge>& edges,
                          const std::vector<double>& offsets, unsigned int threads,
                          const std::function<void()>& betweenElements) {
  using BatchTask = std::packaged_task<std::unique_ptr<EdgeBatch>()>;
  QThreadPool pool;
  pool.setMaxThreadCount(int(threads));
  std::deque<std::future<std::unique_ptr<EdgeBatch>>> building;
  std::size_t nextEdge = 0;
  auto startBatch = [&] {
    const std::size_t first = nextEdge;
    const std::size_t last = std::min(edges.size(), first + edgesPerBatch);
    nextEdge = last;
    auto task = std::make_shared<BatchTask>([&level, &edges, &offsets, first, last,
                                             batch = std::make_unique<EdgeBatch>(pass)]() mutable {
      batch->ends.reserve(last - first);
      for (std::size_t i = first; i < last; ++i) {
        const std::pair<node, node>& ends = level.graph->endsOfOwnEdge(edges[i]);
        appendEdge(batch->pass, level, edges[i], ends.first, ends.second, offsets[i]);
        batch->ends.push_back(batch->geometry.vertices.size());
      }
      return std::move(batch);
    });
    building.push_back(task->get_future());
    pool.start([task] { (*task)(); });
  };
  // Twice as many batches as threads: each thread has the next one while the caller appends.
  while (building.size() < 2 * threads && nextEdge < edges.size())
    startBatch();
  while (!building.empty()) {
    std::unique_ptr<EdgeBatch> batch = building.front().get();
    building.pop_front();
    if (nextEdge < edges.size())
      startBatch();
    appendBatch(pass, *batch, betweenElements);
  }
}

}  // namespace

void appendEdges(DrawingPass& pass, const Level& level, const std::vector<unsigned int>& positions,
                 const std::function<void()>& betweenElements) {
  const LevelIndex& index = level.cache->getIndex();
  std::vector<edge> edges(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i)
    edges[i] = index.edgeAt(positions[i]);
  std::vector<ParallelEdge> parallels;
  findParallelEdges(level.graph, level.layout, edges, parallels);
  std::vector<double> offsets(edges.size(), 0);
  for (const ParallelEdge& parallel : parallels)
    offsets[parallel.place] = parallel.offset(level.defaultFontSize);
  pass.writer.startDeferring();
  const unsigned int threads = buildThreadsOf(pass.context);
  if (!pass.labels && threads > 1 && edges.size() > edgesPerBatch) {
    appendEdgesOnThreads(pass, level, edges, offsets, threads, betweenElements);
  } else {
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const std::pair<node, node>& ends = level.graph->endsOfOwnEdge(edges[i]);
      appendEdge(pass, level, edges[i], ends.first, ends.second, offsets[i]);
      // The triangles kept back go after every hairline, whatever is sent meanwhile.
      betweenElements();
    }
  }
  pass.writer.endDeferring(betweenElements);
}

}  // namespace orv
