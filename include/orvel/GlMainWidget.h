#ifndef ORVEL_GLMAINWIDGET_H
#define ORVEL_GLMAINWIDGET_H

#include <orvel/GlGraphRenderingParameters.h>
#include <orvel/GlScene.h>
#include <orvel/SelectedEntity.h>

#include <QByteArray>
#include <QOpenGLWidget>
#include <QPoint>
#include <QPointF>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

class GlGraphRenderer;
class GlLayer;
class GlPickIndex;
class View;

// The OpenGL widget of a view: draws its scene (edges as lines, nodes as filled shapes with
// alpha blending, labels large enough to read, metanode contents inside metanodes) and picks
// what lies under a point or in a rectangle of widget pixels. Mouse tracking is on, so hover
// moves reach the event filters installed on it; it takes the focus by click and Tab, so keys do
// too.
class GlMainWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit GlMainWidget(QWidget* parent = nullptr, View* view = nullptr);
  ~GlMainWidget() override;

  GlScene* getScene() { return &scene; }
  View* getView() const { return view; }

  // Draws a frame now, into the widget's framebuffer, and schedules its display. graphChanged
  // tells that the graph or its properties may have changed.
  void draw(bool graphChanged = true);
  // How many frames were drawn into the framebuffer so far; a draw or a paint that would give the
  // frame already there draws none.
  unsigned long long framesDrawn() const { return drawnFrames; }
  // The bytes of vertices that the last frame drawn wrote to the GPU, every layer's: none when
  // only the cameras moved over what the frame before kept.
  std::size_t bytesUploadedByLastFrame() const { return uploadedBytes; }
  // How long a frame may spend drawing the pictures of a graph at a scale it has not been drawn
  // at yet, in milliseconds: a zoom then shows the nearest picture for a few frames, drawn again
  // on their own, rather than stalling; while the view stands still, they get six times as
  // long. Labels that a camera move shows for the first time get half of it besides. 0 (the
  // default) draws every frame whole.
  void setPictureTimeBudget(double milliseconds);
  // Whether the frame drawn last shows a stand-in for a picture still being drawn, or left out
  // labels that come in the frames after it.
  bool isFrameIncomplete() const;

  // The widget pixel under a pointer position; none when the position is not finite or lies
  // beyond any screen (a drawing with coordinates beyond float can report it there), so that no
  // pixel arithmetic is done on it.
  static std::optional<QPoint> pixelAt(const QPointF& position);

  // Picking sees the elements of the graph drawn by layer (null: "Main"), not the contents of
  // its metanodes, and only what the rendering parameters draw.
  //
  // The topmost node whose shape holds the centre of widget pixel (x, y), or else the topmost
  // edge passing within 3 pixels of it.
  bool pickNodesEdges(int x, int y, SelectedEntity& selectedEntity, GlLayer* layer = nullptr,
                      bool pickNodes = true, bool pickEdges = true);
  // The nodes and the edges met by the rectangle of widget pixels [x, x + width) x
  // [y, y + height), each list topmost (last drawn) first; appended to the lists.
  bool pickNodesEdges(int x, int y, int width, int height,
                      std::vector<SelectedEntity>& selectedNodes,
                      std::vector<SelectedEntity>& selectedEdges, GlLayer* layer = nullptr,
                      bool pickNodes = true, bool pickEdges = true);

 signals:
  void viewDrawn(orv::GlMainWidget* widget, bool graphChanged);

 protected:
  void initializeGL() override;
  void paintGL() override;
  // Keeps the viewport of the scene's cameras on the widget's size, shown or not.
  void resizeEvent(QResizeEvent* event) override;

 private:
  GlLayer* pickedLayer(GlLayer* layer);
  void renderFrame();
  // What a frame shows besides the graphs and properties that the renderer follows: size,
  // background, layers and their cameras, and their rendering parameters.
  struct FrameKey {
    QByteArray bytes;
    std::vector<GlGraphRenderingParameters> parameters;
    bool operator==(const FrameKey& other) const {
      return bytes == other.bytes && parameters == other.parameters;
    }
  };
  FrameKey frameKey() const;

  View* view;
  GlScene scene;
  std::unique_ptr<GlGraphRenderer> renderer;
  std::unique_ptr<GlPickIndex> pickIndex;
  // draw() rendered the framebuffer's content since the last paint; the paint shows it as is.
  bool frameIsFresh = false;
  // The framebuffer holds the frame of lastFrameKey, and nothing it read has changed: drawing
  // it again would change no pixel. A resize makes a new framebuffer.
  bool framebufferHoldsFrame = false;
  FrameKey lastFrameKey;
  unsigned long long drawnFrames = 0;
  std::size_t uploadedBytes = 0;
  double pictureTimeBudget = 0;
};

}  // namespace orv

#endif
