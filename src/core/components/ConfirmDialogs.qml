pragma Singleton
import QtQuick

// showConfirmDialog(parent, confirmLabel, cancelLabel, message, title, isDestructive, callback):
// opens a ConfirmDialog over `parent`'s window; `callback(outcome)` gets true, false or
// undefined (dismissed), which callers treat as not confirmed. Returns the dialog.
QtObject {
    // Loaded by address on the first dialog: every screen importing this module would otherwise
    // load the dialog's type at start.
    property Component _dialog: null

    function showConfirmDialog(parent, confirmLabel, cancelLabel, message, title, isDestructive, callback) {
        const host = parent && parent.overlay !== undefined && parent.contentItem !== undefined
            ? parent.contentItem : parent
        if (!_dialog)
            _dialog = Qt.createComponent(Qt.resolvedUrl("ConfirmDialog.qml"))
        const created = _dialog.createObject(host, {
            confirmLabel: confirmLabel,
            cancelLabel: cancelLabel,
            message: message,
            title: title || "",
            isDestructive: isDestructive === true
        })
        created.finished.connect(outcome => {
            created.destroy()
            if (typeof callback === "function")
                callback(outcome)
        })
        created.open()
        return created
    }
}
