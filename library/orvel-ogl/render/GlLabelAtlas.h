#ifndef ORVEL_OGL_RENDER_GLLABELATLAS_H
#define ORVEL_OGL_RENDER_GLLABELATLAS_H

#include "render/LabelLayout.h"

#include <QFont>
#include <QHash>
#include <QOpenGLFunctions>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace orv {

// Labels rasterised once and kept in texture pages, so that a frame draws each label as one
// textured quad instead of shaping its text again. The text is white on transparent: a quad
// takes its colour from its vertices and its coverage from the texture's alpha. Labels are
// rasterised at a few pixel sizes only (steps of about a fifth), so that a zoom reuses them
// while it goes on; a quad scales its label to the size it is drawn at.
class GlLabelAtlas : protected QOpenGLFunctions {
 public:
  // Where one label lies: the texture, its part as texture coordinates (top edge first, y
  // growing downwards like the text), and the label's size in its font's pixels.
  struct Placement {
    GLuint texture = 0;
    QRectF coordinates;
    QSizeF size;
  };

  GlLabelAtlas() = default;
  GlLabelAtlas(const GlLabelAtlas&) = delete;
  GlLabelAtlas& operator=(const GlLabelAtlas&) = delete;
  // Deletes the textures; needs the context of initialize current, like every call between.
  ~GlLabelAtlas();

  void initialize();
  // The font labels are rasterised in at the rasterised size nearest above pixelSize (at most
  // the largest one, which bigger labels are scaled up from).
  static QFont rasterFont(double pixelSize);
  // The pixel sizes, above the first and up to the second, that rasterFont gives the same font
  // as pixelSize; the second is infinite from the largest size on.
  static void rasterSizeSpan(double pixelSize, double& above, double& upTo);
  // Marks the start of a frame: pages used in earlier frames only may be reused from now on.
  void beginFrame() { ++frame; }
  // The place of the laid-out label, rasterising it on first use. A label wider or higher
  // than a page is rasterised smaller, which its placement's size does not show.
  Placement place(const LabelLayout& layout, const QFont& font);
  // What place() files the laid-out label under, and the place of a label filed so, if it is
  // still in the atlas; finding it counts as a use in this frame.
  static QString keyOf(const LabelLayout& layout, const QFont& font);
  const Placement* find(const QString& key);
  // Counts reused pages: placements from before a change no longer hold.
  unsigned int generation() const { return reuses; }
  size_t pageCount() const { return pages.size(); }

 private:
  struct Page {
    GLuint texture = 0;
    // The shelf being filled: its top, height and the first free column.
    int shelfTop = 0, shelfHeight = 0, shelfEnd = 0;
    unsigned int lastUsed = 0;
    std::vector<QString> keys;
  };

  // A free place of the given size in some page; its page index in page.
  QRect allocate(int width, int height, size_t& page);
  void resetPage(Page& page);

  std::vector<Page> pages;
  QHash<QString, std::pair<size_t, Placement>> placements;
  unsigned int frame = 1;
  unsigned int reuses = 0;
  bool initialized = false;
};

}  // namespace orv

#endif
