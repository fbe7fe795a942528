#ifndef ORVEL_NAVIGATOR_GRAPHVIZCONTEXT_H
#define ORVEL_NAVIGATOR_GRAPHVIZCONTEXT_H

#include <graphviz/gvc.h>

#include <string>

namespace navigator {

// The process's Graphviz context, created on first use with the installed layout plug-ins,
// and the capture of Graphviz's messages: while a GraphvizMessages lives, errors and warnings
// are kept instead of printed.
GVC_t* graphvizContext();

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
