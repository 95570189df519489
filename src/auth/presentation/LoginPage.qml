import QtQuick
import Orvane.Auth

Item {
    id: page
    objectName: "loginPage"
    signal openSignup()
    signal openRestore(var restoreAction)

    AuthPageLayout {
        anchors.fill: parent
        scrollObjectName: "clientLoginScroll"
        SignInCard {
            width: parent.width
            onOpenSignup: page.openSignup()
            onOpenRestore: function(action) { page.openRestore(action) }
        }
    }
}
