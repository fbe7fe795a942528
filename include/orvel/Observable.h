#ifndef ORVEL_OBSERVABLE_H
#define ORVEL_OBSERVABLE_H

#include <orvel/Event.h>

#include <vector>

namespace orv {

// An object that sends events to its observers and can observe other Observables.
//
// holdObservers()/unholdObservers() nest with a counter. While held, MODIFICATION events are
// queued; at the last release each observer receives, through treatEvents, the events queued
// for it in the order they were raised. DELETE events are always delivered at once, and the
// queued events of a destroyed sender are dropped. Destroying an observer unregisters it.
//
// No callback comes from the destructor of a subclass: by the time ~Observable sends DELETE
// the subclass part is gone, so observers must only compare the sender's address.
class Observable {
 public:
  Observable();
  Observable(const Observable&);
  Observable& operator=(const Observable&);
  virtual ~Observable();

  // Receives the events raised by observed objects: at once when not held, all queued events
  // for this observer at the release otherwise. The default calls treatEvent for each event.
  virtual void treatEvents(const std::vector<Event>& events);
  virtual void treatEvent(const Event& event);

  void addObserver(Observable* observer);
  void removeObserver(Observable* observer);
  bool hasObserver(const Observable* observer) const;
  unsigned int countObservers() const;

  static void holdObservers();
  static void unholdObservers();
  static unsigned int observersHoldCounter();

 protected:
  // Sends event to every observer, or queues it while observers are held.
  void sendEvent(const Event& event);

 private:
  std::vector<Observable*> observers;
  std::vector<Observable*> observed;
};

}  // namespace orv

#endif
