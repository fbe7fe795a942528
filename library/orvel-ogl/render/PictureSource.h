#ifndef ORVEL_OGL_RENDER_PICTURESOURCE_H
#define ORVEL_OGL_RENDER_PICTURESOURCE_H

#include <orvel/Node.h>

#include <QRectF>

namespace orv {

class ScaleRange;
struct FrameContext;
struct Level;

// Where a frame builder gets a level's whole drawing as one picture: a texture of the level at
// a scale near the frame's, drawn by whoever owns the pictures.
class PictureSource {
 public:
  struct Picture {
    unsigned int texture = 0;
    // Where the picture lies in the world.
    QRectF placement;
    // Drawing it showed the focus node inside a content, where a fade step does not write.
    bool focusShownInContent = false;
  };
  enum class Outcome {
    // No picture fits this scale: the level is drawn element by element.
    None,
    // The level has nothing to draw.
    Nothing,
    Placed,
  };

  virtual ~PictureSource() = default;
  // The picture of the level seen in context, leaving out the node leftOut (a fading focus that
  // the frame draws over it); the scales narrow to those at which the frame shows it.
  virtual Outcome pictureOf(const Level& level, const FrameContext& context, node leftOut,
                            ScaleRange& scales, Picture& picture) = 0;
};

}  // namespace orv

#endif
