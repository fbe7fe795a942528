#ifndef ORVEL_OBSERVABLE_H
#define ORVEL_OBSERVABLE_H

#include <orvel/Event.h>

#include <vector>

namespace orv {

// An object that sends events to its observers and can observe other Observables.
//
// holdObservers()/unholdObservers() nest with a counter. While held, MODIFICATION events are
// queued; at the last release each observer receives, through treatEvents, the events queued
// for it in the order they were raised. Unheld events are delivered at once, also through
// treatEvents. DELETE events are always delivered at once, and the queued events of a
// destroyed sender are dropped. Destroying an observer unregisters it everywhere; an observer
// removed or destroyed while events are being delivered receives nothing more. Observers may
// add and remove observers while they are being notified.
//
// By the time ~Observable runs the subclass part is gone, so the DELETE it sends only tells the
// sender's address. A subclass that must send DELETE while it is still intact calls
// notifyDestruction() first in its own destructor; ~Observable then sends no second one.
class Observable {
 public:
  Observable();
  // A copy has its own, empty set of observers and observes nothing.
  Observable(const Observable&);
  // Observers and observed objects stay those of the assigned-to object.
  Observable& operator=(const Observable&);
  virtual ~Observable();

  // Receives the events raised by observed objects: at once when not held, all queued events
  // for this observer at the release otherwise. The default calls treatEvent for each event.
  virtual void treatEvents(const std::vector<Event>& events);
  virtual void treatEvent(const Event& event);

  // Adding an observer twice has no further effect.
  void addObserver(Observable* observer);
  void removeObserver(Observable* observer);
  bool hasObserver(const Observable* observer) const;
  unsigned int countObservers() const;

  // How many events this object has raised, whether delivered, queued while held or sent to no
  // observer: a reader compares it with a value it kept to tell, even while observers are held,
  // whether the object changed since.
  unsigned long long eventCount() const { return raisedEvents; }
  // The detail and element of the last event raised (NONE and UINT_MAX before any): with
  // eventCount, a reader tells a single change from many without observing.
  Event::Detail lastEventDetail() const { return lastDetail; }
  unsigned int lastEventElement() const { return lastElement; }
  // The event count before the run of settings of one node's value (their announcements and
  // reports) that ends with the last event raised, or the event count itself when the last event
  // is no such setting: a reader that kept a count at least this knows that every change since
  // set the value of node lastEventElement, however many times.
  unsigned long long nodeValueRunStart() const { return valueRunStart; }

  static void holdObservers();
  static void unholdObservers();
  static unsigned int observersHoldCounter();

 protected:
  // Sends event to every observer, or queues it while observers are held (DELETE excepted).
  void sendEvent(const Event& event);
  // Sends DELETE now, once; for destructors of subclasses that must still be intact.
  void notifyDestruction();

 private:
  void deliverAtOnce(const Event& event);
  static void deliverHeldEvents();

  std::vector<Observable*> observers;
  std::vector<Observable*> observed;
  bool destructionNotified = false;
  unsigned long long raisedEvents = 0;
  Event::Detail lastDetail = Event::NONE;
  unsigned int lastElement = UINT_MAX;
  unsigned long long valueRunStart = 0;
};

}  // namespace orv

#endif
