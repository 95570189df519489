#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// What a key press in the composer's text field does. Decided here so that the field only
/// carries it out.
class ComposerKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Action {
        /// The field handles the key as usual.
        PassThrough,
        MenuDown,
        MenuUp,
        /// Puts the highlighted slash command into the text.
        MenuInsert,
        MenuDismiss,
        Send,
        /// Replaces the selection by a line break.
        NewLine,
        /// Up in an empty composer: edit the last message sent.
        EditLast,
        CancelEdit,
    };
    Q_ENUM(Action)

    /// The state of the composer a key press meets.
    struct Context {
        bool autoRepeat = false;
        bool menuOpen = false;
        /// The input method is composing (a preedit is shown).
        bool composing = false;
        bool empty = true;
        bool streaming = false;
        bool editing = false;
    };

    using QObject::QObject;

    [[nodiscard]] static Action actionFor(int key, Qt::KeyboardModifiers modifiers, const Context& context);

    /// actionFor for QML; `modifiers` as in a KeyEvent.
    Q_INVOKABLE [[nodiscard]] int action(int key, int modifiers, bool autoRepeat, bool menuOpen, bool composing,
        bool empty, bool streaming, bool editing) const;
};

} // namespace orvane
