/*
 * Maps a key press and the composer's state to one action, without carrying it out. The order of
 * the checks sets the priority: repeats, then the open menu, then Enter, then the shortcuts for
 * editing.
 */
#include "composer_keys.h"

namespace orvane {

ComposerKeys::Action ComposerKeys::actionFor(int key, Qt::KeyboardModifiers modifiers, const Context& context)
{
    // Repeats pass through: holding Enter must not send again and again.
    if (context.autoRepeat)
        return PassThrough;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (context.menuOpen) {
        switch (key) {
        case Qt::Key_Down:
            return MenuDown;
        case Qt::Key_Up:
            return MenuUp;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return MenuInsert;
        case Qt::Key_Escape:
            return MenuDismiss;
        default:
            // Other keys go on to the rules below, so typing still reaches the field while the
            // menu is open.
            break;
        }
    }
    if (enter) {
        // The Enter that confirms an input method's candidate belongs to the input method.
        if (context.composing)
            return PassThrough;
        return modifiers.testFlag(Qt::ShiftModifier) ? NewLine : Send;
    }
    // The keypad flag is masked out because some platforms set it on ordinary arrow keys; with
    // Shift or Ctrl held, Up stays with the field.
    if (key == Qt::Key_Up && context.empty && !context.streaming && !context.composing
        && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier)
        return EditLast;
    if (key == Qt::Key_Escape && context.editing && !context.composing)
        return CancelEdit;
    return PassThrough;
}

int ComposerKeys::action(int key, int modifiers, bool autoRepeat, bool menuOpen, bool composing, bool empty,
    bool streaming, bool editing) const
{
    const Context context { autoRepeat, menuOpen, composing, empty, streaming, editing };
    return actionFor(key, Qt::KeyboardModifiers(modifiers), context);
}

} // namespace orvane
