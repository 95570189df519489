/*
 * Collects a node tree's text and prints the tree, both by a depth-first walk that appends to a
 * single string.
 */
#include "markdown_node.h"

using namespace Qt::StringLiterals;

namespace orvane::markdown {

namespace {
// Text comes from text nodes alone, so an element without children, such as `br`, leaves no trace:
// a, `br`, b gives "ab".
void appendText(const MarkdownNode& node, QString& out)
{
    if (node.isText()) {
        out += node.text;
        return;
    }
    for (const MarkdownNode& child : node.children)
        appendText(child, out);
}

void dump(const MarkdownNode& node, int depth, QString& out)
{
    out += QString(depth * 2, u' ');
    if (node.isText()) {
        QString text = node.text;
        // Escaped so that a text node with line breaks still takes one line.
        text.replace(u'\n', u"\\n"_s);
        out += u'"' + text + u"\"\n"_s;
        return;
    }
    out += u'<' + node.tag;
    for (const auto& [key, value] : node.attributes)
        out += u' ' + key + u"=\""_s + value + u'"';
    out += u">\n"_s;
    for (const MarkdownNode& child : node.children)
        dump(child, depth + 1, out);
}
} // namespace

QString MarkdownNode::textContent() const
{
    QString out;
    appendText(*this, out);
    return out;
}

QString dumpNodes(const QList<MarkdownNode>& nodes)
{
    QString out;
    for (const MarkdownNode& node : nodes)
        dump(node, 0, out);
    return out;
}

} // namespace orvane::markdown
