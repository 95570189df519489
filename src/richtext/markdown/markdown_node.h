#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace orvane::markdown {

/// One node of a parsed answer: a text node (empty tag) or an element with a tag such as
/// "p", "h2", "ol", "code", "math-inline", attributes and children. The renderer walks this
/// tree; nothing of the parser library leaks past it.
struct MarkdownNode {
    QString tag; ///< empty for a text node
    QString text; ///< the text of a text node
    QList<std::pair<QString, QString>> attributes;
    QList<MarkdownNode> children;

    [[nodiscard]] bool isText() const { return tag.isEmpty(); }
    [[nodiscard]] bool isElement(QStringView name) const { return tag == name; }
    [[nodiscard]] QString attribute(QStringView name) const
    {
        for (const auto& [key, value] : attributes) {
            if (key == name)
                return value;
        }
        return {};
    }
    [[nodiscard]] bool hasAttribute(QStringView name) const
    {
        for (const auto& attribute : attributes) {
            if (attribute.first == name)
                return true;
        }
        return false;
    }
    /// The text of this node and all its descendants, in order.
    [[nodiscard]] QString textContent() const;

    static MarkdownNode textNode(QString text) { return MarkdownNode { {}, std::move(text), {}, {} }; }
    static MarkdownNode element(QString tag) { return MarkdownNode { std::move(tag), {}, {}, {} }; }

    friend bool operator==(const MarkdownNode&, const MarkdownNode&) = default;
};

/// A readable one-line-per-node dump, for tests and for comparing parses.
[[nodiscard]] QString dumpNodes(const QList<MarkdownNode>& nodes);

} // namespace orvane::markdown
