#ifndef ORVEL_OGL_RENDER_LABELSOURCE_H
#define ORVEL_OGL_RENDER_LABELSOURCE_H

#include <QRectF>

#include <string>
#include <vector>

namespace orv {

struct FigureFont;

// A text laid out as one textured quad, in the units of its graph's plane.
struct LabelQuad {
  unsigned int texture = 0;
  // Centred on the origin, y upwards; the caller moves it where the text goes.
  QRectF rect;
  // The texture's part, top edge first.
  QRectF coordinates;
  // For a line of a figure: how far its baseline lies above the quad's bottom.
  double baseline = 0;
};

// Where a frame builder gets the quads of its texts, so that it builds frames without knowing
// how texts are rasterised (or whether there is a GL context at all).
class LabelSource {
 public:
  virtual ~LabelSource() = default;

  // The pixel sizes, above the first and up to the second, over which a text laid out at
  // pixelSize keeps its quad.
  virtual void sizesKeepingQuad(double pixelSize, double& above, double& upTo) const = 0;
  // A label's lines in the viewer's font, cut with "…" to the space given, all in the plane's
  // units; false for an empty text, one whose font would be smaller than minimumPixels on the
  // screen, or one the source leaves out of this draw (it comes in a later one). fontSize is the
  // font's em and pixelsPerUnit the screen pixels per unit of the plane.
  virtual bool layOutLabel(const std::string& text, double fontSize, double pixelsPerUnit,
                           double maximumWidth, double maximumHeight, double minimumPixels,
                           LabelQuad& quad) = 0;
  // One line of a figure in its own font (whose size is its em in the plane's units), never
  // cut; false for an empty text or one left out of this draw.
  virtual bool layOutLine(const std::string& text, const FigureFont& font, double pixelsPerUnit,
                          LabelQuad& quad) = 0;
  // The widths of a label's lines as layOutLabel lays them out at a legible size, and their
  // spacing, all in font sizes (as are the space's width and height): where a text too small to
  // read stands. No lines for a text left out of this draw.
  virtual void labelLines(const std::string& text, double maximumWidth, double maximumHeight,
                          std::vector<double>& widths, double& lineSpacing) = 0;
  // The width of a figure's line in its font, in font sizes.
  virtual double lineWidth(const std::string& text, const FigureFont& font) = 0;
};

}  // namespace orv

#endif
