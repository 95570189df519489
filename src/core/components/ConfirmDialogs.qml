pragma Singleton
import QtQuick

// showConfirmDialog(parent, confirmLabel, cancelLabel, message, title, isDestructive, callback):
// opens a ConfirmDialog over `parent`'s window; `callback(outcome)` gets true, false or
// undefined (dismissed), which callers treat as not confirmed. Returns the dialog.
QtObject {
    readonly property Component dialog: Component {
        ConfirmDialog {}
    }

    function showConfirmDialog(parent, confirmLabel, cancelLabel, message, title, isDestructive, callback) {
        const host = parent && parent.overlay !== undefined && parent.contentItem !== undefined
            ? parent.contentItem : parent
        const created = dialog.createObject(host, {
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
