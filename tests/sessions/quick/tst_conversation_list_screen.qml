import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.ThemeKit
import Orvane.Sessions

// The conversation list as the shell shows it (inside the content frame, in a window that
// records the routes it is asked to open), against a conversation list served on loopback.
Item {
    id: root
    width: 200
    height: 100

    ApplicationWindow {
        id: appWindow
        width: 1280
        height: 800
        visible: true
        color: OrvaneTheme.tokens.canvasStart

        /// [name, argument] of every route opened.
        property var routes: []
        function openRoute(name, argument) {
            routes = routes.concat([[name, argument]])
        }

        OrvaneDesktopScaffold {
            id: scaffold
            anchors.fill: parent
            title: qsTr("Conversations")
            body: OrvaneContentPageFrame {
                expandBody: true
                body: ConversationListPage {
                    id: page
                }
            }
        }
    }

    TestCase {
        id: test
        name: "ConversationListScreen"
        when: windowShown

        readonly property var list: page.list

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = find(children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function tile(sessionId) {
            return find(list.contentItem, "sessionTile_" + sessionId)
        }
        function confirmDialog() {
            return page.confirmDialog
        }
        function rowIds() {
            list.forceLayout()
            const ids = []
            for (let i = 0; i < ConversationList.rows.rowCount(); ++i)
                ids.push(list.itemAtIndex(i) ? list.itemAtIndex(i).tile.sessionId : "?")
            return ids
        }

        /// Fresh server rows, then the list loaded from them.
        function load(rows) {
            Fixture.reset()
            for (const row of rows)
                Fixture.addRow(row)
            appWindow.routes = []
            page.refresh()
            tryCompare(ConversationList, "loading", false)
            tryCompare(ConversationList, "count", rows.length)
            list.forceLayout()
            // Clicks of one test are not double clicks with those of the last.
            wait(450)
        }
        function standardRows() {
            return [
                { sessionId: "beta", title: "Beta", firstPrompt: "Hello\nthere", lastSeenAt: "2026-03-07T01:05:00Z" },
                { sessionId: "pinned", title: "Pinned plan", lastSeenAt: "2026-02-01T09:00:00Z", pinned: true },
                { sessionId: "wechat", title: "Ignored title", firstPrompt: "from WeChat", channel: "wechat",
                  lastSeenAt: "2026-03-05T12:30:00Z" },
                { sessionId: "odd", lastSeenAt: "not a date" }
            ]
        }
        function openMenu(sessionId) {
            wait(450)
            tryVerify(() => tile(sessionId), 3000, sessionId)
            const t = tile(sessionId)
            mouseClick(t.moreButton)
            tryCompare(page.rowMenu, "opened", true)
            // Past the double-click interval, so the next click is a click of its own.
            wait(450)
        }
        function menuItem(name) {
            for (let i = 0; i < page.rowMenu.count; ++i) {
                const item = page.rowMenu.itemAt(i)
                if (item.objectName === name)
                    return item
            }
            return null
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function init() {
            page.filterField.clear()
            appWindow.requestActivate()
            Fixture.useChinese(false)
            OrvaneTheme.dark = false
            appWindow.width = 1280
        }
        function cleanup() {
            mouseRelease(list)
            page.rowMenu.close()
            page.actionSheet.close()
            page.renameDialog.close()
            if (page.confirmDialog)
                page.confirmDialog.close()
            wait(150)
        }

        function test_pinnedFirstWithRowTexts() {
            // The server lists pinned rows first; the list keeps its order.
            Fixture.reset()
            for (const row of [standardRows()[1], standardRows()[0], standardRows()[2], standardRows()[3]])
                Fixture.addRow(row)
            page.refresh()
            tryCompare(ConversationList, "count", 4)
            list.forceLayout()
            wait(100)
            compare(rowIds(), ["pinned", "beta", "wechat", "odd"])

            const pinned = tile("pinned")
            verify(find(pinned, "sessionTilePin").visible)
            verify(!find(tile("beta"), "sessionTilePin").visible)
            compare(find(pinned, "sessionTileTitle").text, "Pinned plan")
            verify(!find(pinned, "sessionTileSubtitle").visible)

            const beta = tile("beta")
            compare(find(beta, "sessionTileSubtitle").text, "Hello there")
            compare(find(beta, "sessionTileTime").text, "3/7 09:05")
            compare(beta.Accessible.name, "Beta, Hello there, 3/7 09:05")
            compare(pinned.Accessible.role, Accessible.ListItem)

            const wechat = tile("wechat")
            compare(find(wechat, "sessionTileTitle").text, "WeChat Channel")
            const pill = find(wechat, "sessionTileWechatPill")
            verify(pill.visible)
            compare(pill.text, "WeChat")
            verify(!find(beta, "sessionTileWechatPill").visible)
            compare(find(wechat, "sessionTileTime").text, "3/5 20:30")

            const odd = tile("odd")
            compare(find(odd, "sessionTileTitle").text, "(untitled)")
            compare(find(odd, "sessionTileTime").text, "not a date")

            const more = beta.moreButton
            compare(more.Accessible.name, "More")
            compare(more.Accessible.role, Accessible.Button)
            const fab = find(page, "sessionsNewConversation")
            verify(fab.visible)
            compare(fab.Accessible.name, "New conversation")
            verify(!find(page, "sessionsEmptyState").visible)

            // The rows are at most 760 wide, centred.
            compare(beta.width, 760)
            fuzzyCompare(beta.mapToItem(list, 0, 0).x, (list.width - 760) / 2, 1)
        }

        function test_chineseTexts() {
            load(standardRows())
            Fixture.useChinese(true)
            tryCompare(find(tile("wechat"), "sessionTileTitle"), "text", "微信渠道")
            compare(find(tile("wechat"), "sessionTileWechatPill").text, "微信")
            compare(find(tile("odd"), "sessionTileTitle").text, "（未命名）")
            compare(find(page, "sessionsNewConversation").Accessible.name, "新对话")
            openMenu("beta")
            compare(menuItem("sessionMenuPin").text, "置顶")
            compare(menuItem("sessionMenuRename").text, "重命名")
            compare(menuItem("sessionMenuDelete").text, "删除")
            page.rowMenu.close()
            Fixture.useChinese(false)
            tryCompare(find(tile("odd"), "sessionTileTitle"), "text", "(untitled)")
        }

        function test_pagingKeepsRowsAndScrollPosition() {
            Fixture.reset()
            Fixture.addMany(150)
            page.refresh()
            tryCompare(ConversationList, "count", 100)
            verify(ConversationList.hasMore)
            const requests = Fixture.listRequests()
            // Far from the end nothing more is fetched.
            list.contentY = 1000
            wait(50)
            compare(Fixture.listRequests(), requests)

            Fixture.delayNextList(300)
            list.positionViewAtEnd()
            const y = list.contentY
            const topIndex = list.indexAt(list.width / 2, y + 10)
            const topTile = list.itemAtIndex(topIndex)
            verify(topIndex > 80, "scrolled near the end: " + topIndex)
            tryCompare(ConversationList, "loading", true)
            tryCompare(ConversationList, "count", 150, 5000)
            wait(50)
            compare(Fixture.listRequests(), requests + 1)
            compare(list.contentY, y)
            compare(list.indexAt(list.width / 2, y + 10), topIndex)
            compare(list.itemAtIndex(topIndex), topTile)
            verify(list.contentHeight > y + list.height + 1000)
            verify(!ConversationList.hasMore)
        }

        function test_openingRows() {
            load(standardRows())
            mouseClick(tile("beta"))
            compare(appWindow.routes, [["/chat", "beta"]])
            mouseClick(find(page, "sessionsNewConversation"))
            compare(appWindow.routes[1], ["/chat", ""])
        }

        function test_pinAndUnpinFromTheMenu() {
            load(standardRows())
            openMenu("wechat")
            const pin = menuItem("sessionMenuPin")
            compare(pin.text, "Pin")
            compare(pin.iconName, "pin_filled")
            compare(pin.Accessible.name, "Pin")
            compare(menuItem("sessionMenuDelete").destructive, true)
            mouseClick(pin)
            tryCompare(page.rowMenu, "visible", false)
            tryVerify(() => list.itemAtIndex(0) && list.itemAtIndex(0).tile.sessionId === "wechat")
            verify(tile("wechat").pinned)
            tryVerify(() => Fixture.requestsTo("wechat").length === 1)
            compare(Fixture.requestsTo("wechat")[0], 'PATCH {"pinned":true}')

            openMenu("wechat")
            compare(menuItem("sessionMenuPin").text, "Unpin")
            compare(menuItem("sessionMenuPin").iconName, "pin")
            mouseClick(menuItem("sessionMenuPin"))
            tryVerify(() => Fixture.requestsTo("wechat").length === 2)
            compare(Fixture.requestsTo("wechat")[1], 'PATCH {"pinned":false}')
            verify(!tile("wechat").pinned)
        }

        function test_failedPinIsPutBackAndTold() {
            load(standardRows())
            Fixture.failChanges(500)
            openMenu("odd")
            mouseClick(menuItem("sessionMenuPin"))
            const notice = find(page, "sessionsNotice")
            tryCompare(notice, "shown", true)
            verify(notice.text.length > 0)
            // Back in its place among the unpinned rows, after the pinned one.
            compare(rowIds()[0], "pinned")
            verify(!tile("odd").pinned)
            verify(list.visible)
        }

        function test_renameWithTheDialog() {
            load(standardRows())
            openMenu("beta")
            mouseClick(menuItem("sessionMenuRename"))
            const dialog = page.renameDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Rename conversation")
            compare(dialog.field.text, "Beta")
            verify(dialog.field.focus)
            compare(dialog.field.Accessible.name, "Rename conversation")
            dialog.field.text = "  Road trip "
            mouseClick(find(dialog.footer, "renameSessionSave"))
            tryCompare(dialog, "visible", false)
            tryCompare(find(tile("beta"), "sessionTileTitle"), "text", "Road trip")
            compare(Fixture.requestsTo("beta"), ['PATCH {"title":"Road trip"}'])
        }

        function test_renameCancelledOrBlankSendsNothing_data() {
            return [
                { tag: "cancel", text: "Other", button: "renameSessionCancel" },
                { tag: "blank save", text: "   ", button: "renameSessionSave" },
                { tag: "emptied save", text: "", button: "renameSessionSave" },
            ]
        }
        function test_renameCancelledOrBlankSendsNothing(data) {
            load(standardRows())
            openMenu("pinned")
            mouseClick(menuItem("sessionMenuRename"))
            const dialog = page.renameDialog
            tryCompare(dialog, "opened", true)
            dialog.field.text = data.text
            mouseClick(find(dialog.footer, data.button))
            tryCompare(dialog, "visible", false)
            wait(100)
            compare(Fixture.requestsTo("pinned"), [])
            compare(find(tile("pinned"), "sessionTileTitle").text, "Pinned plan")
        }

        function test_renameOfAnUntitledRowStartsEmpty() {
            load(standardRows())
            openMenu("odd")
            mouseClick(menuItem("sessionMenuRename"))
            tryCompare(page.renameDialog, "opened", true)
            compare(page.renameDialog.field.text, "")
            page.renameDialog.close()
            tryCompare(page.renameDialog, "visible", false)
        }

        function test_deleteAsksFirst() {
            load(standardRows())
            openMenu("beta")
            mouseClick(menuItem("sessionMenuDelete"))
            let confirm = null
            tryVerify(() => (confirm = confirmDialog()) && confirm.opened)
            compare(confirm.title, "Delete conversation?")
            compare(confirm.message, "This cannot be undone.")
            compare(confirm.cancelButton.text, "Cancel")
            compare(confirm.confirmButton.text, "Delete")
            verify(confirm.isDestructive)
            mouseClick(confirm.cancelButton)
            tryVerify(() => !confirmDialog())
            wait(100)
            compare(Fixture.requestsTo("beta"), [])
            verify(tile("beta"))

            openMenu("beta")
            mouseClick(menuItem("sessionMenuDelete"))
            tryVerify(() => (confirm = confirmDialog()) && confirm.opened)
            mouseClick(confirm.confirmButton)
            tryCompare(ConversationList, "count", 3)
            compare(Fixture.requestsTo("beta"), ['DELETE {}'])
            // The view lets go of the row's item at its next layout, not at once.
            tryVerify(() => !tile("beta"))
        }

        function test_longPressOffersRenameAndDelete() {
            load(standardRows())
            const t = tile("wechat")
            mousePress(t, 100, t.height / 2)
            tryCompare(page.actionSheet, "opened", true, 3000)
            mouseRelease(t, 100, t.height / 2)
            const rename = find(page.actionSheet.contentItem, "sessionSheetRename")
            const remove = find(page.actionSheet.contentItem, "sessionSheetDelete")
            compare(rename.text, "Rename")
            compare(remove.text, "Delete")
            verify(remove.destructive)
            compare(appWindow.routes, [])
            mouseClick(rename)
            tryCompare(page.renameDialog, "opened", true)
            compare(page.renameDialog.field.text, "Ignored title")
        }

        function test_emptyState() {
            load([])
            const empty = find(page, "sessionsEmptyState")
            verify(empty.visible)
            compare(find(empty, "sessionsEmptyText").text, "No conversations yet.")
            compare(find(empty, "sessionsEmptyText").Accessible.name, "No conversations yet.")
            const start = find(empty, "sessionsStartConversation")
            compare(start.text, "Start a conversation")
            compare(start.iconName, "add")
            verify(!list.visible)
            verify(!find(page, "sessionsNewConversation").visible)
            mouseClick(start)
            compare(appWindow.routes, [["/chat", ""]])
            Fixture.useChinese(true)
            compare(find(empty, "sessionsEmptyText").text, "还没有对话。")
            compare(start.text, "开始对话")
        }

        function test_failedFirstLoadShowsOnlyTheErrorWithRetry() {
            Fixture.reset()
            Fixture.failLists(503)
            page.refresh()
            const error = find(page, "sessionsErrorState")
            tryCompare(error, "visible", true)
            verify(find(error, "sessionsErrorText").text.length > 0)
            compare(find(error, "sessionsErrorText").text, ConversationList.error)
            verify(!list.visible)
            verify(!find(page, "sessionsNewConversation").visible)
            verify(!find(page, "sessionsEmptyState").visible)
            const retry = find(error, "sessionsRetry")
            compare(retry.Accessible.name, "Retry")

            Fixture.failLists(0)
            Fixture.addRow({ sessionId: "back", title: "Back again" })
            mouseClick(retry)
            tryCompare(ConversationList, "count", 1)
            verify(list.visible)
            verify(!error.visible)
        }

        function test_showingThePageAgainRefreshes() {
            load(standardRows())
            const requests = Fixture.listRequests()
            page.visible = false
            Fixture.addRow({ sessionId: "fresh", title: "Fresh", lastSeenAt: "2026-03-08T00:00:00Z" })
            wait(50)
            compare(Fixture.listRequests(), requests)
            page.visible = true
            tryCompare(ConversationList, "count", 5)
            compare(Fixture.listRequests(), requests + 1)
        }

        function test_pullingDownRefreshes() {
            load(standardRows())
            const requests = Fixture.listRequests()
            const x = list.width / 2
            wait(500)
            mousePress(list, x, 20)
            for (let y = 30; y <= 260; y += 10)
                mouseMove(list, x, y, 10)
            verify(list.verticalOvershoot < -page.pullThreshold, "overshoot " + list.verticalOvershoot)
            verify(find(page, "sessionsPullIndicator").visible)
            mouseRelease(list, x, 260)
            tryVerify(() => Fixture.listRequests() === requests + 1)
            tryCompare(ConversationList, "loading", false)
            tryCompare(page, "pullRefreshing", false)
            compare(appWindow.routes, [])
        }

        function test_filterKeysAndStates() {
            load(standardRows())
            const field = page.filterField
            verify(field.visible)
            compare(field.placeholderText, "Filter conversations")
            compare(field.Accessible.role, Accessible.EditableText)
            compare(field.Accessible.name, "Filter conversations")
            list.forceActiveFocus()
            verify(!field.activeFocus)
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(field.activeFocus)

            // Title and first prompt, any case.
            typeText("HELLO")
            compare(ConversationList.filterText, "HELLO")
            tryCompare(ConversationList, "matchCount", 1)
            compare(rowIds(), ["beta"])
            keyClick(Qt.Key_A, Qt.ControlModifier)
            typeText("plan")
            tryCompare(ConversationList, "matchCount", 1)
            compare(rowIds(), ["pinned"])

            typeText("xyz")
            const none = find(page, "sessionsNoMatch")
            tryCompare(none, "visible", true)
            compare(none.text, "No matching conversations.")
            compare(none.Accessible.name, "No matching conversations.")
            verify(!list.visible)
            verify(!find(page, "sessionsEmptyState").visible)
            verify(find(page, "sessionsNewConversation").visible)

            // Escape clears the field and every row is back.
            keyClick(Qt.Key_Escape)
            compare(field.text, "")
            compare(ConversationList.filterText, "")
            tryCompare(ConversationList, "matchCount", 4)
            verify(list.visible)
            verify(!none.visible)
            compare(rowIds(), ["beta", "pinned", "wechat", "odd"])

            // Down goes from the field to the rows.
            typeText("w")
            keyClick(Qt.Key_Down)
            verify(list.activeFocus)

            Fixture.useChinese(true)
            field.text = "xyz"
            tryCompare(none, "visible", true)
            compare(none.text, "没有匹配的对话。")
            compare(field.placeholderText, "筛选对话")
            compare(field.Accessible.name, "筛选对话")
        }

        function test_filterSearchesOlderPages_data() {
            return [
                { tag: "English", chinese: false, text: "Searching older conversations…" },
                { tag: "Chinese", chinese: true, text: "正在搜索更早的对话…" },
            ]
        }
        function test_filterSearchesOlderPages(data) {
            Fixture.useChinese(data.chinese)
            Fixture.reset()
            Fixture.addMany(150)
            Fixture.addRow({ sessionId: "old", title: "Needle in the haystack", lastSeenAt: "2026-01-01T00:00:00Z" })
            page.refresh()
            tryCompare(ConversationList, "count", 100)
            const requests = Fixture.listRequests()
            Fixture.delayNextList(800)
            keyClick(Qt.Key_F, Qt.ControlModifier)
            typeText("needle")
            tryCompare(ConversationList, "searching", true)
            const searchingText = find(list.footerItem, "sessionsSearching")
            tryCompare(searchingText, "visible", true)
            compare(searchingText.text, data.text)
            compare(searchingText.Accessible.name, data.text)
            verify(list.visible)
            verify(!find(page, "sessionsNoMatch").visible)
            if (Fixture.shotsDir.length > 0)
                Fixture.saveShot(page, "filter-searching-" + data.tag)
            tryCompare(ConversationList, "searching", false, 5000)
            verify(!searchingText.visible)
            compare(Fixture.listRequests(), requests + 1)
            compare(rowIds(), ["old"])
        }

        // Pictures of the screen for looking at it (only with ORVANE_SESSIONS_SHOTS set).
        function test_zz_pictures_data() {
            return [
                { tag: "light-wide", dark: false, width: 1280 },
                { tag: "dark-wide", dark: true, width: 1280 },
                { tag: "light-narrow", dark: false, width: 720 },
                { tag: "dark-narrow", dark: true, width: 720 },
                { tag: "light-wide-zh", dark: false, width: 1280, chinese: true },
                { tag: "dark-wide-zh", dark: true, width: 1280, chinese: true },
            ]
        }
        function test_zz_pictures(data) {
            if (Fixture.shotsDir.length === 0)
                skip("ORVANE_SESSIONS_SHOTS not set")
            OrvaneTheme.dark = data.dark
            appWindow.width = data.width
            Fixture.useChinese(data.chinese === true)
            load([])
            wait(300)
            Fixture.saveShot(page, data.tag + "-empty")

            const rows = standardRows()
            rows.push({ sessionId: "long", title: "A rather long conversation title that has to be cut off somewhere near the edge",
                        firstPrompt: "And an equally long first prompt which goes on and on about the details of the trip we are planning",
                        lastSeenAt: "2026-12-24T03:04:00Z" })
            for (let i = 0; i < 8; ++i)
                rows.push({ sessionId: "r" + i, title: "Conversation " + i, firstPrompt: "Question number " + i,
                            lastSeenAt: "2026-0" + (1 + i) + "-1" + i + "T0" + i + ":1" + i + ":00Z" })
            load(rows)
            wait(300)
            Fixture.saveShot(page, data.tag + "-rows")

            keyClick(Qt.Key_F, Qt.ControlModifier)
            typeText("conv")
            wait(300)
            Fixture.saveShot(page, data.tag + "-filtered")
            typeText("xyz")
            wait(300)
            Fixture.saveShot(page, data.tag + "-nomatch")
            keyClick(Qt.Key_Escape)
            list.forceActiveFocus()
            wait(200)

            openMenu("pinned")
            wait(300)
            Fixture.saveShot(page, data.tag + "-menu")
            mouseClick(menuItem("sessionMenuRename"))
            tryCompare(page.renameDialog, "opened", true)
            wait(300)
            Fixture.saveShot(page, data.tag + "-rename")
            page.renameDialog.close()
            wait(200)

            openMenu("beta")
            mouseClick(menuItem("sessionMenuDelete"))
            tryVerify(() => confirmDialog() && confirmDialog().opened)
            wait(300)
            Fixture.saveShot(page, data.tag + "-delete")
            confirmDialog().close()
            wait(200)

            const t = tile("wechat")
            mousePress(t, 100, t.height / 2)
            tryCompare(page.actionSheet, "opened", true, 3000)
            mouseRelease(t, 100, t.height / 2)
            wait(300)
            Fixture.saveShot(page, data.tag + "-sheet")
            page.actionSheet.close()

            Fixture.reset()
            Fixture.failLists(503)
            page.refresh()
            tryCompare(find(page, "sessionsErrorState"), "visible", true)
            wait(200)
            Fixture.saveShot(page, data.tag + "-error")
            Fixture.failLists(0)
        }
    }
}
