#ifndef ORVEL_GLGRAPHRENDERER_H
#define ORVEL_GLGRAPHRENDERER_H

#include <cstddef>
#include <memory>

namespace orv {

class Camera;
class GlGraphInputData;

// Draws one graph, as a camera sees it, with OpenGL into the bound framebuffer: its edges (along
// their routes, with their arrowheads and labels), then its nodes in the graph's order, each
// followed by its label, and each metanode by its content (the meta-graph's own drawing, inset in
// the node's box by the framing margin, down to the depth the rendering parameters allow) and
// then its own label, along its top. Labels are textured quads drawn in the same order as the
// rest, so that a node covers the labels under it; they follow the same rules at every depth.
// Works on any current context (a widget's, or an offscreen surface's), so that it can be tested
// and measured without a window.
//
// Each graph drawn, at any depth, keeps between frames a grid of where its elements lie, so a
// frame builds vertices for what the camera sees only, from the current property values (a
// change made while notifications are held, such as a fading colour, shows at once). The frame
// sent stays on the GPU, reaching a share beyond the view once the camera moves: while the camera
// stays within it, at scales where every choice made by a size on screen holds, and nothing it
// read changes, the frames after it draw it again with new matrices only. The surroundings of a
// fading focus node fade by a uniform, and a fade step writes the focus's new colour where its
// vertices are kept. A graph with more elements in view than a pixel-sized drawing needs is
// drawn instead from a picture of its whole drawing at the nearest power-of-two scale, which a
// zoom onto a new scale may draw in tiles over several draws, the nearest whole one standing in.
// Elements with non-finite or huge coordinates are skipped.
class GlGraphRenderer {
 public:
  GlGraphRenderer();
  // Needs the context of initialize() current when it was initialised.
  ~GlGraphRenderer();
  GlGraphRenderer(const GlGraphRenderer&) = delete;
  GlGraphRenderer& operator=(const GlGraphRenderer&) = delete;

  // Needs a current context; false (and a warning) when the shaders do not build.
  bool initialize();
  // Marks a new frame: labels rasterised for earlier frames only may make room for new ones.
  void beginFrame();
  // Whether anything that the draws since the last beginFrame() read (graphs at every depth,
  // every property visible from them) has changed or gone since: false means drawing them again
  // would give the same frame. True before any draw.
  bool hasFrameChanged() const;
  // Draws data's graph inside the camera's viewport; surfaceHeight is the height of the
  // drawing surface in the camera's pixels, devicePixelRatio converts them to framebuffer pixels.
  void draw(const GlGraphInputData& data, const Camera& camera, int surfaceHeight,
            double devicePixelRatio);
  // The points, lines and triangles that the last draw sent to the screen (a picture counts as
  // its two triangles, whatever it took to make it).
  std::size_t primitivesDrawn() const;
  // The bytes of vertices that the last draw wrote to the GPU, pictures' repaints included: none
  // when only the camera moved, within what the frame before kept and at scales where it holds;
  // a fading focus node's own vertices after a fade step.
  std::size_t bytesUploaded() const;
  // Elements in view past which a graph is drawn from its picture; 0 never uses pictures.
  void setPictureThreshold(std::size_t elements);
  std::size_t getPictureThreshold() const;
  // How long a draw may spend on pictures at scales not drawn yet, in milliseconds: a zoom onto
  // a new scale then shows the nearest whole picture, magnified or reduced, while the new one is
  // drawn in tiles over the next draws. Labels met for the first time by a view drawn before
  // (the same graph under the same settings), past the first few hundred, get half as long
  // besides, the others coming in the next draws. 0 (the default) draws every picture and label
  // at once.
  void setPictureTimeBudget(double milliseconds);
  double getPictureTimeBudget() const;
  // Whether the last draw showed a stand-in for a picture still being drawn, or left out labels
  // its budget had no time for: drawing again goes on with them, until a draw is whole.
  bool isDrawingIncomplete() const;

 private:
  // The renderer's parts: the frame builder, the frame cache, the level pictures, the label
  // atlas and the GL drawer.
  struct Parts;
  std::unique_ptr<Parts> parts;
};

}  // namespace orv

#endif
