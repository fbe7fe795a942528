#include "render/GlLabelAtlas.h"

#include "ClampedInteger.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

constexpr int pageSize = 1024;
// Pages kept while none of them is in use by the current frame: 4 MiB each.
constexpr size_t pagesKept = 8;
// Transparent pixels around each label, so that filtering never reads a neighbour.
constexpr int padding = 2;
// About 2^(1/4) apart: a quad shrinks its label by a fifth at most.
constexpr int rasterPixelSizes[] = {6,  7,  8,  10, 12, 14, 17, 20, 24,
                                    29, 34, 40, 48, 57, 68, 81, 96};

// A size a little above one of the raster sizes still takes it: rounding errors do not pick the
// next one.
constexpr double rasterSizeSlack = 1e-3;

// The raster size nearest above pixelSize, or the end when it is larger than all.
const int* rasterSizeAbove(double pixelSize) {
  return std::lower_bound(std::begin(rasterPixelSizes), std::end(rasterPixelSizes),
                          clampedInteger(std::ceil(pixelSize - rasterSizeSlack), 0,
                                         rasterPixelSizes[std::size(rasterPixelSizes) - 1] + 1));
}

}  // namespace

GlLabelAtlas::~GlLabelAtlas() {
  for (const Page& page : pages)
    glDeleteTextures(1, &page.texture);
}

void GlLabelAtlas::initialize() {
  initializeOpenGLFunctions();
  initialized = true;
}

QFont GlLabelAtlas::rasterFont(double pixelSize) {
  const int* size = rasterSizeAbove(pixelSize);
  QFont font;
  font.setPixelSize(size == std::end(rasterPixelSizes) ? *(size - 1) : *size);
  return font;
}

void GlLabelAtlas::rasterSizeSpan(double pixelSize, double& above, double& upTo) {
  const int* size = rasterSizeAbove(pixelSize);
  if (size == std::end(rasterPixelSizes)) {
    above = *(size - 1) + rasterSizeSlack;
    upTo = std::numeric_limits<double>::infinity();
    return;
  }
  above = size == std::begin(rasterPixelSizes) ? -std::numeric_limits<double>::infinity()
                                               : *(size - 1) + rasterSizeSlack;
  upTo = *size + rasterSizeSlack;
}

GlLabelAtlas::Placement GlLabelAtlas::place(const LabelLayout& layout, const QFont& font) {
  if (!initialized || layout.lines().isEmpty())
    return {};
  QString key = keyOf(layout, font);
  if (const Placement* found = find(key))
    return *found;

  QSizeF size = layout.size();
  double shrink = std::min({1.0, (pageSize - 2 * padding) / std::max(1.0, size.width()),
                            (pageSize - 2 * padding) / std::max(1.0, size.height())});
  int width = int(std::ceil(size.width() * shrink)) + 2 * padding;
  int height = int(std::ceil(size.height() * shrink)) + 2 * padding;
  QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(padding, padding);
    painter.scale(shrink, shrink);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < layout.lines().size(); ++i)
      painter.drawText(QRectF(0, i * layout.lineHeight(), size.width(), layout.lineHeight()),
                       Qt::AlignCenter | Qt::TextDontClip, layout.lines()[i]);
  }

  size_t pageIndex = 0;
  QRect at = allocate(width, height, pageIndex);
  Page& page = pages[pageIndex];
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, at.x(), at.y(), width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  image.constBits());
  glBindTexture(GL_TEXTURE_2D, 0);
  page.keys.push_back(key);
  page.lastUsed = frame;
  // The label's own pixels, without the padding, so that the quad is as large as the text.
  Placement placement{
      page.texture,
      QRectF(double(at.x() + padding) / pageSize, double(at.y() + padding) / pageSize,
             (width - 2.0 * padding) / pageSize, (height - 2.0 * padding) / pageSize),
      QSizeF((width - 2.0 * padding) / shrink, (height - 2.0 * padding) / shrink)};
  placements.insert(key, {pageIndex, placement});
  return placement;
}

QString GlLabelAtlas::keyOf(const LabelLayout& layout, const QFont& font) {
  return font.key() + QLatin1Char('\x1f') + layout.lines().join(QLatin1Char('\n'));
}

const GlLabelAtlas::Placement* GlLabelAtlas::find(const QString& key) {
  auto found = placements.find(key);
  if (found == placements.end())
    return nullptr;
  pages[found->first].lastUsed = frame;
  return &found->second;
}

QRect GlLabelAtlas::allocate(int width, int height, size_t& pageIndex) {
  for (size_t i = 0; i < pages.size(); ++i) {
    Page& page = pages[i];
    if (page.shelfEnd + width <= pageSize && height <= page.shelfHeight) {
      pageIndex = i;
      QRect at(page.shelfEnd, page.shelfTop, width, height);
      page.shelfEnd += width;
      return at;
    }
    // A new shelf below the current one.
    int top = page.shelfTop + page.shelfHeight;
    if (top + height <= pageSize) {
      page.shelfTop = top;
      page.shelfHeight = height;
      page.shelfEnd = width;
      pageIndex = i;
      return QRect(0, top, width, height);
    }
  }
  // No room: reuse the page left unused longest, unless the current frame uses them all.
  auto oldest = std::min_element(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
    return a.lastUsed < b.lastUsed;
  });
  if (pages.size() >= pagesKept && oldest != pages.end() && oldest->lastUsed < frame) {
    resetPage(*oldest);
  } else {
    Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<unsigned char> clear(size_t(pageSize) * pageSize * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageSize, pageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clear.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    pages.push_back(page);
    oldest = pages.end() - 1;
  }
  pageIndex = size_t(oldest - pages.begin());
  oldest->shelfTop = 0;
  oldest->shelfHeight = height;
  oldest->shelfEnd = width;
  return QRect(0, 0, width, height);
}

void GlLabelAtlas::resetPage(Page& page) {
  for (const QString& key : page.keys)
    placements.remove(key);
  page.keys.clear();
  page.shelfTop = page.shelfHeight = page.shelfEnd = 0;
  ++reuses;
}

}  // namespace orv
