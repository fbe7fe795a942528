#ifndef ORVEL_OGL_RENDER_LEGIBLENAMES_H
#define ORVEL_OGL_RENDER_LEGIBLENAMES_H

#include "render/LabelSource.h"

#include <orvel/Color.h>

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct DrawingPass;
struct Level;

// The names that guide the way through a drawing read at every scale, as a map's names do:
// where a name's own font is too small to read but the room its element gives it holds its line
// at a readable size, that line is offered at the readable size, and once the whole frame is
// built the offers are drawn over everything else, each on a light ground, in rank order
// (metanodes' titles, then nodes' names, then edges' labels; outer levels first) unless a name
// drawn already, or a text readable at its own size, stands where it would. What loses keeps
// its own drawing (a light bar where it stands). Each decision goes through the pass's scales,
// so that what is built holds while none changes.
class LegibleNames {
 public:
  enum class Rank : unsigned char { Title, NodeName, EdgeLabel };
  // A name is drawn at least this many pixels high.
  static constexpr double readablePixels = 9;

  // Whether a name of this rank and font size (in the level's units) is too small to read at the
  // pass's scale and would be offered: a title below the readable size (a title guides the way
  // in, so it never reads smaller), another name where its own text is too small to be drawn as
  // text at all.
  static bool tooSmallToRead(DrawingPass& pass, const Level& level, Rank rank, double fontSize);
  // Where an offered name stands and the room it has, in the level's units.
  struct Place {
    // Its left end (align < 0), middle (0) or right end (> 0) lies at (x, y), moved by
    // pixelOffset and then along the unit direction aside by half its extent that way (so that
    // it stands beside the point).
    double x = 0, y = 0;
    int align = 0;
    QPointF pixelOffset, aside;
    // The room across that must hold it (none where infinite), and how low a node's name may
    // move where another name stands.
    double left = -std::numeric_limits<double>::infinity();
    double right = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    // What it stands on (the fill of its band, say); without it a light shade, a dark one under
    // light text.
    std::optional<Color> ground;
    // The line's width in font sizes as its own drawing measured it, where it did: a name that
    // cannot fit is then known without measuring it again.
    double measuredWidth = -1;
    // Its own font's size: a name without room of its own is offered only where its own text
    // shows at least as a bar.
    double fontSize = 0;
  };
  // Lays out line at the readable size and offers it where its room holds it; where another
  // name stands, a node's name may move a line down within its room, an edge's label just
  // above, below or beside its place. False when nothing is offered.
  bool offer(DrawingPass& pass, const Level& level, Rank rank, const std::string& line,
             const Color& color, const Place& place);
  // A text drawn at its own readable size over the world's box: names keep clear of it.
  void keepClearOf(const QRectF& worldBox);
  // From the start to the end, offers are not weighed against others but drawn at the end
  // (where a slot of the geometry must hold them, after their element's own drawing), and later
  // ones keep clear of them.
  void startDrawingAtOnce() { drawingAtOnce = true; }
  void endDrawingAtOnce(DrawingPass& pass);
  // Whether names are decided exactly at the pass's scale (as in a view of a few elements), or
  // for the step of zoom it lies in (as in a crowded one, where exact decisions would hold over
  // scales too close together for a zoom to keep any of them).
  void decideExactly(bool exact) { exactly = exact; }
  // Decides which offers are drawn and draws them over what the pass has built; forgets every
  // offer and every text kept clear of.
  void drawOffers(DrawingPass& pass);

 private:
  // A box on screen: its sides in the world plus in pixels, x then y, low then high (world
  // sides of a name are its anchor; pixel sides of a text drawn at its own size are zero).
  struct Box {
    double world[4];
    double pixels[4];
  };
  struct Offer {
    Rank rank;
    unsigned int depth;
    std::size_t order;
    Box box;
    LabelQuad quad;
    Color color, ground;
    bool fading;
    // How far down its anchor lies above the bottom of its room, in the world's units.
    double roomBelow;
  };
  class Judge;
  static bool overlap(const Box& a, const Box& b, Judge& judge);
  // Whether the offer stands clear of what is taken where it was offered, or else at one of the
  // places beside it that its rank allows (where its box is left).
  bool placed(Offer& offer, Judge& judge) const;
  static void draw(DrawingPass& pass, const Offer& offer);

  std::vector<Offer> offers, atOnce;
  std::vector<Box> taken;
  std::vector<double> lineWidths;
  bool drawingAtOnce = false;
  bool exactly = true;
  std::size_t unboundedOffers = 0;
};

}  // namespace orv

#endif
