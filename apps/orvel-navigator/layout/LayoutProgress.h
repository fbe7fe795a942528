#ifndef ORVEL_NAVIGATOR_LAYOUTPROGRESS_H
#define ORVEL_NAVIGATOR_LAYOUTPROGRESS_H

#include <exception>
#include <string>

namespace navigator {

// Where a long layout reports how far it is and learns whether the user gave up. Whoever opens
// a file (the window, the headless run) makes one current for the thread that reads the file,
// so that the readers and the builder need not pass it along. Its members are called on that
// thread, which is not the GUI thread when the window loads.
class LayoutProgress {
 public:
  virtual ~LayoutProgress() = default;

  // One line for the user: what is laid out and for how long so far.
  virtual void report(const std::string& text) = 0;
  virtual bool cancelRequested() const = 0;

  // The progress of the calling thread; nullptr when nobody watches.
  static LayoutProgress* current();

  // Makes progress current for the calling thread while it lives.
  class Scope {
   public:
    explicit Scope(LayoutProgress* progress);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LayoutProgress* previous;
  };
};

// Thrown when the user cancels a layout: not a fault of the file, so not a GraphFileError.
class LayoutCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "the layout was cancelled"; }
};

}  // namespace navigator

#endif
