import QtQuick

// The Conversations destination: the user's conversations, newest and pinned first.
Item {
    objectName: "conversationListPage"
}
