import QtQuick
import QtTest
import Orvane.ThemeKit

// What the kit's shaders draw, read back from a real GL window (run under Xvfb): gradients,
// borders, soft shadows, the canvas and the backdrop blur. A shader that fails to load draws
// nothing at all, which every case here would notice.
Rectangle {
    id: root
    width: 540
    height: 440
    color: "white"

    OrvaneGradientBox {
        id: diagonal
        x: 10; y: 10; width: 100; height: 100
        radius: 30
        colors: ["#FF0000", "#0000FF"]
    }
    OrvaneGradientBox {
        id: radial
        x: 120; y: 10; width: 100; height: 100
        radial: true
        center: Qt.point(0, 0)
        radiusFraction: 0.5
        colors: ["#00FF00", "#000000"]
    }
    OrvaneGradientBox {
        id: bordered
        x: 230; y: 10; width: 60; height: 60
        colors: ["#FFFFFF"]
        borderColor: "#000000"
        borderWidth: 4
    }
    OrvaneScaffoldBackground {
        id: canvas
        x: 300; y: 10; width: 110; height: 100
    }

    // The canvas with plain colours: red to blue along the diagonal, a green spot at the
    // top-left corner (solid to half its radius, gone at 0.95 of it), a second spot of radius 0.
    OrvaneCanvas {
        id: plainCanvas
        x: 420; y: 10; width: 110; height: 110
        startColor: "#FF0000"
        endColor: "#0000FF"
        spotA: Qt.vector4d(0, 0, 60, 0)
        spotAColors: ["#00FF00", "#00FF00", "transparent"]
        spotB: Qt.vector4d(110, 110, 0, 0)
        spotBColors: ["#FFFFFF", "#FFFFFF", "#00FFFFFF"]
    }

    // A tinted image: a filled square in the middle half of an otherwise empty drawing, in red,
    // once opaque and once at half opacity over the white page.
    OrvaneTintedImage {
        id: tinted
        x: 440; y: 150; width: 40; height: 40
        source: Qt.resolvedUrl("filled_square.svg")
        color: "#FF0000"
    }
    OrvaneTintedImage {
        id: halfTinted
        x: 490; y: 150; width: 40; height: 40
        opacity: 0.5
        source: Qt.resolvedUrl("filled_square.svg")
        color: "#FF0000"
    }

    // A box with only its shadow: dark under the box, fading to nothing beyond `blur`.
    Item {
        id: caster
        x: 40; y: 150; width: 100; height: 60
        OrvaneShadow { color: "black"; blur: 16 }
    }

    // Black and white halves behind a blurred panel: the edge between them goes grey.
    Item {
        id: halves
        x: 200; y: 130; width: 200; height: 160
        Rectangle { anchors.fill: parent; color: "white" }
        Rectangle { width: 100; height: parent.height; color: "black" }
    }
    OrvaneBackdropBlur {
        id: blur
        x: 220; y: 150; width: 160; height: 120
        backdrop: halves
        sigma: 8
    }

    // Large one-colour boxes, translucent over the white page: a soft shadow and a crisp box with
    // a border. Their insides are filled flat and only their edges shaded; the two must meet
    // without a seam (drawn twice: darker; left out: white).
    Item {
        id: bigCaster
        x: 20; y: 310; width: 240; height: 110
        OrvaneShadow { color: "#80000000"; blur: 8 }
    }
    OrvaneGradientBox {
        id: bigBox
        x: 290; y: 310; width: 230; height: 110
        radius: 12
        color: "#800000FF"
        borderColor: "black"
        borderWidth: 2
    }

    TestCase {
        name: "ThemeRender"
        when: windowShown

        property var shot: null

        function initTestCase() {
            waitForRendering(root)
            wait(100)
            shot = grabImage(root)
        }

        // Channel of the pixel at (x, y), 0…1.
        function red(x, y) { return shot.pixel(x, y).r }
        function green(x, y) { return shot.pixel(x, y).g }
        function blue(x, y) { return shot.pixel(x, y).b }
        function grey(x, y) { const c = shot.pixel(x, y); return (c.r + c.g + c.b) / 3 }

        function test_diagonalGradientRunsCornerToCorner() {
            // Near the top-left: mostly the first colour; near the bottom-right: the last.
            verify(red(diagonal.x + 30, diagonal.y + 30) > 0.6)
            verify(blue(diagonal.x + 30, diagonal.y + 30) < 0.4)
            verify(blue(diagonal.x + 70, diagonal.y + 70) > 0.6)
            verify(red(diagonal.x + 70, diagonal.y + 70) < 0.4)
            // Outside the rounded corner the page shows.
            compare(grey(diagonal.x + 2, diagonal.y + 2), 1)
        }

        function test_radialGradientFromTheCentre() {
            verify(green(radial.x + 50, radial.y + 50) > 0.9)
            // Beyond the radius (half the side) the last colour.
            verify(grey(radial.x + 3, radial.y + 3) < 0.05)
        }

        function test_borderInsideTheBox() {
            verify(grey(bordered.x + 1, bordered.y + 30) < 0.1)
            verify(grey(bordered.x + 30, bordered.y + 30) > 0.9)
        }

        function test_canvasIsPainted() {
            // The default dark canvas: nearly black, nothing of the white page behind it.
            verify(grey(canvas.x + 5, canvas.y + 5) < 0.2)
            verify(grey(canvas.x + canvas.width - 5, canvas.y + canvas.height - 5) < 0.2)
        }

        function test_canvasGradientAndSpot_data() {
            return [
                { tag: "inside the spot's solid half", x: 10, y: 10, r: 0, g: 1, b: 0 },
                { tag: "beyond the spot, near the end", x: 100, y: 100, r: 0.1, g: 0, b: 0.9 },
                { tag: "beyond the spot, half way", x: 75, y: 35, r: 0.5, g: 0, b: 0.5 }
            ]
        }
        function test_canvasGradientAndSpot(data) {
            const x = plainCanvas.x + data.x
            const y = plainCanvas.y + data.y
            const seen = "(" + red(x, y) + ", " + green(x, y) + ", " + blue(x, y) + ")"
            verify(Math.abs(red(x, y) - data.r) < 0.08, seen)
            verify(Math.abs(green(x, y) - data.g) < 0.08, seen)
            verify(Math.abs(blue(x, y) - data.b) < 0.08, seen)
        }

        function test_tintedImage_data() {
            return [
                { tag: "inside, opaque", item: "tinted", x: 20, y: 20, r: 1, g: 0, b: 0 },
                { tag: "outside the shape", item: "tinted", x: 4, y: 4, r: 1, g: 1, b: 1 },
                { tag: "inside, half opacity", item: "halfTinted", x: 20, y: 20, r: 1, g: 0.5, b: 0.5 },
                { tag: "outside, half opacity", item: "halfTinted", x: 36, y: 20, r: 1, g: 1, b: 1 }
            ]
        }
        function test_tintedImage(data) {
            const item = data.item === "tinted" ? tinted : halfTinted
            const x = item.x + data.x
            const y = item.y + data.y
            const seen = "(" + red(x, y) + ", " + green(x, y) + ", " + blue(x, y) + ")"
            verify(Math.abs(red(x, y) - data.r) < 0.05, seen)
            verify(Math.abs(green(x, y) - data.g) < 0.05, seen)
            verify(Math.abs(blue(x, y) - data.b) < 0.05, seen)
        }

        function test_shadowFadesOut() {
            const midY = caster.y + caster.height / 2
            const right = caster.x + caster.width
            const under = grey(caster.x + caster.width / 2, midY)
            const edge = grey(right, midY)
            const near = grey(right + 6, midY)
            const beyond = grey(right + 30, midY)
            verify(under < 0.1, "dark under the box: " + under)
            verify(edge > 0.3 && edge < 0.7, "half way at the edge: " + edge)
            verify(near > edge && near < 0.98, "fading: " + near)
            verify(beyond > 0.98, "gone beyond the blur: " + beyond)
        }

        function test_largeOneColourBoxesHaveNoSeam_data() {
            return [
                { tag: "soft shadow", item: "bigCaster", r: 0.5, g: 0.5, b: 0.5 },
                { tag: "crisp box with a border", item: "bigBox", r: 0.5, g: 0.5, b: 1 }
            ]
        }
        function test_largeOneColourBoxesHaveNoSeam(data) {
            const item = data.item === "bigCaster" ? bigCaster : bigBox
            // Every pixel along the middle row and column, from 10 px inside the edges: past
            // where the inside is filled flat (13 px in for both) and clear of the soft edge.
            const points = []
            for (let x = item.x + 10; x < item.x + item.width - 10; ++x)
                points.push([x, item.y + item.height / 2])
            for (let y = item.y + 10; y < item.y + item.height - 10; ++y)
                points.push([item.x + item.width / 2, y])
            for (const [x, y] of points) {
                const seen = "(" + red(x, y) + ", " + green(x, y) + ", " + blue(x, y) + ") at " + x + ", " + y
                verify(Math.abs(red(x, y) - data.r) < 0.03, seen)
                verify(Math.abs(green(x, y) - data.g) < 0.03, seen)
                verify(Math.abs(blue(x, y) - data.b) < 0.03, seen)
            }
        }

        function test_largeBoxKeepsItsCornersAndBorder() {
            // Outside the rounded corner the page; on the border black over the page.
            compare(grey(bigBox.x + 1, bigBox.y + 1), 1)
            verify(grey(bigBox.x + 1, bigBox.y + bigBox.height / 2) < 0.1)
            // The shadow still fades out beyond its box.
            verify(grey(bigCaster.x + bigCaster.width + 20, bigCaster.y + 50) > 0.98)
        }

        function test_backdropIsBlurred() {
            const midY = blur.y + blur.height / 2
            const edgeX = halves.x + 100
            // Far from the edge each side keeps its colour; at the edge they mix.
            verify(grey(edgeX - 40, midY) < 0.05, "black side: " + grey(edgeX - 40, midY))
            verify(grey(edgeX + 40, midY) > 0.95, "white side: " + grey(edgeX + 40, midY))
            const atEdge = grey(edgeX, midY)
            verify(atEdge > 0.3 && atEdge < 0.7, "grey at the edge: " + atEdge)
            // The mix is gradual: a few pixels either side are in between too.
            verify(grey(edgeX - 6, midY) > 0.1, "left of the edge: " + grey(edgeX - 6, midY))
            verify(grey(edgeX + 6, midY) < 0.9, "right of the edge: " + grey(edgeX + 6, midY))
        }
    }
}
