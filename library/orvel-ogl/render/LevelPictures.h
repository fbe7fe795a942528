#ifndef ORVEL_OGL_RENDER_LEVELPICTURES_H
#define ORVEL_OGL_RENDER_LEVELPICTURES_H

#include "render/PictureSource.h"

#include <QOpenGLFunctions>

#include <chrono>
#include <cstddef>

namespace orv {

class FrameDrawer;
class FrameSources;
class LevelCaches;
class LevelPicture;

// The pictures of the levels drawn, each a level's whole drawing at a power-of-two scale, kept on
// the GPU in the level's cache: moving the camera then draws one quad. A picture at a new scale
// can be drawn in tiles over several draws within a time budget, the nearest whole one standing
// in; changed parts are drawn again in place, at once. A picture leaves out the fading focus
// node, which the frame draws over it, so that a fade step draws nothing of it again.
class LevelPictures : public PictureSource, protected QOpenGLFunctions {
 public:
  LevelPictures(FrameDrawer& drawer, LevelCaches& caches) : drawer(drawer), caches(caches) {}
  // Needs a current context.
  void initialize() { initializeOpenGLFunctions(); }

  // Starts a draw: sources learns what pictures read; budget is how long, in milliseconds, the
  // draw may spend on pictures at scales not drawn yet (0: every picture whole at once).
  void startDraw(FrameSources* sources, double budget);
  // Whether the draw showed a stand-in for a picture still being drawn.
  bool isStandInShown() const { return standInShown; }
  // The bytes of vertices that pictures' repaints wrote to the GPU since the draw started.
  std::size_t uploaded() const { return uploadedBytes; }
  // Counts the pictures dropped or made anew, whose textures kept frames may show.
  unsigned long long changes() const { return pictureChanges; }

  Outcome pictureOf(const Level& level, const FrameContext& context, node leftOut,
                    ScaleRange& scales, Picture& placed) override;

 private:
  // Marks stale what the way it is drawn now changes in the picture: the rendering switches and
  // the node left out of it.
  void prepare(const Level& level, LevelPicture& picture, unsigned int signature, node leftOut);
  // Draws again the parts of a picture of the level that changed since it was last drawn, then
  // its pending tiles while the draw's time budget lasts (all of them when whole).
  void repaint(const Level& level, const FrameContext& frame, LevelPicture& picture, bool whole,
               bool& focusShownInContent);
  bool isTimeBudgetSpent() const;

  FrameDrawer& drawer;
  LevelCaches& caches;
  FrameSources* sources = nullptr;
  double timeBudget = 0;
  std::chrono::steady_clock::time_point drawStart;
  bool standInShown = false;
  std::size_t uploadedBytes = 0;
  unsigned long long pictureChanges = 0;
  // Counts the uses of pictures, so that the least recently used one makes room.
  unsigned long long pictureUses = 0;
};

}  // namespace orv

#endif
