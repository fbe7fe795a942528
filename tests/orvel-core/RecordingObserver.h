#ifndef ORVEL_TESTS_RECORDINGOBSERVER_H
#define ORVEL_TESTS_RECORDINGOBSERVER_H

#include <orvel/Observable.h>

#include <functional>
#include <vector>

// Records every event it receives and how they were batched, so that tests compare the whole
// sequence; onEvent lets a test act in the middle of a delivery.
class RecordingObserver : public orv::Observable {
 public:
  void treatEvents(const std::vector<orv::Event>& events) override {
    batches.push_back(events);
    Observable::treatEvents(events);
  }
  void treatEvent(const orv::Event& event) override {
    received.push_back(event);
    if (onEvent)
      onEvent(event);
  }

  std::vector<orv::Event> received;
  std::vector<std::vector<orv::Event>> batches;
  std::function<void(const orv::Event&)> onEvent;
};

#endif
