#ifndef ORVEL_OGL_RENDER_FOCUSFADE_H
#define ORVEL_OGL_RENDER_FOCUSFADE_H

#include <orvel/Node.h>

#include <cstddef>

namespace orv {

class FrameBuilder;
class FrameCache;
class Graph;
class Observable;

// While a metanode is entered or left, the rest of its graph fades with it: a frame draws the
// focus node (and its content) whole and everything else with an opacity uniform, and a fade
// step that only changes the focus's colour writes that colour where the kept frame holds the
// focus's vertices, uploading nothing else.
namespace FocusFade {

// The share of their alpha that the elements of graph other than its focus node keep: the
// focus's alpha over the reference alpha; 1 when nothing fades.
float surroundingsOpacity(Graph* graph, node focus, float referenceAlpha);
// Whether the one change since the kept frame, changedNode's value in changed, is a fade step's
// new colour of the focus, to be written in place: only while the surroundings fade as they did,
// since once they start or stop fading, the pictures take the focus out or back.
bool isStepOfKeptFade(const FrameCache& kept, Graph* graph, node focus, float surroundingsOpacity,
                      const Observable* changed, node changedNode);
// Builds the focus's fill, border, frame and label again and writes them over the kept ones;
// false, writing nothing, when they take other vertices now. uploaded receives the bytes written.
bool recolorInPlace(FrameBuilder& builder, FrameCache& kept, std::size_t& uploaded);

}  // namespace FocusFade

}  // namespace orv

#endif
