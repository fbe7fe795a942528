#ifndef ORVEL_NAVIGATOR_HEADLESSRUN_H
#define ORVEL_NAVIGATOR_HEADLESSRUN_H

#include <QString>

#include <optional>

namespace navigator {

class NavigatorWindow;

// The command-line modes: they show the window, do their work without the user and report.
class HeadlessRun {
 public:
  // Shows the window and waits until it is on the screen, the view drawn once; the file may be
  // still being read meanwhile. Returns the error, or nothing on success.
  static std::optional<QString> showWindow(NavigatorWindow& window);

  // Shows the window, draws the opening view and writes the window as a PNG. Returns the
  // error, or nothing on success.
  // With a text to find, it first flies to the first node whose label holds it, and the find
  // box shows the text and its hits.
  static std::optional<QString> writeScreenshot(NavigatorWindow& window, const QString& file,
                                                const QString& find = QString());

  // Shows the window, then enters the first metanode of the outermost graph with a click at its
  // place on the screen and leaves it with Ctrl + click, the pointer hovering that place before
  // each click as a user's does, writing every frame drawn (and one of each hover) as the view
  // shows it, cues over the drawing included, as folder/frame-00000.png, frame-00001.png, ...
  // Animation steps follow each other without waiting. Returns the number of frames written, or
  // the error.
  struct Recording {
    int frames = 0;
    std::optional<QString> error;
  };
  static Recording recordNavigation(NavigatorWindow& window, const QString& folder);

  // Shows the window, then turns the wheel as a user does, zooming through the levels: over the
  // first metanode of the outermost graph until it is entered, over the first metanode inside,
  // and so on down to the first plain node of the deepest level, a few notches on it, then back
  // out to the outermost level and a little further. Every frame drawn is written as
  // folder/frame-00000.png, ...; the moments of the way (each level as entered and half way to
  // the next, the deepest frame, each level shown whole on the way back, the last frame) side by
  // side in folder/strip.png. Returns the number of frames written, or the error.
  static Recording recordWheel(NavigatorWindow& window, const QString& folder);

  // Reads input (the demo when empty), lays out what has no positions and saves it all as
  // GraphML to output; needs no window. Returns the error, or nothing on success.
  static std::optional<QString> exportGraphMl(const QString& input, const QString& output);
};

}  // namespace navigator

#endif
