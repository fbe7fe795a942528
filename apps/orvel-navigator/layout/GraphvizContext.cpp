#include "layout/GraphvizContext.h"

namespace navigator {

namespace {
std::string capturedMessages;

int captureMessage(char* message) {
  capturedMessages += message;
  return 0;
}
}  // namespace

GVC_t* graphvizContext() {
  // Deliberately never freed: plug-in loading is costly and the context serves every file.
  static GVC_t* const context = gvContext();
  return context;
}

std::mutex& graphvizLock() {
  static std::mutex lock;
  return lock;
}

GraphvizMessages::GraphvizMessages() : previousHandler(agseterrf(captureMessage)) {
  capturedMessages.clear();
  agreseterrors();
}

GraphvizMessages::~GraphvizMessages() {
  agseterrf(previousHandler);
}

std::string GraphvizMessages::text() const {
  std::string text = capturedMessages;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace navigator
