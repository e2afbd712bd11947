/*
 * Turns layout text into a tree of nodes in one pass, by recursive descent. NextLine hands out one
 * significant line at a time and the small readers move a shared column along it, so only an
 * object can span several lines, up to its own end line. ReadObject calls itself for nested
 * objects and Value for the right side of a property. The first error throws, and the partly built
 * tree is freed by its unique_ptrs.
 */
#include "platform/vcl/layout/LayoutReader.h"

#include "platform/vcl/layout/Exceptions.h"

#include <cctype>

namespace vcl {
namespace {

// Nesting deeper than this is no window layout; refusing it keeps a hostile
// file from exhausting the stack.
constexpr int kMaxDepth = 64;

// The cast matters because the cctype functions are undefined for negative values, which a plain
// char holding a byte above 127 may have.
bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Parser {
public:
    Parser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    // Reads on after the root so that any significant line behind its end is an error; trailing
    // blank and comment lines pass.
    std::unique_ptr<LayoutNode> Run() {
        std::unique_ptr<LayoutNode> root;
        while (NextLine()) {
            if (root)
                Fail("text after the final 'end'");
            root = ReadObject(0);
        }
        if (!root)
            Fail("the layout holds no object");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError(name_ + ", line " + std::to_string(lineNo_) + ": " + what);
    }

    // Moves to the next line that is neither blank nor a comment; false at the end.
    bool NextLine() {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos)
                end = text_.size();
            line_ = text_.substr(pos_, end - pos_);
            if (!line_.empty() && line_.back() == '\r')
                line_.remove_suffix(1);
            // For a last line without a newline, pos_ ends one past the text size, which the loop
            // test still takes as the end.
            pos_ = end + 1;
            ++lineNo_;
            col_ = 0;
            SkipBlanks();
            // A // is recognised only at the start of a line's content; behind a value it is
            // unexpected text.
            if (col_ < line_.size() && !line_.substr(col_).starts_with("//"))
                return true;
        }
        return false;
    }

    void SkipBlanks() {
        while (col_ < line_.size() && (line_[col_] == ' ' || line_[col_] == '\t'))
            ++col_;
    }

    bool AtEnd() {
        SkipBlanks();
        return col_ >= line_.size();
    }

    std::string Ident() {
        SkipBlanks();
        if (col_ >= line_.size() || !IsIdentStart(line_[col_]))
            Fail("expected a name");
        size_t start = col_;
        while (col_ < line_.size() && IsIdentChar(line_[col_]))
            ++col_;
        return std::string(line_.substr(start, col_ - start));
    }

    bool Peek(char c) {
        SkipBlanks();
        return col_ < line_.size() && line_[col_] == c;
    }

    void Expect(char c) {
        if (!Peek(c))
            Fail(std::string("expected '") + c + "'");
        ++col_;
    }

    std::unique_ptr<LayoutNode> ReadObject(int depth) {
        // The root is depth 0, so 65 nested levels pass and the next one fails.
        if (depth > kMaxDepth)
            Fail("objects nested too deeply");
        auto node = std::make_unique<LayoutNode>();
        node->line = lineNo_;
        if (Ident() != "object")
            Fail("expected 'object'");
        std::string first = Ident();
        // The first word is a name only if a colon follows; `object TTabPage` leaves name empty
        // and makes the word the class.
        if (Peek(':')) {
            ++col_;
            node->name = first;
            node->className = Ident();
        } else {
            node->className = first;
        }
        if (!AtEnd())
            Fail("unexpected text after the class name");
        for (;;) {
            if (!NextLine())
                Fail("missing 'end' of object " +
                     (node->name.empty() ? node->className : node->name));
            // The first word decides the kind of line; for a nested object the column goes back,
            // since ReadObject reads the keyword itself.
            size_t save = col_;
            std::string word = Ident();
            if (word == "end") {
                if (!AtEnd())
                    Fail("unexpected text after 'end'");
                return node;
            }
            if (word == "object") {
                col_ = save;
                node->children.push_back(ReadObject(depth + 1));
                continue;
            }
            LayoutProperty prop;
            prop.line = lineNo_;
            prop.key = word;
            while (Peek('.')) {
                ++col_;
                prop.key += "." + Ident();
            }
            Expect('=');
            prop.value = Value();
            if (!AtEnd())
                Fail("unexpected text after the value of " + prop.key);
            node->properties.push_back(std::move(prop));
        }
    }

    LayoutValue Value() {
        SkipBlanks();
        if (col_ >= line_.size())
            Fail("missing value");
        LayoutValue v;
        char c = line_[col_];
        if (c == '\'' || c == '#') {
            // A string is a run of 'quoted' pieces and #NN character codes.
            v.kind = LayoutValue::Kind::String;
            // Pieces must touch: a blank ends the string, and ReadObject then refuses what
            // follows. So 'a'#13#10'b' gives four characters.
            while (col_ < line_.size() && (line_[col_] == '\'' || line_[col_] == '#')) {
                if (line_[col_] == '\'') {
                    v.text += QuotedString();
                    continue;
                }
                ++col_;
                int code = 0, digits = 0;
                // At most three digits belong to a code: #0655 takes 065 as 65 and stops at the
                // last 5, which ReadObject refuses.
                while (col_ < line_.size() &&
                       std::isdigit(static_cast<unsigned char>(line_[col_])) && digits < 3) {
                    code = code * 10 + (line_[col_++] - '0');
                    ++digits;
                }
                if (digits == 0 || code > 255)
                    Fail("expected a character code after '#'");
                v.text += static_cast<char>(code);
            }
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = LayoutValue::Kind::Integer;
            bool negative = c == '-';
            if (negative)
                ++col_;
            if (col_ >= line_.size() || !std::isdigit(static_cast<unsigned char>(line_[col_])))
                Fail("expected digits");
            long long n = 0;
            while (col_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[col_]))) {
                n = n * 10 + (line_[col_++] - '0');
                // Checked at each digit, so n cannot overflow however long the number is. The
                // limit of 2147483648 lets -2147483648 through; the same number without a sign
                // also passes here and is refused by AsInt.
                if (n > 0x7fffffffLL + 1)
                    Fail("integer out of range");
            }
            v.integer = negative ? -n : n;
        } else if (c == '[') {
            v.kind = LayoutValue::Kind::Set;
            ++col_;
            // Handles [] as an empty set; after a comma another name is required, so [a,] fails.
            if (!Peek(']')) {
                for (;;) {
                    v.items.push_back(Ident());
                    if (Peek(']'))
                        break;
                    Expect(',');
                }
            }
            Expect(']');
        } else if (IsIdentStart(c)) {
            v.kind = LayoutValue::Kind::Identifier;
            v.text = Ident();
        } else {
            Fail(std::string("unexpected character '") + c + "'");
        }
        return v;
    }

    std::string QuotedString() {
        std::string s;
        ++col_; // opening quote
        for (;;) {
            if (col_ >= line_.size())
                Fail("unterminated string");
            char c = line_[col_++];
            if (c == '\'') {
                // A quote followed directly by another stands for one: 'it''s' yields it's. Any
                // other quote closes the string.
                if (col_ < line_.size() && line_[col_] == '\'') {
                    s += '\'';
                    ++col_;
                    continue;
                }
                return s;
            }
            s += c;
        }
    }

    std::string_view text_;
    // A reference, so the name must outlive the parser, as must the text that text_ and line_
    // view.
    const std::string& name_;
    size_t pos_ = 0;
    std::string_view line_;
    size_t col_ = 0;
    int lineNo_ = 0;
};

} // namespace

std::unique_ptr<LayoutNode> ReadLayout(std::string_view text, const std::string& layoutName) {
    return Parser(text, layoutName).Run();
}

} // namespace vcl
