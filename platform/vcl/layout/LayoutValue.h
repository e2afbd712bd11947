#pragma once
// One value of a stored layout: an integer, a 'quoted string', an identifier
// (clBlack, bsSingle, True, a handler name) or a set ([biSystemMenu, biMinimize]).

#include <string>
#include <vector>

namespace vcl {

struct LayoutValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text;               // the string's contents or the identifier
    std::vector<std::string> items; // the set's identifiers

    // Readers used by property setters; each throws vcl::EReadError with a
    // short description when the value is of another kind or out of range.
    int AsInt() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    bool AsBool() const;
    const std::vector<std::string>& AsSet() const;
    std::string Describe() const;
};

} // namespace vcl
