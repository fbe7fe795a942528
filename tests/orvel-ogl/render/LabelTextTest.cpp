#include "render/GlLabelAtlas.h"
#include "render/LabelLayout.h"
#include "render/LabelPlacer.h"

#include <QFontMetricsF>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using orv::GlLabelAtlas;
using orv::LabelLayout;
using orv::LabelPlacer;

namespace {

const QString ellipsis(QChar(0x2026));

TEST(LabelLayout, LinesAreCutToTheSpaceWithAnEllipsisAndTheFirstOneAlwaysShows) {
  QFont font = GlLabelAtlas::rasterFont(12);
  QFontMetricsF metrics(font);
  const double line = metrics.height();
  const double wide = 1000;
  struct Case {
    const char* name;
    QString text;
    double width, height;
    QStringList lines;
  };
  const Case cases[] = {
      {"fits", "audio", wide, line, {"audio"}},
      {"lines", "Idle\nentry / wait", wide, 2 * line, {"Idle", "entry / wait"}},
      {"trailing new line", "Idle\n", wide, 2 * line, {"Idle"}},
      {"too low for the second line", "Idle\nentry / wait", wide, 1.5 * line, {"Idle" + ellipsis}},
      {"too low for any line", "Idle\nentry", wide, 1, {"Idle" + ellipsis}},
      {"too narrow even for the ellipsis", "audio", 1, line, {ellipsis}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelLayout layout(c.text, font, c.width, c.height);
    EXPECT_EQ(layout.lines(), c.lines);
    EXPECT_EQ(layout.isElided(), c.lines.join('\n') != c.text.trimmed());
    EXPECT_DOUBLE_EQ(layout.size().height(), c.lines.size() * line);
  }
  // Cut in the middle of a line: what shows is a start of it, no wider than the space.
  const QString text = "a rather long state name";
  const double width = metrics.horizontalAdvance(text) / 2;
  LabelLayout cut(text, font, width, line);
  ASSERT_EQ(cut.lines().size(), 1);
  EXPECT_TRUE(cut.lines()[0].endsWith(ellipsis));
  EXPECT_TRUE(text.startsWith(cut.lines()[0].chopped(1)));
  EXPECT_GT(cut.lines()[0].size(), 3);
  EXPECT_LE(cut.size().width(), width);
}

TEST(LabelLayout, RasterSizesStepUpwardsAndStopAtTheLargest) {
  EXPECT_EQ(GlLabelAtlas::rasterFont(6).pixelSize(), 6);
  int previous = 0;
  for (double size = 6; size < 200; size *= 1.07) {
    int raster = GlLabelAtlas::rasterFont(size).pixelSize();
    EXPECT_GE(raster, previous);
    if (size <= 96) {
      EXPECT_GE(raster, size - 1e-3);
      EXPECT_LE(raster, size * 1.25 + 1);
    }
    previous = raster;
  }
  EXPECT_EQ(previous, 96);
}

class LabelAtlas : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.create();
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    atlas = std::make_unique<GlLabelAtlas>();
    atlas->initialize();
  }
  void TearDown() override {
    atlas.reset();
    context.doneCurrent();
  }

  // The alpha of the texture's pixels, row by row from the top.
  std::vector<unsigned char> alphaOf(GLuint texture) {
    QOpenGLFunctions* gl = context.functions();
    std::vector<unsigned char> pixels(1024 * 1024 * 4);
    // Read through a framebuffer: glGetTexImage is not in every profile.
    GLuint framebuffer = 0;
    auto* extra = context.extraFunctions();
    extra->glGenFramebuffers(1, &framebuffer);
    extra->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    extra->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl->glReadPixels(0, 0, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    extra->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    extra->glDeleteFramebuffers(1, &framebuffer);
    std::vector<unsigned char> alpha(1024 * 1024);
    for (size_t i = 0; i < alpha.size(); ++i)
      alpha[i] = pixels[4 * i + 3];
    return alpha;
  }

  int coveredPixels(const std::vector<unsigned char>& alpha, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        count += alpha[size_t(y) * 1024 + size_t(x)] > 128;
    return count;
  }

  QRect pixelRect(const GlLabelAtlas::Placement& placement) {
    return QRectF(placement.coordinates.x() * 1024, placement.coordinates.y() * 1024,
                  placement.coordinates.width() * 1024, placement.coordinates.height() * 1024)
        .toAlignedRect();
  }

  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<GlLabelAtlas> atlas;
};

TEST_F(LabelAtlas, EachLabelIsRasterisedOnceIntoItsOwnPlace) {
  QFont font = GlLabelAtlas::rasterFont(20);
  LabelLayout first("Idle\nentry / wait", font, 1000, 1000);
  LabelLayout second("Running", font, 1000, 1000);
  GlLabelAtlas::Placement a = atlas->place(first, font);
  GlLabelAtlas::Placement b = atlas->place(second, font);
  GlLabelAtlas::Placement again =
      atlas->place(LabelLayout("Idle\nentry / wait", font, 1000, 1000), font);
  ASSERT_NE(a.texture, 0u);
  EXPECT_EQ(again.coordinates, a.coordinates);
  EXPECT_FALSE(a.coordinates.intersects(b.coordinates));
  EXPECT_NEAR(a.size.width(), first.size().width(), 1);
  EXPECT_NEAR(a.size.height(), first.size().height(), 1);
  EXPECT_EQ(atlas->pageCount(), 1u);

  // The text is in its place, and nothing is around it.
  std::vector<unsigned char> alpha = alphaOf(a.texture);
  QRect rect = pixelRect(a);
  EXPECT_GT(coveredPixels(alpha, rect), 40);
  EXPECT_EQ(coveredPixels(alpha, rect.adjusted(-2, -2, 2, 2)), coveredPixels(alpha, rect));
}

TEST_F(LabelAtlas, OldPagesAreReusedButNeverOnesTheCurrentFrameUses) {
  QFont font = GlLabelAtlas::rasterFont(96);
  // Large labels, so that pages fill after a few dozen.
  auto label = [&](int i) {
    return atlas->place(LabelLayout(QString("label number %1").arg(i), font, 1000, 1000), font);
  };
  GlLabelAtlas::Placement kept = label(0);
  int i = 1;
  while (atlas->pageCount() < 12)
    label(i++);
  EXPECT_EQ(atlas->generation(), 0u) << "pages of the current frame were reused";
  // Frames of a few new labels each, all showing the first one.
  size_t pages = atlas->pageCount();
  for (int frame = 0; frame < 100; ++frame) {
    atlas->beginFrame();
    ASSERT_EQ(label(0).coordinates, kept.coordinates);
    for (int j = 0; j < 4; ++j)
      label(i++);
  }
  EXPECT_EQ(atlas->pageCount(), pages) << "unused pages were not reused";
  EXPECT_GT(atlas->generation(), 0u);
  // The label that every frame used kept its place; its page was never cleared.
  std::vector<unsigned char> alpha = alphaOf(kept.texture);
  EXPECT_GT(coveredPixels(alpha, pixelRect(kept)), 100);
}

TEST_F(LabelAtlas, PlacedLabelsScaleWithTheirFontAndAreCutToTheirSpace) {
  LabelPlacer placer(*atlas);
  orv::LabelQuad quad;
  // Font size 10 units: at 0.5 pixels per unit 5 pixels, below the 6 legible; at 1, 10 pixels.
  EXPECT_FALSE(placer.layOutLabel("Running", 10, 0.5, 1000, 1000, 6, quad));
  EXPECT_FALSE(placer.layOutLabel("", 10, 1, 1000, 1000, 6, quad));
  ASSERT_TRUE(placer.layOutLabel("Running", 10, 1, 1000, 1000, 6, quad));
  const QRectF atOne = quad.rect;
  EXPECT_NEAR(atOne.center().x(), 0, 1e-9);
  EXPECT_GT(atOne.width(), 3 * 10);
  EXPECT_GT(atOne.height(), 10);
  EXPECT_LT(atOne.height(), 2 * 10);
  // Zoomed in, the label keeps its size in the plane, whatever size it is rasterised at.
  ASSERT_TRUE(placer.layOutLabel("Running", 10, 3.3, 1000, 1000, 6, quad));
  EXPECT_NEAR(quad.rect.width(), atOne.width(), 0.15 * atOne.width());
  EXPECT_NEAR(quad.rect.height(), atOne.height(), 0.15 * atOne.height());
  // Narrower than the text: cut to the space, never dropped.
  ASSERT_TRUE(placer.layOutLabel("Running", 10, 1, atOne.width() / 2, 1000, 6, quad));
  EXPECT_LE(quad.rect.width(), atOne.width() / 2 + 1e-9);
  EXPECT_GT(quad.rect.width(), 0);
  // A zoom within one raster size shows the same raster, laid out once.
  ASSERT_TRUE(placer.layOutLabel("Idle", 10, 1.05, 1000, 1000, 6, quad));
  QRectF coordinates = quad.coordinates;
  ASSERT_TRUE(placer.layOutLabel("Idle", 10, 1.15, 1000, 1000, 6, quad));
  EXPECT_EQ(quad.coordinates, coordinates);
}

}  // namespace
