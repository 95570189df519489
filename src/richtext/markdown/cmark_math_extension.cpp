/*
 * Adds math to the cmark-gfm inline parser. The extension registers two trigger characters; at
 * either one the matcher looks for a formula and, if it finds one, emits a tagged node holding the
 * body. Code walking the tree later uses `mathNodeKind` to tell these nodes from real inline HTML.
 */
#include "cmark_math_extension.h"

#include "math_delimiters.h"
#include "math_syntax.h"

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

namespace orvane::markdown {

namespace {

// Math nodes are carried as inline-HTML nodes (which have a literal) tagged through their user
// data, so the parser's own node types stay untouched.
char s_inlineTag;
// Only the addresses of the two tags matter; their values are not read.
char s_blockTag;

// The chunk type is internal to the parser library; its layout is stable: data, length, alloc.
struct Chunk {
    unsigned char* data;
    int len;
    int alloc;
};

cmark_node* matchMath(cmark_syntax_extension*, cmark_parser*, cmark_node*, unsigned char character,
    cmark_inline_parser* inlineParser)
{
    if (character != '$' && character != delimiter::leadByte)
        return nullptr;
    const auto* chunk = reinterpret_cast<const Chunk*>(cmark_inline_parser_get_chunk(inlineParser));
    const int pos = cmark_inline_parser_get_offset(inlineParser);
    MathMatch match = matchMathAt(chunk->data, chunk->len, pos);
    // Returning null consumes nothing, so the parser treats the character as it otherwise would.
    if (match.kind == MathMatch::Kind::None)
        return nullptr;
    cmark_node* node = cmark_node_new_with_mem(CMARK_NODE_HTML_INLINE, cmark_get_default_mem_allocator());
    // cmark copies the literal, so the temporary UTF-8 buffer may die after this statement.
    cmark_node_set_literal(node, match.body.toUtf8().constData());
    cmark_node_set_user_data(node, match.kind == MathMatch::Kind::Inline ? &s_inlineTag : &s_blockTag);
    // Parsing resumes behind the formula, so its body is not read as Markdown.
    cmark_inline_parser_set_offset(inlineParser, match.end);
    return node;
}

cmark_syntax_extension* createExtension()
{
    cmark_syntax_extension* extension = cmark_syntax_extension_new("orvane_math");
    cmark_mem* mem = cmark_get_default_mem_allocator();
    cmark_llist* chars = nullptr;
    // The list stores the character code itself in the pointer, not an address.
    chars = cmark_llist_append(mem, chars, reinterpret_cast<void*>(static_cast<uintptr_t>('$')));
    chars = cmark_llist_append(mem, chars,
        reinterpret_cast<void*>(static_cast<uintptr_t>(delimiter::leadByte)));
    cmark_syntax_extension_set_special_inline_chars(extension, chars);
    cmark_syntax_extension_set_match_inline_func(extension, matchMath);
    return extension;
}

} // namespace

cmark_syntax_extension* mathSyntaxExtension()
{
    // Created once, so repeated calls return the same extension.
    static cmark_syntax_extension* const extension = createExtension();
    return extension;
}

MathNodeKind mathNodeKind(cmark_node* node)
{
    if (cmark_node_get_type(node) != CMARK_NODE_HTML_INLINE)
        return MathNodeKind::None;
    const void* tag = cmark_node_get_user_data(node);
    if (tag == &s_inlineTag)
        return MathNodeKind::Inline;
    if (tag == &s_blockTag)
        return MathNodeKind::Block;
    // Ordinary inline HTML has the same node type but neither tag, and ends here.
    return MathNodeKind::None;
}

} // namespace orvane::markdown
