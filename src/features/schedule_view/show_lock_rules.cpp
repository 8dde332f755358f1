/*
 * Decides from the arguments alone whether a gesture acts under the lock and what a click on a
 * card would do.
 */
#include "features/schedule_view/show_lock_rules.h"

namespace pacelark {

GestureOutcome gestureOutcome(Gesture gesture, bool locked)
{
    if (!locked)
        return GestureOutcome::acts;
    switch (gesture) {
    case Gesture::cueBar:
        // What the operator sends the stage is meant each time; the lock guards the timers.
        return GestureOutcome::acts;
    case Gesture::cardClick:
    case Gesture::cardPlayPause:
    case Gesture::cardReset:
    case Gesture::resetAll:
    case Gesture::editorField:
    case Gesture::editorDrag:
    case Gesture::editorRemove:
    case Gesture::editorAdd:
    case Gesture::editorOptions:
        return GestureOutcome::hint;
    }
    // A number cast to Gesture that matches no enumerator ends here, so an unknown gesture is
    // refused while locked.
    return GestureOutcome::hint;
}

CardClick cardClick(bool active, bool running, bool activeRunning)
{
    // Tested before active, since a card can be both: the other order would call a running active
    // card already shown.
    if (running)
        return CardClick::pausesIt;
    if (active)
        return CardClick::alreadyShown;
    return activeRunning ? CardClick::pausesRunningAndShowsIt : CardClick::showsIt;
}

}  // namespace pacelark
