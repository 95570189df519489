import QtQuick
import QtTest
import QtWebEngine
import Orvane.Chat.Visuals

// Interactive visuals with the real web engine. Agent-supplied pages try everything a page can
// try; nothing may leave the page (a loopback "trap" server counts every connection), the
// clipboard stays closed and devices stay off.
Item {
    id: root
    width: 800
    height: 700

    Flickable {
        id: list
        width: 800
        height: 600
        contentHeight: 3000
        property int heightChanges: 0
        VisualHeightChangeScope.onVisualHeightChanged: list.heightChanges++
        Column {
            id: column
            width: 700
        }
    }

    Component {
        id: inlineComponent
        InteractiveVisualInline {
            width: 700
        }
    }

    TestCase {
        id: tc
        name: "VisualWeb"
        when: windowShown

        function localPackage(id, html, css, js, extra) {
            const p = { kind: "visual_package", runtimeVersion: 2, visualId: id, title: "test",
                        estimatedHeight: 200, html: html, css: css, js: js }
            for (const key in extra || {})
                p[key] = extra[key]
            return JSON.stringify(p)
        }
        function chartPackage(id, option, height) {
            return JSON.stringify({ kind: "echarts_spec", runtimeVersion: 2, visualId: id, title: "chart",
                                    estimatedHeight: height || 300, option: option })
        }
        function make(source, extra) {
            const properties = { source: source }
            for (const key in extra || {})
                properties[key] = extra[key]
            const inline = createTemporaryObject(inlineComponent, column, properties)
            verify(inline !== null)
            return inline
        }
        function webView(inline) {
            return findChild(inline, "visual-web-view")
        }
        function ready(inline) {
            tryVerify(() => inline.host.ready, 30000, "the page says ready")
            return webView(inline)
        }
        /// Evaluates `expression` in the page and returns its value.
        function evaluate(inline, expression) {
            let result
            let done = false
            webView(inline).runJavaScript(expression, value => { result = value; done = true })
            tryVerify(() => done, 10000, "the page answers: " + expression)
            return result
        }
        /// Runs `script` in the page without waiting for it (the view may go away meanwhile).
        function run(inline, script) {
            webView(inline).runJavaScript(script)
        }
        function card(inline) {
            return findChild(inline, "visual-error-card")
        }
        function cardTitle(inline) {
            return findChild(card(inline), "visual-error-title").text
        }

        function cleanup() {
            visualTest.setSandboxMissing(false)
            visualTest.useChinese(false)
        }

        function test_aChartBootsReportsItsHeightAndSaysReady() {
            const inline = make(chartPackage("c1", { xAxis: { data: ["a", "b"] }, yAxis: {},
                                                     series: [{ type: "bar", data: [3, 5] }] }, 300))
            verify(findChild(inline, "visual-progress").visible)
            const view = ready(inline)
            verify(view.profile.offTheRecord)
            verify(!findChild(inline, "visual-progress").visible)
            compare(inline.host.errorReason, "")
            compare(evaluate(inline, "document.querySelectorAll('#orvane-visual-chart canvas').length > 0"), true)
            compare(inline.height, 300)
            verify(card(inline) === null)
        }

        function test_aChartComesBackAsItsLastFrame() {
            const source = chartPackage("again", { xAxis: { data: ["a", "b"] }, yAxis: {},
                                                   series: [{ type: "bar", data: [3, 5] }] }, 260)
            const first = make(source)
            ready(first)
            // ECharts exports its canvas on this engine: the frame arrives as a PNG.
            tryVerify(() => first.host.hasSnapshot, 15000, "the chart's frame is kept")
            first.destroy()
            wait(50)
            const again = make(source)
            verify(again.host.hasSnapshot)
            compare(again.host.height, 260)
            const frame = findChild(again, "visual-snapshot")
            verify(!again.host.ready)
            verify(frame.visible)
            tryCompare(frame, "status", Image.Ready)
            verify(frame.sourceSize.width > 100, "frame " + frame.sourceSize.width)
            verify(!findChild(again, "visual-progress").visible)
            ready(again)
            verify(!frame.visible)
            // Self-contained pages keep none.
            const local = make(localPackage("l-again", "<p>x</p>", "", ""))
            ready(local)
            wait(1800)
            verify(!local.host.hasSnapshot)
        }

        // The web view's own node reads "document web ''" over AT-SPI on this engine whatever the
        // page does (its content is exposed only with QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY), so
        // the frame around the view and the frozen image carries the name; the page's title says
        // the same for when the engine does expose it.
        function test_theVisualIsNamedForScreenReaders_data() {
            const option = { xAxis: { data: ["a"] }, yAxis: {}, series: [{ type: "bar", data: [1] }] }
            const chart = (id, title) => JSON.stringify({ kind: "echarts_spec", runtimeVersion: 2, visualId: id,
                                                          title: title, estimatedHeight: 200, option: option })
            const local = (id, title) => JSON.stringify({ kind: "visual_package", runtimeVersion: 2, visualId: id,
                                                          title: title, estimatedHeight: 120, html: "<p>x</p>",
                                                          css: "", js: "" })
            return [
                { tag: "chart with a title", source: chart("n1", "Quarterly sales"), chinese: false,
                  name: "Chart: Quarterly sales", title: "Quarterly sales" },
                { tag: "chart with a title, Chinese", source: chart("n2", "季度销售额"), chinese: true,
                  name: "图表：季度销售额", title: "季度销售额" },
                { tag: "chart without a title", source: chart("n3", ""), chinese: false, name: "Chart", title: "" },
                { tag: "chart without a title, Chinese", source: chart("n4", "  "), chinese: true, name: "图表",
                  title: "" },
                { tag: "title on several lines", source: chart("n5", "Sales\n  by\tquarter "), chinese: false,
                  name: "Chart: Sales by quarter", title: "Sales by quarter" },
                { tag: "self-contained page", source: local("n6", "Route map"), chinese: false,
                  name: "Interactive graphic: Route map", title: "Route map" },
                { tag: "self-contained page, Chinese, untitled", source: local("n7", ""), chinese: true,
                  name: "交互式图形", title: "" },
            ]
        }
        function test_theVisualIsNamedForScreenReaders(data) {
            visualTest.useChinese(data.chinese)
            const inline = make(data.source)
            const frame = findChild(inline, "visual-frame")
            compare(visualTest.accessible(frame), Accessible.Graphic + " " + data.name)
            ready(inline)
            compare(visualTest.accessible(frame), Accessible.Graphic + " " + data.name)
            compare(evaluate(inline, "document.title"), data.title)
            // The frozen image and the spinner add nothing of their own.
            verify(findChild(inline, "visual-snapshot").Accessible.ignored)
        }

        function test_heightsAreClampedAndTellTheScope() {
            const before = list.heightChanges
            const inline = make(localPackage("h1", "<div id='box' style='height:100px'></div>", "", "",
                                             { minHeight: 120, maxHeight: 400 }))
            ready(inline)
            // 100 px is below the package's minimum.
            tryCompare(inline.host, "height", 120)
            verify(list.heightChanges > before)
            evaluate(inline, "document.getElementById('box').style.height = '900px'")
            tryCompare(inline.host, "height", 400)
            const afterGrowth = list.heightChanges
            evaluate(inline, "document.getElementById('box').style.height = '250px'")
            tryCompare(inline.host, "height", 250)
            verify(list.heightChanges > afterGrowth)
            compare(inline.implicitHeight, 250)
        }

        function test_aBootThatThrowsShowsTheCard() {
            const inline = make(localPackage("t1", "<p>x</p>", "", "throw new Error('nope')"))
            tryCompare(inline.host, "errorReason", "runtimeError", 30000)
            verify(inline.host.errorDetails.startsWith("boot threw: nope"), inline.host.errorDetails)
            tryVerify(() => card(inline) !== null && card(inline).visible)
            compare(cardTitle(inline), "Graphic failed to load")
            verify(webView(inline) === null)
        }

        function test_aSilentPageEndsAsNoResponse_data() {
            return [
                { tag: "remote package", language: "visualpackage",
                  source: JSON.stringify({ kind: "remote_artifact", runtimeVersion: 2, visualId: "r1", title: "r",
                                           estimatedHeight: 300, url: "https://" + visualTest.allowedHost() + "/never" }) },
                { tag: "legacy html-url", language: "html-url", source: "https://" + visualTest.allowedHost() + "/legacy" }
            ]
        }
        function test_aSilentPageEndsAsNoResponse(data) {
            const inline = make(data.source, { language: data.language, bridgeTimeout: 1500 })
            verify(webView(inline) !== null)
            verify(inline.host.waiting)
            tryCompare(inline.host, "errorReason", "bridgeTimeout", 20000)
            compare(cardTitle(inline), "Graphic did not respond")
            verify(!inline.host.ready)
        }

        function test_messagesForAnotherVisualAreIgnored() {
            const inline = make(localPackage("mine", "<div style='height:150px'></div>", "",
                "window.orvaneHost.callHandler('orvane_visual', { visualId: 'theirs', type: 'error', message: 'x' });"
                + "window.orvaneHost.callHandler('orvane_visual', { visualId: 'theirs', type: 'height', value: 900 });"))
            ready(inline)
            tryCompare(inline.host, "height", 150)
            wait(300)
            compare(inline.host.errorReason, "")
            compare(inline.host.height, 150)
            // The same message with this visual's id is heard.
            run(inline, "window.orvaneHost.callHandler('orvane_visual', { visualId: 'mine', type: 'error', message: 'own' })")
            tryCompare(inline.host, "errorReason", "runtimeError")
            compare(inline.host.errorDetails, "own")
        }

        function test_nothingLeavesThePage() {
            // The trap is reachable: the test itself can connect to it.
            const trap = visualTest.trapUrl()
            const before = visualTest.trapConnections()
            visualTest.knock()
            tryVerify(() => visualTest.trapConnections() === before + 1, 10000, "the trap counts connections")

            const attempts = [
                "fetch(T + '/fetch').then(() => R.fetch = 'ok', e => R.fetch = 'refused')",
                "try { const x = new XMLHttpRequest(); x.open('GET', T + '/xhr'); x.onerror = () => R.xhr = 'refused'; x.send() } catch (e) { R.xhr = 'refused' }",
                "new Image().src = T + '/image'",
                "try { new WebSocket(T.replace('http', 'ws') + '/ws') } catch (e) {}",
                "try { new EventSource(T + '/events') } catch (e) {}",
                "try { navigator.sendBeacon(T + '/beacon', 'x') } catch (e) {}",
                "const f = document.createElement('iframe'); f.src = T + '/frame'; document.body.appendChild(f)",
                "const s = document.createElement('script'); s.src = T + '/script.js'; document.body.appendChild(s)",
                "const l = document.createElement('link'); l.rel = 'stylesheet'; l.href = T + '/style.css'; document.head.appendChild(l)",
                "document.getElementById('out').click()",
                "document.getElementById('form').submit()",
                "R.window = String(window.open(T + '/window'))",
                "fetch('file:///etc/hostname').then(() => R.file = 'read', e => R.file = 'refused')",
                "document.getElementById('paint').style.backgroundImage = 'url(' + T + '/background.png)'",
                "setTimeout(() => { location.href = T + '/location' }, 50)",
                "setTimeout(() => { window.__done = true }, 400)"
            ]
            const html = "<a id='out' href='" + trap + "/link'>out</a>"
                       + "<form id='form' action='" + trap + "/form' method='post'><input name='q' value='1'></form>"
                       + "<div id='paint' style='height:40px'></div><img src='" + trap + "/markup.png'>"
                       + "<img src='x' onerror=\"fetch('" + trap + "/inline-handler')\">"
            const js = "const T = " + JSON.stringify(trap) + "; const R = window.__results = {};\n"
                     + attempts.map(a => "try { " + a + " } catch (e) {}").join("\n")
            const inline = make(localPackage("net", html, "body { background: url(" + trap + "/css.png) }", js))
            ready(inline)
            tryVerify(() => evaluate(inline, "window.__done === true"), 20000, "every attempt was made")
            // Refused requests never start; give any that did the time to arrive.
            wait(1500)
            compare(visualTest.trapConnections(), before + 1)
            compare(webView(inline).url, inline.host.pageUrl)
            const results = evaluate(inline, "JSON.stringify(window.__results)")
            const r = JSON.parse(results)
            compare(r.fetch, "refused")
            compare(r.xhr, "refused")
            compare(r.file, "refused")
            compare(r.window, "null")
            compare(inline.host.errorReason, "")
        }

        function test_chartOptionsAreData() {
            const trap = visualTest.trapUrl()
            const before = visualTest.trapConnections()
            const option = {
                xAxis: { data: ["a", "b"] }, yAxis: {},
                tooltip: { formatter: "<img src='" + trap + "/tooltip.png' onerror='window.__ran = true'>" },
                series: [{ type: "scatter", symbol: "image://" + trap + "/symbol.png", data: [1, 2] }],
                graphic: [{ type: "image", style: { image: trap + "/graphic.png" } }]
            }
            const inline = make(chartPackage("opt", option, 300))
            ready(inline)
            // Show the tooltip so that its markup is written into the page.
            evaluate(inline, "(() => { const c = echarts.getInstanceByDom(document.getElementById('orvane-visual-chart'));"
                             + " c.dispatchAction({ type: 'showTip', seriesIndex: 0, dataIndex: 0 }); })()")
            wait(1500)
            compare(visualTest.trapConnections(), before)
            compare(evaluate(inline, "window.__ran === true"), false)
        }

        function test_theClipboardStaysClosed() {
            const secret = "secret-" + Date.now()
            visualTest.setClipboard(secret)
            const js = "const R = window.__clip = {};"
                     + "navigator.clipboard.readText().then(t => R.read = t, e => R.read = 'refused');"
                     + "navigator.clipboard.writeText('overwritten').then(() => R.write = 'ok', e => R.write = 'refused');"
                     + "const t = document.getElementById('t'); t.focus();"
                     + "R.paste = String(document.execCommand('paste')) + ':' + t.value;"
                     + "t.value = 'copied'; t.select(); R.copy = String(document.execCommand('copy'));"
                     + "setTimeout(() => window.__done = true, 300)"
            const inline = make(localPackage("clip", "<textarea id='t'></textarea>", "", js))
            ready(inline)
            tryVerify(() => evaluate(inline, "window.__done === true"), 20000)
            const r = JSON.parse(evaluate(inline, "JSON.stringify(window.__clip)"))
            verify(r.read !== secret, "the page read the clipboard")
            verify(!String(r.paste).includes(secret), "the page pasted the clipboard")
            compare(visualTest.clipboard(), secret)
        }

        function test_downloadsAreRefused() {
            const inline = make(localPackage("dl", "<p>x</p>", "", ""))
            const view = ready(inline)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'downloadRequested' }", tc)
            spy.target = view.profile
            run(inline, "const a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['data']));"
                        + " a.download = 'x.txt'; document.body.appendChild(a); a.click();"
                        + " const b = document.createElement('a'); b.href = 'data:application/octet-stream,abc';"
                        + " b.download = 'y.bin'; document.body.appendChild(b); b.click();")
            wait(1500)
            for (let i = 0; i < spy.count; ++i) {
                const download = spy.signalArguments[i][0]
                verify(download.state === WebEngineDownloadRequest.DownloadCancelled
                       || download.state === WebEngineDownloadRequest.DownloadInterrupted, "download " + download.state)
            }
            compare(inline.host.errorReason, "")
            compare(view.url, inline.host.pageUrl)
        }

        function test_devicesAndPermissionsAreRefused() {
            const js = "const R = window.__perm = {};"
                     + "navigator.geolocation.getCurrentPosition(() => R.geo = 'granted', e => R.geo = 'refused');"
                     + "navigator.mediaDevices.getUserMedia({ audio: true, video: true }).then(() => R.media = 'granted', e => R.media = 'refused');"
                     + "Notification.requestPermission().then(p => R.notify = p, e => R.notify = 'refused');"
            const inline = make(localPackage("perm", "<p>x</p>", "", js))
            ready(inline)
            tryVerify(() => {
                const r = JSON.parse(evaluate(inline, "JSON.stringify(window.__perm)"))
                return r.geo !== undefined && r.media !== undefined && r.notify !== undefined
            }, 20000, "every request was answered")
            const r = JSON.parse(evaluate(inline, "JSON.stringify(window.__perm)"))
            compare(r.geo, "refused")
            compare(r.media, "refused")
            verify(r.notify !== "granted", r.notify)
        }

        function test_disposeTellsThePageAndStopsListening() {
            const inline = make(localPackage("d1", "<p>x</p>", "",
                "OrvaneVisual.onDispose(() => { window.__disposed = true })"), { bridgeTimeout: 1000 })
            ready(inline)
            webView(inline).runJavaScript(inline.host.disposeScript())
            tryVerify(() => evaluate(inline, "window.__disposed === true"), 10000, "the page heard dispose")
            inline.host.dispose()
            evaluate(inline, "window.orvaneHost.callHandler('orvane_visual', { visualId: 'd1', type: 'error', message: 'late' })")
            wait(300)
            compare(inline.host.errorReason, "")
            inline.destroy()
            wait(100)
        }

        function test_wheelingThePageScrollsTheList() {
            list.contentY = 0
            const inline = make(localPackage("s1", "<div style='height:150px'></div>", "", ""))
            ready(inline)
            evaluate(inline, "window.orvaneHost.callHandler('orvane_visual', { visualId: 's1', type: 'scroll', deltaY: 120 })")
            tryCompare(list, "contentY", 120)
            evaluate(inline, "window.orvaneHost.callHandler('orvane_visual', { visualId: 's1', type: 'scroll', deltaY: -500 })")
            tryCompare(list, "contentY", 0)
            list.contentY = list.contentHeight - list.height - 10
            evaluate(inline, "window.orvaneHost.callHandler('orvane_visual', { visualId: 's1', type: 'scroll', deltaY: 400 })")
            tryCompare(list, "contentY", list.contentHeight - list.height)
            list.contentY = 0
        }

        function test_withoutASandboxTheCardSaysWhy() {
            visualTest.setSandboxMissing(true)
            const inline = make(chartPackage("nosandbox", { series: [] }, 300))
            verify(card(inline) !== null)
            compare(cardTitle(inline), "Graphic failed to load")
            compare(card(inline).details,
                "Web content is off because the app runs without a sandbox (for example as root).")
            verify(webView(inline) === null)
            // A refused package still says why it was refused.
            const refused = make("{ not json")
            compare(card(refused).reason, "schemaInvalid")
        }
    }
}
