#ifndef ORVEL_NAVIGATOR_LAYOUTPROCESS_H
#define ORVEL_NAVIGATOR_LAYOUTPROCESS_H

#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace navigator {

// Runs a Graphviz layout in a child process (the orvel-navigator-layout helper beside the
// executable). Graphviz cannot be interrupted and can exhaust the machine's memory on large
// inputs; a child can be killed when the user cancels and is killed when its memory passes
// the limit, and whatever happens to it the viewer keeps running. While it runs, the current
// LayoutProgress hears how long it has run and how much memory it holds.
class LayoutProcess {
 public:
  // Graphviz's "dot", "sfdp" and "neato", and "nop2", which keeps the positions and routes a
  // file gives and only draws.
  enum class Engine { Layered, ForceDirected, Spring, Positioned };
  // Positions: the result holds positions, sizes, boxes and routes. Drawing: Graphviz's drawing
  // operations too (the xdot attributes "_draw_", "_ldraw_"...; see XdotFigure).
  enum class Output { Positions, Drawing };
  struct Options {
    Output output = Output::Positions;
    // After this long the layout is stopped and LayoutOverBudget thrown; zero: no budget.
    std::chrono::milliseconds budget{0};
    // Said in the progress line after what is done ("dot took over 8 s").
    std::string reason;
  };

  // Lays out the DOT text graph with the engine and returns Graphviz's DOT rendering of the
  // result (every node with "pos", "width" and "height", clusters with "bb", edges with their
  // spline in "pos"). subject says what is laid out ("12 nodes and 30 edges") for progress and
  // messages. Throws std::runtime_error with a message for the user when the layout fails or
  // passes the memory limit, LayoutCancelled when the current progress asks to cancel.
  static QByteArray run(const QByteArray& graph, Engine engine, const std::string& subject,
                        const Options& options);
  static QByteArray run(const QByteArray& graph, Engine engine, const std::string& subject);
  static const char* engineName(Engine engine);

  // Above this many nodes sfdp sums the repulsion with its fast quadtree scheme (unless the
  // graph sets "quadtree" itself): a 30,000-node layout then takes half the time.
  static constexpr std::size_t exactRepulsionLimit = 10000;

  // Memory the child may hold, in bytes: by default half of the machine's memory, at most
  // 8 GiB.
  static std::size_t memoryLimit();
  static void setMemoryLimit(std::size_t bytes);

  // The child's side, called by the helper's main: reads DOT from standard input, lays it out
  // with the engine named by the first argument and writes the result to standard output, in
  // the format named by the second ("dot" or "xdot"). Returns the exit status.
  static int serve(int argc, char** argv);
};

// A layout stopped at the end of its time budget, so that the caller can take a faster engine.
class LayoutOverBudget : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace navigator

#endif
