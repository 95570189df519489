import QtQuick
import Orvane.Auth

Item {
    id: page
    objectName: "signupPage"
    signal close()

    AuthPageLayout {
        anchors.fill: parent
        SignUpCard {
            width: parent.width
            onClose: page.close()
        }
    }
}
