/*
 * Computes how far a graph's drawing can be scaled before its largest text needs a bigger raster
 * than the label atlas makes. largestScale() searches the node labels, the edge labels and the
 * texts inside figures for the largest font size, then divides the atlas's largest pixel size by
 * it. Properties are looked up as they exist on the graph, and a null one simply contributes no
 * size.
 */
#include <orvel/LabelRasterLimit.h>

#include "DefaultFontSize.h"
#include "render/GlLabelAtlas.h"

#include <orvel/DoubleProperty.h>
#include <orvel/Figure.h>
#include <orvel/FigureProperty.h>
#include <orvel/Graph.h>
#include <orvel/SizeProperty.h>
#include <orvel/StringProperty.h>
#include <orvel/ViewProperties.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// Null also when the property of that name has another type, so callers test the result before
// reading values.
template <typename PROPERTY>
const PROPERTY* existingProperty(const Graph* graph, const char* name) {
  return dynamic_cast<const PROPERTY*>(graph->getProperty(name));
}

// NaN fails the first comparison and infinity the second, so neither can become the maximum or the
// divisor.
bool isSize(double value) {
  return value > 0 && std::isfinite(value);
}

// The largest font of the figure's texts, which are drawn at their font's size in the layout's
// units; 0 for none.
double largestTextSize(const Figure& figure) {
  double largest = 0;
  if (!figure.isEmpty())
    for (const FigurePrimitive& primitive : figure.primitives())
      if (primitive.kind == FigurePrimitive::Kind::Text && !primitive.text.empty() &&
          isSize(primitive.font.size))
        largest = std::max(largest, primitive.font.size);
  return largest;
}

}  // namespace

double LabelRasterLimit::largestRasterPixelSize() {
  // The span of a size beyond every raster starts just above the largest one.
  constexpr double beyondEveryRaster = 1e6;
  double above = 0, upTo = 0;
  GlLabelAtlas::rasterSizeSpan(beyondEveryRaster, above, upTo);
  return std::floor(above);
}

double LabelRasterLimit::largestScale(const Graph* graph) {
  const auto* labels = existingProperty<StringProperty>(graph, VIEW_LABEL);
  const auto* fontSizes = existingProperty<DoubleProperty>(graph, VIEW_FONT_SIZE);
  const auto* sizes = existingProperty<SizeProperty>(graph, VIEW_SIZE);
  const double levelFontSize = sizes ? defaultFontSize(graph, fontSizes, sizes) : 0;
  double largestFontSize = 0;
  if (labels) {
    for (node n : graph->nodes()) {
      if (labels->getNodeValue(n).empty())
        continue;
      const double own = fontSizes ? fontSizes->getNodeValue(n) : 0;
      // A node without a usable size of its own counts with the graph's default, which is 0 when
      // there is no size property.
      largestFontSize = std::max(largestFontSize, isSize(own) ? own : levelFontSize);
    }
    // An edge's label without a size of its own is smaller than the graph's default.
    if (fontSizes)
      for (edge e : graph->edges())
        if (!labels->getEdgeValue(e).empty() && isSize(fontSizes->getEdgeValue(e)))
          largestFontSize = std::max(largestFontSize, fontSizes->getEdgeValue(e));
  }
  if (const auto* figures = existingProperty<FigureProperty>(graph, VIEW_FIGURE)) {
    largestFontSize = std::max(largestFontSize, largestTextSize(figures->getGraphValue(graph)));
    for (node n : graph->nodes())
      largestFontSize = std::max(largestFontSize, largestTextSize(figures->getNodeValue(n)));
    for (edge e : graph->edges())
      largestFontSize = std::max(largestFontSize, largestTextSize(figures->getEdgeValue(e)));
  }
  // Without any sized text the default font decides; if that is no size either, nothing limits the
  // scale. With a largest raster of 512 pixels and a largest font of 16 units, the result would be
  // 32.
  if (!isSize(largestFontSize))
    largestFontSize = levelFontSize;
  return isSize(largestFontSize) ? largestRasterPixelSize() / largestFontSize
                                 : std::numeric_limits<double>::infinity();
}

}  // namespace orv
