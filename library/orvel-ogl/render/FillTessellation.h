#ifndef ORVEL_OGL_RENDER_FILLTESSELLATION_H
#define ORVEL_OGL_RENDER_FILLTESSELLATION_H

#include <orvel/Color.h>
#include <orvel/Figure.h>

#include <QPointF>

#include <vector>

namespace orv {

// A point of a filled area and its colour there.
struct ColoredPoint {
  QPointF point;
  Color color;
};

// Triangles (three points each, appended) covering the area inside an outline, convex or not,
// crossing itself or not, filled by the non-zero winding rule.
void fillOutline(const std::vector<QPointF>& outline, std::vector<QPointF>& triangles);

// The colour of a gradient fill at t (0 at its start, 1 at its end), between its stops; its
// colour when it has none.
Color colorAlong(const FigureFill& fill, double t);
// Where a point lies along a gradient whose start and end (the centres, for a radial one) are
// given in the triangles' plane: 0 at the start, 1 at the end.
double placeAlong(const FigureFill& fill, QPointF from, QPointF to, QPointF point);

// The triangles coloured by the fill: one colour for a solid fill; for a linear gradient cut
// where it reaches each stop, so that the colours between the vertices follow it exactly; for a
// radial one cut finely enough to follow its rings. from and to are the gradient's start and
// end in the triangles' plane.
void colorTriangles(const std::vector<QPointF>& triangles, const FigureFill& fill, QPointF from,
                    QPointF to, std::vector<ColoredPoint>& colored);

}  // namespace orv

#endif
