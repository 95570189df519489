import QtQuick
import QtQuick.Controls.Basic
import Orvane.ThemeKit

// Filled, dense text field with a floating label, an optional error line under it and an
// optional trailing item (e.g. a visibility toggle) inside its right edge.
TextField {
    id: control

    /// Label inside the field; it floats to the top once the field has focus or text.
    property string label: ""
    /// Error shown under the field in the error colour; empty for none.
    property string errorText: ""
    /// Optional item inside the right edge (e.g. an icon button).
    property Component trailing: null

    readonly property bool _floated: activeFocus || length > 0 || preeditText.length > 0
    readonly property bool _hasLabel: label.length > 0
    readonly property real _errorSpace: errorText.length > 0 ? errorLine.implicitHeight + 4 : 0

    implicitWidth: 240
    implicitHeight: (_hasLabel ? 50 : 44) + _errorSpace
    leftPadding: 14
    rightPadding: 14 + (trailingLoader.item ? trailingLoader.width + 4 : 0)
    topPadding: _hasLabel ? 21 : 12
    bottomPadding: (_hasLabel ? 7 : 12) + _errorSpace
    bottomInset: _errorSpace
    verticalAlignment: TextInput.AlignVCenter

    color: OrvaneTheme.tokens.textPrimary
    selectionColor: OrvaneTheme.withAlpha(OrvaneTheme.scheme.primary, 0.35)
    selectedTextColor: OrvaneTheme.tokens.textPrimary
    placeholderTextColor: (!_hasLabel || _floated) ? OrvaneTheme.components.inputHint : "transparent"
    font.family: OrvaneTheme.fontFamily
    font.pixelSize: 14

    // Read by its label (or its hint when it has none); an error is its description.
    Accessible.role: Accessible.EditableText
    Accessible.name: _hasLabel ? label : placeholderText
    Accessible.description: errorText

    background: OrvaneGradientBox {
        implicitWidth: 240
        implicitHeight: control._hasLabel ? 50 : 44
        radius: 8
        color: OrvaneTheme.components.inputFill
        borderWidth: control.activeFocus ? 1.4 : 1
        borderColor: control.errorText.length > 0 ? OrvaneTheme.scheme.error
                    : control.activeFocus ? OrvaneTheme.components.inputBorderFocused
                    : control.enabled ? OrvaneTheme.components.inputBorderEnabled
                    : OrvaneTheme.components.inputBorder
    }

    OrvaneText {
        id: floatingLabel
        objectName: "textFieldLabel"
        visible: control._hasLabel
        // The field's own name. Qt clears the name of a password field (it marks it a password
        // edit once a screen reader is on), so there the label stays in the tree just before it.
        Accessible.ignored: control.echoMode === TextInput.Normal
        x: control.leftPadding
        width: control.width - control.leftPadding - control.rightPadding
        y: control._floated ? 6 : (control.height - control._errorSpace - height) / 2
        text: control.label
        elide: Text.ElideRight
        textStyle: "bodyMedium"
        font.pixelSize: control._floated ? 11 : 14
        color: control.errorText.length > 0 ? OrvaneTheme.scheme.error
               : control.activeFocus ? OrvaneTheme.components.inputBorderFocused
               : OrvaneTheme.tokens.textSecondary

        Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }

    Loader {
        id: trailingLoader
        sourceComponent: control.trailing
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: (control.height - control._errorSpace - height) / 2
    }

    OrvaneText {
        id: errorLine
        visible: control.errorText.length > 0
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: control.errorText
        textStyle: "bodySmall"
        wrapMode: Text.Wrap
        color: OrvaneTheme.scheme.error
    }
}
