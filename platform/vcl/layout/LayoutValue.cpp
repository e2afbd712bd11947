/*
 * Gives property setters typed access to a parsed value. Each reader checks the kind before using
 * the data and throws EReadError on a mismatch, with Describe's text in the message, so a wrong
 * kind never turns into a default. The string, identifier and set readers return references that
 * live only as long as the value.
 */
#include "platform/vcl/layout/LayoutValue.h"

#include "platform/vcl/layout/Exceptions.h"

#include <climits>

namespace vcl {

int LayoutValue::AsInt() const {
    if (kind != Kind::Integer)
        throw EReadError("expected an integer, found " + Describe());
    // The parser lets an unsigned 2147483648 through, which does not fit a 32-bit int, so the
    // narrowing below needs this check.
    if (integer < INT_MIN || integer > INT_MAX)
        throw EReadError("integer out of range: " + Describe());
    return static_cast<int>(integer);
}

const std::string& LayoutValue::AsString() const {
    if (kind != Kind::String)
        throw EReadError("expected a quoted string, found " + Describe());
    return text;
}

const std::string& LayoutValue::AsIdent() const {
    if (kind != Kind::Identifier)
        throw EReadError("expected an identifier, found " + Describe());
    return text;
}

bool LayoutValue::AsBool() const {
    const std::string& id = AsIdent();
    // The match is exact, so true or TRUE is refused.
    if (id == "True")
        return true;
    if (id == "False")
        return false;
    throw EReadError("expected True or False, found " + id);
}

const std::vector<std::string>& LayoutValue::AsSet() const {
    if (kind != Kind::Set)
        throw EReadError("expected a set, found " + Describe());
    return items;
}

std::string LayoutValue::Describe() const {
    switch (kind) {
    case Kind::Integer:
        return std::to_string(integer);
    case Kind::String:
        return "'" + text + "'";
    case Kind::Identifier:
        return text;
    case Kind::Set: {
        std::string s = "[";
        for (size_t i = 0; i < items.size(); ++i)
            s += (i ? ", " : "") + items[i];
        return s + "]";
    }
    }
    return {};
}

} // namespace vcl
