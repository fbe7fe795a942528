#include "render/FrameBuilder.h"

#include "DefaultFontSize.h"
#include "ParallelEdges.h"
#include "render/Boxes.h"
#include "render/EdgeDrawing.h"
#include "render/FigureDrawing.h"
#include "render/FrameSources.h"
#include "render/LabelDrawing.h"
#include "render/LevelCaches.h"
#include "render/NodeDrawing.h"
#include "render/PictureSource.h"

#include <orvel/BooleanProperty.h>
#include <orvel/ColorProperty.h>
#include <orvel/DoubleProperty.h>
#include <orvel/DrawingTools.h>
#include <orvel/FigureProperty.h>
#include <orvel/Graph.h>
#include <orvel/LayoutProperty.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace orv {

namespace {

// A node under this many pixels across is drawn by its shape, not by its figure: its details
// would take more triangles than it has pixels.
constexpr double smallestFigurePixels = 3;
// Vertices past which the geometry is sent before the builder goes on (about 2 MB).
constexpr std::size_t verticesPerSubmission = 1 << 16;

template <typename PROPERTY>
const PROPERTY* existingProperty(const Graph* graph, const char* name) {
  return dynamic_cast<const PROPERTY*>(graph->getProperty(name));
}

// The box in the coordinates of a level placed at scale, then offset.
BoundingBox inLevel(const BoundingBox& world, double scale, double offsetX, double offsetY) {
  return BoundingBox(
      Coord(float((world[0][0] - offsetX) / scale), float((world[0][1] - offsetY) / scale), 0),
      Coord(float((world[1][0] - offsetX) / scale), float((world[1][1] - offsetY) / scale), 0));
}

// A fading focus with no alpha left is built as an opaque one, its vertices made clear once
// written: it takes the vertices of the steps before and after, which a fade step then writes its
// colour over in place, and still draws nothing. True when look was made opaque.
bool opaqueWhenClear(NodeLook& look) {
  if (look.fill.getA() != 0)
    return false;
  look.fill.setA(255);
  look.grownFill.setA(255);
  return true;
}

void makeClear(FrameGeometry& geometry, std::size_t first) {
  for (std::size_t i = first; i < geometry.vertices.size(); ++i)
    geometry.vertices[i].color[3] = 0;
}

}  // namespace

FrameBuilder::FrameBuilder(const FrameContext& context, FrameGeometry& geometry,
                           LevelCaches& caches, FrameSources* sources, LabelSource* labels,
                           PictureSource* pictures, GeometrySink* sink)
    : context(context),
      pass(context, geometry, caches, labels),
      sources(sources),
      pictures(pictures),
      sink(sink),
      visibleBox(context.view.visible),
      reachBox(context.view.reach.isValid() ? context.view.reach : context.view.visible) {}

void FrameBuilder::appendGraph() {
  pass.writer.setFading(context.fadesSurroundings);
  Level level;
  if (!openLevel(context.graph, 1, 0, 0, context.depth, level)) {
    pass.writer.setFading(false);
    return;
  }
  // A reach beyond the view that holds more elements than a level drawn from its picture, where
  // the view itself holds fewer, would draw element by element many times what is seen: the
  // reach is then the view, the steps that see further drawing the picture anyway.
  const float pixel = float(1 / level.pixelsPerUnit);
  const bool reachesBeyond =
      level.reach[0] != level.visible[0] || level.reach[1] != level.visible[1];
  if (context.pictureThreshold > 0 && reachesBeyond &&
      elementsNear(level, grown(level.visible, pixel)) <= context.pictureThreshold &&
      elementsNear(level, grown(level.reach, pixel)) > context.pictureThreshold) {
    reachBox = visibleBox;
    level.reach = level.visible;
  }
  appendLevel(level);
  pass.writer.setFading(false);
  if (focusInContent)
    focusBodySlot = focusLabelSlot = FocusSlot();
}

bool FrameBuilder::openGraph(Level& level) {
  return openLevel(context.graph, 1, 0, 0, context.depth, level);
}

void FrameBuilder::appendArea(Level& level, const BoundingBox& area) {
  level.reach = level.visible = area;
  visibleBox = reachBox = area;
  appendLevel(level);
}

bool FrameBuilder::appendFocusAlone(FrameGeometry& body, FrameGeometry& label) {
  Level level;
  NodeLook look;
  if (!openLevel(context.graph, 1, 0, 0, context.depth, level) ||
      !lookOf(pass, level, context.focusNode, look))
    return false;
  const bool clear = opaqueWhenClear(look);
  const Figure figure = figureOf(level, context.focusNode);
  pass.writer.retarget(body);
  appendBody(level, context.focusNode, look, figure);
  pass.writer.retarget(label);
  appendLabel(level, context.focusNode, look, figure, look.empty);
  if (clear) {
    makeClear(body, 0);
    makeClear(label, 0);
  }
  return true;
}

Figure FrameBuilder::figureOf(const Level& level, node n) {
  return level.figure ? level.figure->getNodeValue(n) : Figure();
}

bool FrameBuilder::drawsFigureWhole(const Level& level, const NodeLook& look,
                                    const Figure& figure) {
  return !figure.isEmpty() && figure.scope() == Figure::Scope::Whole &&
         !pass.shorterThan(level, look.across, smallestFigurePixels);
}

void FrameBuilder::appendBody(const Level& level, node n, const NodeLook& look,
                              const Figure& figure) {
  if (look.fill.getA() == 0)
    return;
  if (drawsFigureWhole(level, look, figure))
    appendFigure(pass, level, figure, FigureFrame::ofNode(look.shape), look.fill.getA() / 255.0,
                 FigureParts::Shapes);
  else
    appendNodeBody(pass, level, n, look);
}

void FrameBuilder::appendLabel(const Level& level, node n, const NodeLook& look,
                               const Figure& figure, bool emptyShown) {
  if (!context.withLabels || look.fill.getA() == 0)
    return;
  const double opacity = look.grownFill.getA() / 255.0;
  if (drawsFigureWhole(level, look, figure))
    appendFigure(pass, level, figure, FigureFrame::ofNode(look.shape), opacity, FigureParts::Texts);
  else if (!figure.isEmpty() && figure.scope() == Figure::Scope::Labels)
    appendFigure(pass, level, figure, FigureFrame::ofNode(look.shape), opacity,
                 FigureParts::Everything);
  else if (level.label)
    appendNodeLabel(pass, level, n, look.shape, look.grownFill, look.metanode, emptyShown,
                    contentTopOf(pass, look));
}

void FrameBuilder::sendWhenFull() {
  FrameGeometry& geometry = pass.writer.geometry();
  if (!sink || geometry.vertices.size() < verticesPerSubmission)
    return;
  sink->send(geometry);
  geometry.clear();
  ++piecesSent;
}

bool FrameBuilder::openLevel(Graph* graph, double scale, double offsetX, double offsetY,
                             unsigned int depth, Level& level) {
  level.graph = graph;
  level.layout = graph->getProperty<LayoutProperty>(VIEW_LAYOUT);
  level.size = graph->getProperty<SizeProperty>(VIEW_SIZE);
  level.rotation = graph->getProperty<DoubleProperty>(VIEW_ROTATION);
  level.color = graph->getProperty<ColorProperty>(VIEW_COLOR);
  if (!level.layout || !level.size || !level.rotation || !level.color)
    return false;
  level.label = graph->getProperty<StringProperty>(VIEW_LABEL);
  level.shape = NodeShape::shapeProperty(graph);
  level.borderColor = existingProperty<ColorProperty>(graph, VIEW_BORDER_COLOR);
  level.borderWidth = existingProperty<DoubleProperty>(graph, VIEW_BORDER_WIDTH);
  level.borderStyle = existingProperty<StringProperty>(graph, VIEW_BORDER_STYLE);
  level.fontSize = existingProperty<DoubleProperty>(graph, VIEW_FONT_SIZE);
  level.labelColor = existingProperty<ColorProperty>(graph, VIEW_LABEL_COLOR);
  level.edgeSpline = existingProperty<BooleanProperty>(graph, VIEW_EDGE_SPLINE);
  level.edgeWidth = existingProperty<DoubleProperty>(graph, VIEW_EDGE_WIDTH);
  level.sourceArrow = existingProperty<StringProperty>(graph, VIEW_SOURCE_ARROW);
  level.targetArrow = existingProperty<StringProperty>(graph, VIEW_TARGET_ARROW);
  level.figure = existingProperty<FigureProperty>(graph, VIEW_FIGURE);
  level.defaultFontSize = defaultFontSize(graph, level.fontSize, level.size);
  level.scale = scale;
  level.offsetX = offsetX;
  level.offsetY = offsetY;
  // The visible part of the world in this graph's own coordinates, and its pixel size there.
  level.visible = inLevel(visibleBox, scale, offsetX, offsetY);
  level.reach = inLevel(reachBox, scale, offsetX, offsetY);
  level.pixelsPerUnit = context.view.pixelsPerUnit * scale;
  level.depth = depth;

  level.cache = pass.caches.cacheOf(graph);
  LevelCache::Sources cacheSources;
  cacheSources.indexed = {graph, level.layout, level.size, level.rotation};
  if (level.shape)
    cacheSources.indexed.push_back(const_cast<StringProperty*>(level.shape));
  const LevelIndex::Properties indexed{level.layout, level.size, level.rotation, level.shape};
  // A level may show thousands of contents: each source is told from the others by a set. The
  // contents shown in the pictures are those of the metanodes the index holds: when
  // synchronizing rebuilt it, they are listed again from it, so that the next frame reads the
  // same sources and keeps what this one draws.
  auto listDrawn = [&] {
    cacheSources.drawnOnly.clear();
    std::unordered_set<const Observable*> listed(cacheSources.indexed.begin(),
                                                 cacheSources.indexed.end());
    auto addDrawn = [&](const Observable* object) {
      if (object && listed.insert(object).second)
        cacheSources.drawnOnly.push_back(const_cast<Observable*>(object));
    };
    for (const Observable* object : {static_cast<const Observable*>(level.color),
                                     static_cast<const Observable*>(level.borderColor),
                                     static_cast<const Observable*>(level.borderWidth),
                                     static_cast<const Observable*>(level.borderStyle),
                                     static_cast<const Observable*>(level.edgeSpline),
                                     static_cast<const Observable*>(level.edgeWidth),
                                     static_cast<const Observable*>(level.sourceArrow),
                                     static_cast<const Observable*>(level.targetArrow),
                                     static_cast<const Observable*>(level.figure)})
      addDrawn(object);
    const LevelIndex& index = level.cache->getIndex();
    for (unsigned int metaNode : index.metaNodes())
      if (index.nodeAt(metaNode).id < UINT_MAX && graph->contains(index.nodeAt(metaNode)))
        if (Graph* content = graph->getMetaGraph(index.nodeAt(metaNode))) {
          addDrawn(content);
          for (const char* name : {VIEW_LAYOUT, VIEW_SIZE, VIEW_ROTATION, VIEW_COLOR, VIEW_SHAPE})
            addDrawn(content->getProperty(name));
        }
  };
  listDrawn();
  if (level.cache->synchronize(cacheSources, indexed)) {
    listDrawn();
    level.cache->synchronize(cacheSources, indexed);
  }
  if (sources) {
    sources->addGraph(graph);
    for (Observable* source : cacheSources.drawnOnly)
      if (Graph* content = dynamic_cast<Graph*>(source))
        sources->addGraph(content);
  }
  return true;
}

void FrameBuilder::appendLevel(const Level& level) {
  const LevelIndex& index = level.cache->getIndex();
  // A content may hold the focus node too, drawn there with its colour as well.
  if (context.focusGraph && !(level.graph == context.focusGraph && level.scale == 1) &&
      level.graph->contains(context.focusNode))
    focusInContent = true;
  // Elements grown to a pixel reach half a pixel beyond their boxes. How the level is drawn
  // depends on what is visible, what is sent on all that the pass reaches.
  const float pixel = float(1 / level.pixelsPerUnit);
  const BoundingBox seen = grown(level.reach, pixel);
  // A metanode's label may stand above its box and reach beyond its sides: a node just outside
  // the view may show its label inside.
  const BoundingBox labelled =
      context.withLabels && level.label
          ? grown(seen, float(aboveBoxFontSizes / 2 * level.defaultFontSize))
          : seen;
  // The level's own figure lies beneath its elements.
  const Figure levelFigure = level.figure ? level.figure->getGraphValue(level.graph) : Figure();
  std::vector<unsigned int> positions;
  if (context.pictureThreshold > 0 &&
      elementsNear(level, grown(level.visible, pixel)) > context.pictureThreshold &&
      appendPicture(level)) {
    // Labels that set no size share the level's (drawn, as bars at least, down to a pixel and a
    // half); the others, and figures' texts, may be of any size. Metanodes' titles are read
    // whatever their size while their bands hold a readable line.
    const bool labelsPossible =
        context.withLabels && (level.label || level.figure) &&
        (level.fontSize || level.figure ||
         !pass.shorterThan(level, level.defaultFontSize, smallestBarPixels));
    if (context.withLabels)
      appendFigure(pass, level, levelFigure, FigureFrame::ofLevel(), 1, FigureParts::Texts);
    if (labelsPossible)
      index.nodesMeeting(labelled, positions);
    else if (context.withLabels && level.label)
      for (unsigned int metaNode : index.metaNodes())
        if (index.nodeMeets(metaNode, labelled))
          positions.push_back(metaNode);
    // The picture, without the focus node, fades whole; the focus node is drawn over it. A fade
    // step looks for that one node only, not among every node in view.
    std::vector<unsigned int> focusPositions;
    if (context.surroundingsOpacity < 1 && pass.isFocus(level, context.focusNode)) {
      const unsigned int focus = index.positionOf(context.focusNode);
      positions.erase(std::remove(positions.begin(), positions.end(), focus), positions.end());
      if (focus != UINT_MAX && index.nodeMeets(focus, labelled))
        focusPositions.push_back(focus);
    }
    appendNodes(level, positions, true);
    appendNodes(level, focusPositions, false);
    return;
  }
  appendFigure(pass, level, levelFigure, FigureFrame::ofLevel(), 1,
               context.withLabels ? FigureParts::Everything : FigureParts::Shapes);
  std::vector<unsigned int> intoMetaNodes;
  if (pass.parameters().isDisplayEdges()) {
    // Parallel edges bow and edge labels stand beside their edges, beyond the edges' boxes.
    index.edgesMeeting(grown(seen, float(2 * parallelEdgeFontSizes * level.defaultFontSize)),
                       positions);
    takeEdgesDrawnIntoMetaNodes(level, positions, intoMetaNodes);
    appendEdges(pass, level, positions, [this] { sendWhenFull(); });
  }
  if (pass.parameters().isDisplayNodes()) {
    index.nodesMeeting(labelled, positions);
    appendNodes(level, positions, false);
  }
  if (!intoMetaNodes.empty())
    appendEdges(pass, level, intoMetaNodes, [this] { sendWhenFull(); });
}

void FrameBuilder::takeEdgesDrawnIntoMetaNodes(const Level& level,
                                               std::vector<unsigned int>& positions,
                                               std::vector<unsigned int>& taken) const {
  if (!level.figure)
    return;
  const LevelIndex& index = level.cache->getIndex();
  const auto drawnInto = [&](unsigned int position) {
    const edge e = index.edgeAt(position);
    const std::pair<node, node>& ends = level.graph->endsOfOwnEdge(e);
    if (!level.graph->hasMetaGraph(ends.first) && !level.graph->hasMetaGraph(ends.second))
      return false;
    const Figure figure = level.figure->getEdgeValue(e);
    return !figure.isEmpty() && figure.scope() == Figure::Scope::Whole;
  };
  const auto into = std::stable_partition(positions.begin(), positions.end(),
                                          [&](unsigned int p) { return !drawnInto(p); });
  taken.assign(into, positions.end());
  positions.erase(into, positions.end());
}

std::size_t FrameBuilder::elementsNear(const Level& level, const BoundingBox& box) const {
  const LevelIndex& index = level.cache->getIndex();
  std::size_t count = index.countNear(box);
  if (!context.showsContents || !context.parameters->isDisplayMetaNodes() || level.depth == 0)
    return count;
  for (unsigned int position : index.metaNodes()) {
    if (count > context.pictureThreshold)
      break;
    const BoundingBox nodeBox = index.nodeBox(position);
    const node n = index.nodeAt(position);
    if (!box.contains(nodeBox[0]) || !box.contains(nodeBox[1]) || pass.isFocus(level, n) ||
        !level.graph->contains(n) ||
        std::max(nodeBox.width(), nodeBox.height()) * level.pixelsPerUnit < contentPixels)
      continue;
    if (const Graph* content = level.graph->getMetaGraph(n))
      count += content->numberOfNodes() + content->numberOfEdges();
  }
  return count;
}

bool FrameBuilder::appendPicture(const Level& level) {
  if (!pictures)
    return false;
  const node leftOut = context.surroundingsOpacity < 1 && level.graph == context.focusGraph
                           ? context.focusNode
                           : node();
  PictureSource::Picture picture;
  switch (pictures->pictureOf(level, context, leftOut, pass.scales, picture)) {
    case PictureSource::Outcome::None:
      return false;
    case PictureSource::Outcome::Nothing:
      return true;
    case PictureSource::Outcome::Placed:
      break;
  }
  focusInContent = focusInContent || picture.focusShownInContent;
  pass.writer.picture(picture.texture, picture.placement);
  return true;
}

void FrameBuilder::appendContent(const Level& level, const BoundingBox& nodeBox, Graph* metaGraph) {
  BoundingBox content = pass.caches.contentBox(metaGraph);
  double scale = 0, offsetX = 0, offsetY = 0;
  // Inset by the margin that framing the meta-graph leaves, so that the content lies where the
  // meta-graph's own view puts it once the camera frames the node.
  if (!NodeShape::placeContent(nodeBox, withDrawingMargin(content), scale, offsetX, offsetY))
    return;
  Level inner;
  if (openLevel(metaGraph, level.scale * scale, level.offsetX + level.scale * offsetX,
                level.offsetY + level.scale * offsetY, level.depth - 1, inner))
    appendLevel(inner);
}

void FrameBuilder::appendNodes(const Level& level, const std::vector<unsigned int>& positions,
                               bool labelsOnly) {
  const bool showContent = !labelsOnly && context.showsContents &&
                           pass.parameters().isDisplayMetaNodes() && level.depth > 0;
  const LevelIndex& index = level.cache->getIndex();
  GeometryWriter& writer = pass.writer;
  const FrameGeometry& geometry = writer.geometry();
  NodeLook look;
  for (unsigned int indexed : positions) {
    node n = index.nodeAt(indexed);
    // The focus node and its content keep their alpha while the rest fades.
    const bool focus = pass.isFocus(level, n);
    if (focus && context.leftOut.isValid() && n == context.leftOut)
      continue;
    const bool surroundingsFading = writer.isFading();
    writer.setFading(surroundingsFading && !focus);
    if (!lookOf(pass, level, n, look)) {
      writer.setFading(surroundingsFading);
      continue;
    }
    // Where a fading focus's own vertices go among those sent, so that a fade step can write its
    // new colour there.
    const bool slotted = focus && context.keepsSpans;
    auto slotFrom = [&](std::size_t first) {
      return FocusSlot{piecesSent, first, geometry.vertices.size() - first, true};
    };
    const bool clear = focus && opaqueWhenClear(look);
    const Figure figure = figureOf(level, n);
    const std::size_t bodyFirst = geometry.vertices.size();
    if (!labelsOnly)
      appendBody(level, n, look, figure);
    if (clear)
      makeClear(writer.geometry(), bodyFirst);
    if (slotted)
      focusBodySlot = slotFrom(bodyFirst);
    if (showContent && look.metanode && !look.empty &&
        !pass.shorterThan(level, look.across, contentPixels))
      appendContent(level, look.box, look.metaGraph);
    const std::size_t labelFirst = geometry.vertices.size();
    appendLabel(level, n, look, figure, look.empty && !labelsOnly);
    if (clear)
      makeClear(writer.geometry(), labelFirst);
    // It fades as much as its node lets through.
    if (look.thin && geometry.vertices.size() > labelFirst)
      pass.holdsAtItsScaleOnly();
    if (slotted)
      focusLabelSlot = slotFrom(labelFirst);
    writer.setFading(surroundingsFading);
    sendWhenFull();
  }
}

}  // namespace orv
