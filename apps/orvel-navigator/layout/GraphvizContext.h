#ifndef ORVEL_NAVIGATOR_GRAPHVIZCONTEXT_H
#define ORVEL_NAVIGATOR_GRAPHVIZCONTEXT_H

#include <graphviz/gvc.h>

#include <mutex>
#include <string>

namespace navigator {

// The process's Graphviz context, created on first use with the installed layout plug-ins,
// and the capture of Graphviz's messages: while a GraphvizMessages lives, errors and warnings
// are kept instead of printed.
GVC_t* graphvizContext();

// Graphviz's parser and its message capture keep global state: threads that read graphs side by
// side (the results of layouts run in parallel) take turns under this lock.
std::mutex& graphvizLock();

class GraphvizMessages {
 public:
  GraphvizMessages();
  ~GraphvizMessages();
  GraphvizMessages(const GraphvizMessages&) = delete;
  GraphvizMessages& operator=(const GraphvizMessages&) = delete;

  // Everything Graphviz reported since construction, without the trailing newline.
  std::string text() const;

 private:
  agusererrf previousHandler;
};

}  // namespace navigator

#endif
